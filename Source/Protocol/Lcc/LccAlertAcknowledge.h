#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// ALERT ACKNOWLEDGE (0xBA) from the instation: repeats an alert's outstation and sequence number.
class LccAlertAcknowledge final : public AlertAcknowledgeMessage<InstToLcc, kLccInstationSide> {
public:
    LccAlertAcknowledge(std::int32_t outstationAddress, std::int32_t sequenceNumber,
                        std::uint8_t lccLink)
        : AlertAcknowledgeMessage(lccLink)
    {
        build(outstationAddress, sequenceNumber);
    }
    LccAlertAcknowledge(const ByteSequence& bytes, std::uint8_t lccLink)
        : AlertAcknowledgeMessage(bytes, lccLink)
    {
    }
};
