#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// STATION STATUS REQUEST (0x20) received by the simulated LCC.
class SimLccStationStatusRequest final
    : public SingleByteMessage<InstToLcc, StationStatusRequestKind> {
public:
    SimLccStationStatusRequest(const ByteSequence& bytes, std::uint8_t lccLink)
        : SingleByteMessage(bytes, lccLink)
    {
    }
};
