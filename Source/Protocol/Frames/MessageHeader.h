#pragma once

#include <cstdint>

#include "Utility/ByteSequence.h"

// The router's running number of an outgoing message, by which it hears of its delivery or
// discard.
using MessageTag = std::int32_t;

// The header values of one message of the header form, as every packet of it carries them, and
// what the assembler found in the packet numbering of a received one.
struct PacketHeader {
    std::uint8_t headerByte0 = 0;  // device address; 0xFF in broadcasts
    std::uint8_t headerByte1 = 0;
    std::uint8_t headerByte3 = 0;       // message number
    std::int32_t lastPacketNumber = 0;  // received: the number of the last packet
    bool sequenceError = false;         // received: a packet number broke the sequence
    MessageTag tag = 0;                 // sent: the router's tag

    bool operator==(const PacketHeader&) const = default;
};

// The 4-byte message header in front of every application message on the IP link to an LCC:
// header byte 0, header byte 1, 0x00, header byte 3 (the message number), then the message.
ByteSequence packMessageHeader(std::uint8_t headerByte0, std::uint8_t headerByte1,
                               std::uint8_t headerByte3, const ByteSequence& message);

// False, nothing written, for fewer than 5 bytes or a third byte other than 0.
bool unpackMessageHeader(const ByteSequence& bytes, std::uint8_t& headerByte0,
                         std::uint8_t& headerByte1, std::uint8_t& headerByte3,
                         ByteSequence& message);
