#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// LCC POLL (0xBE) from the instation; always the LCC link's own.
class LccPoll final : public SingleByteMessage<InstToLcc, LccPollKind> {
public:
    LccPoll() : SingleByteMessage(std::uint8_t{1}) { build(); }
};
