#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// RESET (0x36) received by the simulated LCC.
class SimLccReset final : public SingleByteMessage<InstToLcc, ResetKind> {
public:
    SimLccReset(const ByteSequence& bytes, std::uint8_t lccLink) : SingleByteMessage(bytes, lccLink)
    {
    }
};
