#pragma once

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Protocol/VeskToLcc.h"

// STATION STATUS DATA (0x21) of the simulated transponder, exactly 29 bytes. describe reloads the
// status from the bytes and appends its text again.
class SimStationStatusData final : public StationStatusMessage<VeskToLcc> {
public:
    explicit SimStationStatusData(const StationStatus& status) { build(status); }

    void getStationStatus(StationStatus& status) const { status = m_status; }
};
