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
        std::uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? ((crc << 1) ^ kCrc16Polynomial) : (crc << 1);
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kFcsTable = makeFcsTable();
constexpr std::array<std::uint16_t, 256> kCrc16Table = makeCrc16Table();

std::uint32_t fcsResult(std::uint16_t fcsRegister)
{
    const std::uint16_t complemented = static_cast<std::uint16_t>(~fcsRegister);
    return (static_cast<std::uint32_t>(complemented & 0xFF) << 8) | (complemented >> 8);
}

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* first, const std::uint8_t* last)
{
    for (const std::uint8_t* p = first; p < last; ++p) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ *p) & 0xFF]);
    }
    return crc;
}

}  // namespace

std::uint16_t advanceFcsRegister(std::uint16_t fcsRegister, const std::uint8_t* first,
                                 const std::uint8_t* last)
{
    for (const std::uint8_t* p = first; p < last; ++p) {
        fcsRegister =
            static_cast<std::uint16_t>((fcsRegister >> 8) ^ kFcsTable[(fcsRegister ^ *p) & 0xFF]);
    }
    return fcsRegister;
}

std::uint32_t calculateFcs(const std::uint8_t* first, const std::uint8_t* last)
{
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
    if (frameWithFcs.size() < 2) {
        return false;
    }
    const std::uint8_t* first = frameWithFcs.data();
    return advanceFcsRegister(kFcsInitialRegister, first, first + frameWithFcs.size()) ==
           kFcsGoodResidue;
}

std::uint32_t calculateCrc16(const std::uint8_t* first, const std::uint8_t* last)
{
    // The augmented division with the first two bytes complemented is the plain CRC with an
    // initial register of 0xFFFF once there are two bytes; a single byte is complemented alone.
    const std::ptrdiff_t count = last - first;
    std::uint16_t crc = 0;
    if (count == 1) {
        const std::uint8_t complemented = static_cast<std::uint8_t>(~*first);
        crc = crc16Update(0, &complemented, &complemented + 1);
    } else if (count >= 2) {
        crc = crc16Update(0xFFFF, first, last);
    }
    return static_cast<std::uint16_t>(~crc);
}

std::uint32_t calculateCrc16OfBytes(const ByteSequence& bytes)
{
    return calculateCrc16(bytes.data(), bytes.data() + bytes.size());
}

namespace checksums_detail {

std::uint32_t calculateFcsBitwise(const std::uint8_t* first, const std::uint8_t* last)
{
    if (first >= last) {
        return 0;
    }
    std::uint16_t fcsRegister = 0xFFFF;
    for (const std::uint8_t* p = first; p < last; ++p) {
        fcsRegister = fcsStep(fcsRegister, *p);
    }
    return fcsResult(fcsRegister);
}

std::uint32_t calculateCrc16Bitwise(const std::uint8_t* first, const std::uint8_t* last)
{
    std::uint32_t shiftRegister = 0;  // 24 bits used
    auto shift = [&shiftRegister] {
        shiftRegister <<= 1;
        if (shiftRegister & 0x1000000) {
            shiftRegister ^= 0x1102100;
        }
    };
    std::size_t index = 0;
    for (const std::uint8_t* p = first; p < last; ++p, ++index) {
        const std::uint8_t byte = index < 2 ? static_cast<std::uint8_t>(255 - *p) : *p;
        shiftRegister += byte;
        for (int bit = 0; bit < 8; ++bit) {
            shift();
        }
    }
    for (int bit = 0; bit < 16; ++bit) {
        shift();
    }
    return ~(shiftRegister >> 8) & 0xFFFF;
}

}  // namespace checksums_detail
