#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// LCC POLL (0xBE) received by the simulated LCC; always the LCC link's own.
class SimLccPoll final : public SingleByteMessage<InstToLcc, LccPollKind> {
public:
    explicit SimLccPoll(const ByteSequence& bytes) : SingleByteMessage(bytes, std::uint8_t{1}) {}
};
