#pragma once

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/TransponderToVesk.h"

// ALERT ACKNOWLEDGE (0x34) from a real transponder to a simulated outstation: the alert sequence
// number, exactly two bytes.
class SimAlertAcknowledge final
    : public SimAlertAcknowledgeMessage<TransponderToVesk, SimAlertAcknowledgeKind, false> {
public:
    explicit SimAlertAcknowledge(const ByteSequence& bytes) : SimAlertAcknowledgeMessage(bytes) {}
};
