#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// FAULT REPORT (0x1D) built by the simulated LCC, one entry per fault; with none it is [1D] and
// has no text.
class SimLccFaultReport final : public ListBuilder<LccToInst, FaultReportKind> {
public:
    explicit SimLccFaultReport(std::uint8_t lccLink) : ListBuilder(lccLink) {}
    SimLccFaultReport(const FaultReport& fault, std::uint8_t lccLink) : ListBuilder(lccLink)
    {
        addFaults(fault);
    }

    void addFaults(const FaultReport& fault)
    {
        addClosedEntry(linkcodec::encodeFaultEntry(fault),
                       linkcodec::faultEntryText(fault, kListBuilder));
    }
};
