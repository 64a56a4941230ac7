/*
 * Builds or reads the STATION STATUS REQUEST sent to a transponder: the default constructor builds
 * it with no fields, and the other keeps received bytes.
 */
#pragma once

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// STATION STATUS REQUEST (0x20) to a transponder.
class TransponderStationStatusRequest final
    : public SingleByteMessage<VeskToTransponder, StationStatusRequestKind> {
public:
    TransponderStationStatusRequest() { build(); }
    explicit TransponderStationStatusRequest(const ByteSequence& bytes) : SingleByteMessage(bytes)
    {
    }
};
