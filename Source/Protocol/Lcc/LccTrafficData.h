#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// TRAFFIC DATA (0xB6) from the LCC: one outstation's statistics per site and lane.
class LccTrafficData final : public TrafficDataMessage<LccToInst, kLccInstationSide> {
public:
    LccTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite, std::uint8_t lccLink)
        : TrafficDataMessage(lanesPerSite, bytes, lccLink)
    {
    }
};
