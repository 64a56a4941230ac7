#pragma once

// Messages and their packets, for the tests of the packetizer, the assembler and the header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Protocol/Frames/MessagePacketizer.h"
#include "Utility/ByteSequence.h"

namespace packettest {

// Message lengths around the packet and message limits.
inline constexpr std::size_t kLengths[] = {1, 2, 59, 60, 63, 64, 65, 127, 128, 1024};

// A message of the code and length with recognisable data bytes; empty for length 0.
inline ByteSequence message(std::uint8_t code, std::size_t length)
{
    ByteSequence bytes;
    if (length == 0)
        return bytes;
    bytes.append(code);
    for (std::size_t i = 1; i < length; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 7));
    return bytes;
}

inline std::vector<ByteSequence> packetsOf(MessagePacketizer& packetizer)
{
    std::vector<ByteSequence> packets;
    ByteSequence packet;
    while (packetizer.nextPacket(packet))
        packets.push_back(packet);
    return packets;
}

inline std::vector<ByteSequence> outstationPackets(const ByteSequence& bytes)
{
    MessagePacketizer packetizer(bytes);
    return packetsOf(packetizer);
}

inline std::vector<ByteSequence> headerPackets(const ByteSequence& bytes, std::uint8_t first = 0,
                                               bool continues = false)
{
    MessagePacketizer packetizer(bytes, 0x0C, 0x01, 0x2A, first, continues);
    return packetsOf(packetizer);
}

}  // namespace packettest
