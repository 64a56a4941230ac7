#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// LCC MODE (0xBF) sent by the simulated LCC in answer to LCC POLL.
class SimLccMode final : public LccModeMessage<LccToInst> {
public:
    explicit SimLccMode(std::uint8_t mode) : LccModeMessage(std::uint8_t{1}) { build(mode); }
};
