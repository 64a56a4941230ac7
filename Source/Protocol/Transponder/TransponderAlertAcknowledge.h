#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToTransponder.h"

// ALERT ACKNOWLEDGE (0xBA) to a transponder: repeats an alert's outstation and sequence number.
class TransponderAlertAcknowledge final
    : public AlertAcknowledgeMessage<VeskToTransponder, kTransponderLink> {
public:
    TransponderAlertAcknowledge(std::int32_t outstationAddress, std::int32_t sequenceNumber)
    {
        build(outstationAddress, sequenceNumber);
    }
    explicit TransponderAlertAcknowledge(const ByteSequence& bytes) : AlertAcknowledgeMessage(bytes)
    {
    }
};
