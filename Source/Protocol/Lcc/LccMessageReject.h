/*
 * Declares the LCC's MESSAGE REJECT as seen by the instation side; all of its behaviour comes from
 * the MessageRejectMessage base.
 */
#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// MESSAGE REJECT (0x3F) from the LCC.
class LccMessageReject final : public MessageRejectMessage<LccToInst> {
public:
    LccMessageReject(const ByteSequence& bytes, std::uint8_t lccLink)
        : MessageRejectMessage(bytes, lccLink)
    {
    }
};
