#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// MESSAGE ACKNOWLEDGE from the LCC: one byte, the code of the acknowledged message.
class LccAcknowledge final : public AcknowledgeMessage<LccToInst> {
public:
    LccAcknowledge(const ByteSequence& bytes, std::uint8_t lccLink)
        : AcknowledgeMessage(bytes, lccLink)
    {
    }
};
