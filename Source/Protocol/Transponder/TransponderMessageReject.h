#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"

// MESSAGE REJECT (0x3F) from a transponder: which message it refused and why.
class TransponderMessageReject final : public MessageRejectMessage<TransponderToVesk> {
public:
    explicit TransponderMessageReject(const ByteSequence& bytes) : MessageRejectMessage(bytes) {}
};
