#pragma once

#include <cstdint>

#include "Utility/ByteSequence.h"

// Where a simulated IP station hands the raw bytes it reads, for a script's packet checks; the
// script processor implements it later (setProcessor takes it).
class IpReceivedPacketSink {
public:
    virtual ~IpReceivedPacketSink() = default;
    // The bytes read from the client in one cycle, unframed, each byte once. Called on the
    // station's thread.
    virtual void queueReceivedPacket(std::uint8_t address, const ByteSequence& bytes) = 0;
};
