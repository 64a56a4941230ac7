#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// REQUEST FAULT REPORT (0x1B) from the instation.
class LccRequestFaultReport final : public SingleByteMessage<InstToLcc, RequestFaultReportKind> {
public:
    // Builds the one-byte message once the flag, LCC's own or relayed, is set.
    explicit LccRequestFaultReport(std::uint8_t lccLink) : SingleByteMessage(lccLink) { build(); }
    // Calls no build, so the received bytes are kept as they are.
    LccRequestFaultReport(const ByteSequence& bytes, std::uint8_t lccLink)
        : SingleByteMessage(bytes, lccLink)
    {
    }
};
