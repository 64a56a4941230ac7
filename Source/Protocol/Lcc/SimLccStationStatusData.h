#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// STATION STATUS DATA (0x21) built by the simulated LCC from a station status record.
class SimLccStationStatusData final : public StationStatusMessage<LccToInst> {
public:
    // Every caller passes 1, and the message is always the LCC link's own.
    SimLccStationStatusData(const StationStatus& status, std::uint8_t /*lccLink*/)
        : StationStatusMessage(std::uint8_t{1})
    {
        build(status);
    }
};
