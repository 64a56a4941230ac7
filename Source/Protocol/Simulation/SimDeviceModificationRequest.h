#pragma once

#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/TransponderToVesk.h"

// DEVICE MODIFICATION REQUEST (0x10) to a simulated outstation: the code alone, no text.
class SimDeviceModificationRequest final
    : public SingleByteMessage<TransponderToVesk, SimDeviceModificationRequestKind> {
public:
    explicit SimDeviceModificationRequest(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
