/*
 * Builds or reads the fieldless REQUEST FAULT REPORT that the program sends to a transponder.
 */
#pragma once

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// REQUEST FAULT REPORT (0x1B) to a transponder.
class TransponderRequestFaultReport final
    : public SingleByteMessage<VeskToTransponder, RequestFaultReportKind> {
public:
    // build() takes no arguments, so every request built here is the same.
    TransponderRequestFaultReport() { build(); }
    explicit TransponderRequestFaultReport(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
