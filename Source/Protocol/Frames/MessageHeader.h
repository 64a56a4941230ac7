#pragma once

#include <cstdint>

#include "Utility/ByteSequence.h"

// The 4-byte message header in front of every application message on the IP link to an LCC:
// header byte 0, header byte 1, 0x00, header byte 3 (the message number), then the message.
ByteSequence packMessageHeader(std::uint8_t headerByte0, std::uint8_t headerByte1,
                               std::uint8_t headerByte3, const ByteSequence& message);

// False, nothing written, for fewer than 5 bytes or a third byte other than 0.
bool unpackMessageHeader(const ByteSequence& bytes, std::uint8_t& headerByte0,
                         std::uint8_t& headerByte1, std::uint8_t& headerByte3,
                         ByteSequence& message);
