#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// MESSAGE REJECT (0x3F) of the simulated transponder for a message of its LCC it refuses.
class SimTprMessageReject final : public MessageRejectMessage<VeskToLcc> {
public:
    // The low byte of each value; the detail bytes follow the reason as given. Detail bytes a
    // reason needs but the message lacks read as 0 in the text.
    SimTprMessageReject(std::int32_t destination, std::int32_t source, std::int32_t psn,
                        std::int32_t msn, std::int32_t ci, std::int32_t reason,
                        const ByteSequence& detail)
    {
        m_bytes = linkcodec::encodeMessageReject(destination, source, psn, msn, ci, reason, detail);
        describe();
    }
};
