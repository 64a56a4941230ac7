#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// STATION STATUS DATA (0x21) from the LCC, about itself or one of its transponders.
class LccStationStatusData final : public StationStatusMessage<LccToInst> {
public:
    LccStationStatusData(const ByteSequence& bytes, std::uint8_t lccLink)
        : StationStatusMessage(bytes, lccLink)
    {
    }

    void getStationStatus(StationStatus& status) const { status = m_status; }
};
