/*
 * Wraps a transponder's STATION STATUS DATA; getStationStatus copies out the status that the base
 * class holds in m_status.
 */
#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"

// STATION STATUS DATA (0x21) from a transponder.
class TransponderStationStatusData final : public StationStatusMessage<TransponderToVesk> {
public:
    explicit TransponderStationStatusData(const ByteSequence& bytes) : StationStatusMessage(bytes)
    {
    }

    void getStationStatus(StationStatus& status) const { status = m_status; }
};
