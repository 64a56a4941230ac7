#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DRASK ALERT (0xB8) from the LCC, passed on from an outstation below it.
class LccDraskAlert final : public DraskAlertMessage<LccToInst, kLccInstationSide> {
public:
    LccDraskAlert(const ByteSequence& bytes, std::uint8_t lccLink)
        : DraskAlertMessage(bytes, lccLink)
    {
    }
};
