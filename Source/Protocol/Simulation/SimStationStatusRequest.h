#pragma once

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"

// STATION STATUS REQUEST (0x20) from a real LCC to the simulated transponder: the code alone, no text.
class SimStationStatusRequest final
    : public SingleByteMessage<LccToVesk, StationStatusRequestKind> {
public:
    explicit SimStationStatusRequest(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
