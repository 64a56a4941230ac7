#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DRASK ALERT (0xB8) built by the simulated LCC for an alert of a simulated outstation.
class SimLccDraskAlert final : public DraskAlertMessage<LccToInst, kSimLccDecoder> {
public:
    SimLccDraskAlert(std::uint8_t outstationAddress, Timestamp time, std::int32_t alertType,
                     std::int32_t sequenceNumber, std::int32_t site, std::int32_t lanesOrBand,
                     std::uint8_t lccLink)
        : DraskAlertMessage(lccLink)
    {
        build(outstationAddress, time, alertType, sequenceNumber, site, lanesOrBand);
    }
};
