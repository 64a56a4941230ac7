#pragma once

#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// FAULT REPORT (0x1D) of the simulated transponder, one five-byte entry per fault; with none it
// is [1D] with no text. Every device address reads in octal.
class SimTprFaultReport final : public ListBuilder<VeskToLcc, FaultReportKind, kSimTransponder> {
public:
    SimTprFaultReport() = default;
    explicit SimTprFaultReport(const FaultReport& fault) { addFaults(fault); }

    void addFaults(const FaultReport& fault)
    {
        addClosedEntry(linkcodec::encodeFaultEntry(fault),
                       linkcodec::faultEntryText(fault, kSimTransponder));
    }
};
