#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// FAULT REPORT (0x1D) from the LCC, decoded into fault records; an LCC's own faults show its
// address in hex.
class LccFaultReportReply final
    : public ListReply<LccToInst, FaultReportKind, linkcodec::FaultListCodec, kLccInstationSide> {
public:
    LccFaultReportReply(const ByteSequence& bytes, std::uint8_t lccLink) : ListReply(bytes, lccLink)
    {
    }

    bool getRecord(std::uint32_t index, FaultReport& fault) const { return copyAt(index, fault); }
};
