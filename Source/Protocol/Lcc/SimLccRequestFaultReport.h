#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// REQUEST FAULT REPORT (0x1B) received by the simulated LCC.
class SimLccRequestFaultReport final : public SingleByteMessage<InstToLcc, RequestFaultReportKind> {
public:
    SimLccRequestFaultReport(const ByteSequence& bytes, std::uint8_t lccLink)
        : SingleByteMessage(bytes, lccLink)
    {
    }
};
