#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE POLL (0xBC) received by the simulated LCC; always the LCC link's own.
class SimLccDevicePoll final : public SingleByteMessage<InstToLcc, DevicePollKind> {
public:
    explicit SimLccDevicePoll(const ByteSequence& bytes) : SingleByteMessage(bytes, std::uint8_t{1})
    {
    }
};
