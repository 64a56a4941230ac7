/*
 * Decodes a transponder's FAULT REPORT into a list of fault records; getFault copies one record
 * out by its index.
 */
#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/TransponderToVesk.h"

// FAULT REPORT (0x1D) from a transponder, decoded into fault records.
class TransponderFaultReportReply final
    : public ListReply<TransponderToVesk, FaultReportKind, linkcodec::FaultListCodec,
                       kTransponderLink> {
public:
    explicit TransponderFaultReportReply(const ByteSequence& bytes) : ListReply(bytes) {}

    bool getFault(std::int32_t index, FaultReport& fault) const
    {
        // A negative index returns false before the cast, so it is never turned into a huge
        // unsigned index.
        return index >= 0 && copyAt(static_cast<std::uint32_t>(index), fault);
    }
};
