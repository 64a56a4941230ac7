/*
 * Computes the two 16-bit checks, the reflected frame check and the most-significant-bit-first CRC
 * with 0x1021, from lookup tables built at compile time. Each check has a bit-by-bit step, a
 * 256-entry byte table derived from it, and seven further slice tables derived from that byte
 * table. The sliced update takes eight bytes per round and hands any remainder to the byte-wise
 * loop. The public functions wrap those updates with each check's start value and finishing step.
 * The detail namespace keeps the bit-wise and byte-wise forms for comparison.
 */
#include "Utility/Checksums.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::uint16_t kFcsPolynomialReflected = 0x8408;
constexpr std::uint32_t kCrc16Polynomial = 0x1021;

// One step of the frame check register for one byte, least significant bit first.
constexpr std::uint16_t fcsStep(std::uint16_t fcsRegister, std::uint8_t byte)
{
    for (int bit = 0; bit < 8; ++bit) {
        const bool differs = ((fcsRegister ^ byte) & 1) != 0;
        fcsRegister = static_cast<std::uint16_t>(fcsRegister >> 1);
        if (differs) {
            fcsRegister ^= kFcsPolynomialReflected;
        }
        byte = static_cast<std::uint8_t>(byte >> 1);
    }
    return fcsRegister;
}

// Entry i is register i pushed through one zero byte. The byte-wise update XORs this entry in
// after shifting the register right by 8.
constexpr std::array<std::uint16_t, 256> makeFcsTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = fcsStep(static_cast<std::uint16_t>(i), 0);
    }
    return table;
}

// Plain (non-augmented) CRC with 0x1021, most significant bit first.
constexpr std::array<std::uint16_t, 256> makeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The index starts in the register's top byte, the most-significant-bit-first counterpart
        // of the reflected table.
        std::uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? ((crc << 1) ^ kCrc16Polynomial) : (crc << 1);
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

// Slicing by eight: table k gives the effect of a byte followed by k zero bytes, so eight bytes
// cost eight independent lookups instead of a chain of eight.
using SliceTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr SliceTables makeFcsSlices()
{
    SliceTables tables{};
    tables[0] = makeFcsTable();
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const std::uint16_t previous = tables[k - 1][i];
            // Entry k is entry k-1 advanced by one more zero byte, using the byte-wise update with
            // a byte of 0.
            tables[k][i] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

constexpr SliceTables makeCrc16Slices()
{
    SliceTables tables{};
    tables[0] = makeCrc16Table();
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const std::uint16_t previous = tables[k - 1][i];
            // The same one-zero-byte step, shifting left and indexing by the high byte for the
            // most-significant-bit-first order.
            tables[k][i] =
                static_cast<std::uint16_t>((previous << 8) ^ tables[0][(previous >> 8) & 0xFF]);
        }
    }
    return tables;
}

constexpr SliceTables kFcsSlices = makeFcsSlices();
constexpr SliceTables kCrc16Slices = makeCrc16Slices();
constexpr const std::array<std::uint16_t, 256>& kFcsTable = kFcsSlices[0];
constexpr const std::array<std::uint16_t, 256>& kCrc16Table = kCrc16Slices[0];

std::uint32_t fcsResult(std::uint16_t fcsRegister)
{
    const std::uint16_t complemented = static_cast<std::uint16_t>(~fcsRegister);
    // The register is complemented and byte-swapped: register 0x1234 complements to 0xEDCB and
    // returns 0xCBED.
    return (static_cast<std::uint32_t>(complemented & 0xFF) << 8) | (complemented >> 8);
}

std::uint16_t fcsUpdateBytewise(std::uint16_t fcsRegister, const std::uint8_t* first,
                                const std::uint8_t* last)
{
    for (const std::uint8_t* p = first; p < last; ++p) {
        fcsRegister =
            static_cast<std::uint16_t>((fcsRegister >> 8) ^ kFcsTable[(fcsRegister ^ *p) & 0xFF]);
    }
    return fcsRegister;
}

std::uint16_t crc16UpdateBytewise(std::uint16_t crc, const std::uint8_t* first,
                                  const std::uint8_t* last)
{
    for (const std::uint8_t* p = first; p < last; ++p) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ *p) & 0xFF]);
    }
    return crc;
}

std::uint16_t fcsUpdate(std::uint16_t fcsRegister, const std::uint8_t* first,
                        const std::uint8_t* last)
{
    const std::uint8_t* p = first;
    for (; last - p >= 8; p += 8) {
        // The 16-bit register reaches only the first two bytes: its low byte XORs p[0] and its
        // high byte p[1]. Byte 0 then passes seven more bytes, so it uses slice 7, while p[7]
        // passes none and uses slice 0. Fewer than eight leftover bytes go byte by byte.
        const unsigned b0 = (fcsRegister ^ p[0]) & 0xFF;
        const unsigned b1 = ((fcsRegister >> 8) ^ p[1]) & 0xFF;
        fcsRegister = static_cast<std::uint16_t>(
            kFcsSlices[7][b0] ^ kFcsSlices[6][b1] ^ kFcsSlices[5][p[2]] ^ kFcsSlices[4][p[3]] ^
            kFcsSlices[3][p[4]] ^ kFcsSlices[2][p[5]] ^ kFcsSlices[1][p[6]] ^ kFcsSlices[0][p[7]]);
    }
    return fcsUpdateBytewise(fcsRegister, p, last);
}

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* first, const std::uint8_t* last)
{
    const std::uint8_t* p = first;
    for (; last - p >= 8; p += 8) {
        // Most significant bit first, so the high byte meets p[0] and the low byte p[1].
        const unsigned b0 = ((crc >> 8) ^ p[0]) & 0xFF;
        const unsigned b1 = (crc ^ p[1]) & 0xFF;
        crc = static_cast<std::uint16_t>(kCrc16Slices[7][b0] ^ kCrc16Slices[6][b1] ^
                                         kCrc16Slices[5][p[2]] ^ kCrc16Slices[4][p[3]] ^
                                         kCrc16Slices[3][p[4]] ^ kCrc16Slices[2][p[5]] ^
                                         kCrc16Slices[1][p[6]] ^ kCrc16Slices[0][p[7]]);
    }
    return crc16UpdateBytewise(crc, p, last);
}

