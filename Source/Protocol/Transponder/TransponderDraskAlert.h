#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"

// DRASK ALERT (0xB8) from a transponder: an alert an outstation raised or cleared at a site.
class TransponderDraskAlert final : public DraskAlertMessage<TransponderToVesk, kTransponderLink> {
public:
    explicit TransponderDraskAlert(const ByteSequence& bytes) : DraskAlertMessage(bytes) {}
};
