#pragma once

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"

// RESET (0x36) from a real LCC to the simulated transponder: the code alone, no text.
class SimReset final : public SingleByteMessage<LccToVesk, ResetKind> {
public:
    explicit SimReset(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
