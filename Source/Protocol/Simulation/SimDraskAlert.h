#pragma once

#include <cstdint>

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/VeskToTransponder.h"
#include "Utility/Timestamp.h"

// DRASK ALERT (0x30) of a simulated outstation; exactly eight bytes.
class SimDraskAlert final
    : public SimDraskAlertMessage<VeskToTransponder, SimDraskAlertKind, false> {
public:
    // For sending; each value goes out as its low byte.
    SimDraskAlert(Timestamp time, std::int32_t alertType, std::int32_t sequenceNumber,
                  std::int32_t site, std::int32_t lanesOrBand)
        : SimDraskAlertMessage()
    {
        build(0, time, alertType, sequenceNumber, site, lanesOrBand);
    }
    explicit SimDraskAlert(const ByteSequence& bytes) : SimDraskAlertMessage(bytes) {}
};
