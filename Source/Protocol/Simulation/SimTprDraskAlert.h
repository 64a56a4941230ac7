#pragma once

#include <cstdint>

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/VeskToLcc.h"
#include "Utility/Timestamp.h"

// DRASK ALERT (0xB8) the simulated transponder sends for one of its outstations; exactly nine
// bytes, the outstation address after the code.
class SimTprDraskAlert final : public SimDraskAlertMessage<VeskToLcc, DraskAlertKind, true> {
public:
    // Each value goes out as its low byte.
    SimTprDraskAlert(std::uint8_t outstationAddress, Timestamp time, std::int32_t alertType,
                     std::int32_t sequenceNumber, std::int32_t site, std::int32_t lanesOrBand)
        : SimDraskAlertMessage()
    {
        build(outstationAddress, time, alertType, sequenceNumber, site, lanesOrBand);
    }

    std::uint8_t getOutstationAddress() const { return m_alert.address; }
};
