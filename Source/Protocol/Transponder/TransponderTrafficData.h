#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"

// TRAFFIC DATA (0xB6) from a transponder: one outstation's statistics per site and lane. The
// lanes per site come from the outstation's configuration, not from the message.
class TransponderTrafficData final
    : public TrafficDataMessage<TransponderToVesk, kTransponderLink> {
public:
    TransponderTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite)
        : TrafficDataMessage(lanesPerSite, bytes)
    {
    }
};
