#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// MESSAGE REJECT (0x3F) built by the simulated LCC for a request it refuses.
class SimLccMessageReject final : public MessageRejectMessage<LccToInst> {
public:
    // The low byte of each value; the detail bytes follow the reason as given.
    SimLccMessageReject(std::int32_t destination, std::int32_t source, std::int32_t psn,
                        std::int32_t msn, std::int32_t ci, std::int32_t reason,
                        const ByteSequence& detail, std::uint8_t lccLink)
        : MessageRejectMessage(lccLink)
    {
        m_bytes = linkcodec::encodeMessageReject(destination, source, psn, msn, ci, reason, detail);
        describe();
    }
};
