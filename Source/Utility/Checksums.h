#pragma once

#include <cstdint>

#include "Utility/ByteSequence.h"

// The two 16-bit checks of the system. Both take a byte range as first and past-the-end pointers
// and return their result in the low 16 bits of a 32-bit value (upper half zero).

// HDLC frame check sequence (CRC-16/X.25). The result holds the register's low byte in bits 8-15
// and its high byte in bits 0-7, so that a frame is sent with bits 8-15 first, then bits 0-7.
// 0 for an empty range.
std::uint32_t calculateFcs(const std::uint8_t* first, const std::uint8_t* last);
std::uint32_t calculateFcsOfBytes(const ByteSequence& bytes);

// The CRC of configuration and site data downloads: an augmented division by 0x1021 with the
// first two bytes complemented (CRC-16/GENIBUS for two bytes or more; 0xFFFF for none).
std::uint32_t calculateCrc16(const std::uint8_t* first, const std::uint8_t* last);
std::uint32_t calculateCrc16OfBytes(const ByteSequence& bytes);

// The frame check register itself, for receivers that check a frame with its FCS in one pass:
// starting from kFcsInitialRegister, a frame followed by its two FCS bytes (as sent) leaves
// kFcsGoodResidue. The register is not complemented here.
constexpr std::uint16_t kFcsInitialRegister = 0xFFFF;
constexpr std::uint16_t kFcsGoodResidue = 0xF0B8;
std::uint16_t advanceFcsRegister(std::uint16_t fcsRegister, const std::uint8_t* first,
                                 const std::uint8_t* last);
// True when the bytes (a whole frame including its FCS as sent) check out.
bool hasGoodFcs(const ByteSequence& frameWithFcs);

namespace checksums_detail {
// The plain bit-by-bit rules; the functions above use tables and must agree with these exactly.
std::uint32_t calculateFcsBitwise(const std::uint8_t* first, const std::uint8_t* last);
std::uint32_t calculateCrc16Bitwise(const std::uint8_t* first, const std::uint8_t* last);
// One table lookup per byte, for comparison with the sliced forms above.
std::uint32_t calculateFcsBytewise(const std::uint8_t* first, const std::uint8_t* last);
std::uint32_t calculateCrc16Bytewise(const std::uint8_t* first, const std::uint8_t* last);
}  // namespace checksums_detail
