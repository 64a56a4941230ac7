#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"

// MESSAGE ACKNOWLEDGE from a transponder: one byte, the code of the acknowledged message.
class TransponderAcknowledge final : public AcknowledgeMessage<TransponderToVesk> {
public:
    explicit TransponderAcknowledge(const ByteSequence& bytes) : AcknowledgeMessage(bytes) {}
};
