#pragma once

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"

// REQUEST FAULT REPORT (0x1B) from a real LCC to the simulated transponder: the code alone, no text.
class SimRequestFaultReport final : public SingleByteMessage<LccToVesk, RequestFaultReportKind> {
public:
    explicit SimRequestFaultReport(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