// The division as the CRC of the download data defines it, over any register update.
template <std::uint16_t (*Update)(std::uint16_t, const std::uint8_t*, const std::uint8_t*)>
std::uint32_t crc16With(const std::uint8_t* first, const std::uint8_t* last)
{
    // The augmented division with the first two bytes complemented is the plain CRC with an
    // initial register of 0xFFFF once there are two bytes; a single byte is complemented alone.
    const std::ptrdiff_t count = last - first;
    // An empty range keeps crc at 0, so the result is ~0 = 0xFFFF.
    std::uint16_t crc = 0;
    if (count == 1) {
        const std::uint8_t complemented = static_cast<std::uint8_t>(~*first);
        crc = Update(0, &complemented, &complemented + 1);
    } else if (count >= 2) {
        crc = Update(0xFFFF, first, last);
    }
    return static_cast<std::uint16_t>(~crc);
}

}  // namespace

std::uint16_t advanceFcsRegister(std::uint16_t fcsRegister, const std::uint8_t* first,
                                 const std::uint8_t* last)
{
    return fcsUpdate(fcsRegister, first, last);
}

std::uint32_t calculateFcs(const std::uint8_t* first, const std::uint8_t* last)
{
    // Also catches a reversed range. An empty one would give 0 anyway, as the untouched register
    // 0xFFFF complements to 0.
    if (first >= last) {
        return 0;
    }
    return fcsResult(advanceFcsRegister(kFcsInitialRegister, first, last));
}

std::uint32_t calculateFcsOfBytes(const ByteSequence& bytes)
{
    return calculateFcs(bytes.data(), bytes.data() + bytes.size());
}

bool hasGoodFcs(const ByteSequence& frameWithFcs)
{
    // Fewer than two bytes leave no room for an FCS. The whole frame, its FCS bytes in sent order
    // included, runs through the uncomplemented register, which must land on the residue.
    if (frameWithFcs.size() < 2) {
        return false;
    }
    const std::uint8_t* first = frameWithFcs.data();
    return advanceFcsRegister(kFcsInitialRegister, first, first + frameWithFcs.size()) ==
           kFcsGoodResidue;
}

std::uint32_t calculateCrc16(const std::uint8_t* first, const std::uint8_t* last)
{
    return crc16With<crc16Update>(first, last);
}

std::uint32_t calculateCrc16OfBytes(const ByteSequence& bytes)
{
    return calculateCrc16(bytes.data(), bytes.data() + bytes.size());
}

namespace checksums_detail {

std::uint32_t calculateFcsBytewise(const std::uint8_t* first, const std::uint8_t* last)
{
    if (first >= last) {
        return 0;
    }
    return fcsResult(fcsUpdateBytewise(kFcsInitialRegister, first, last));
}

std::uint32_t calculateCrc16Bytewise(const std::uint8_t* first, const std::uint8_t* last)
{
    return crc16With<crc16UpdateBytewise>(first, last);
}

std::uint32_t calculateFcsBitwise(const std::uint8_t* first, const std::uint8_t* last)
{
    if (first >= last) {
        return 0;
    }
    // Same start as kFcsInitialRegister; each byte goes through the eight shifts that fcsStep
    // performs.
    std::uint16_t fcsRegister = 0xFFFF;
    for (const std::uint8_t* p = first; p < last; ++p) {
        fcsRegister = fcsStep(fcsRegister, *p);
    }
    return fcsResult(fcsRegister);
}

std::uint32_t calculateCrc16Bitwise(const std::uint8_t* first, const std::uint8_t* last)
{
    // A 24-bit register: each byte is added into the low 8 bits and shifted up toward bit 24. When
    // that bit is set, XOR with 0x1102100 clears it and applies the polynomial 0x1021 at bits 8 to
    // 23.
    std::uint32_t shiftRegister = 0;  // 24 bits used
    auto shift = [&shiftRegister] {
        shiftRegister <<= 1;
        if (shiftRegister & 0x1000000) {
            shiftRegister ^= 0x1102100;
        }
    };
    std::size_t index = 0;
    for (const std::uint8_t* p = first; p < last; ++p, ++index) {
        // For a byte, 255 minus it equals its complement, applied only to the first two bytes.
        const std::uint8_t byte = index < 2 ? static_cast<std::uint8_t>(255 - *p) : *p;
        shiftRegister += byte;
        for (int bit = 0; bit < 8; ++bit) {
            shift();
        }
    }
    // Sixteen zero shifts augment the message. The remainder then sits in bits 8 to 23, which are
    // complemented.
    for (int bit = 0; bit < 16; ++bit) {
        shift();
    }
    return ~(shiftRegister >> 8) & 0xFFFF;
}

}  // namespace checksums_detail
