#pragma once

#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/TransponderToVesk.h"

// EXTENDED STATUS REQUEST (0x11) to a simulated outstation: the code alone, no text.
class SimExtendedStatusRequest final
    : public SingleByteMessage<TransponderToVesk, SimExtendedStatusRequestKind> {
public:
    explicit SimExtendedStatusRequest(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
