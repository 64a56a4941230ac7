#pragma once

#include <optional>

#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/TransponderToVesk.h"

// OUTSTATION CONTROL (0x12) to a simulated outstation: the control bytes of sites 1 to 4; bytes
// after them are ignored. Each site reads as in the simulated transponder's CONTROL OUTSTATIONS.
class SimOutstationControl final : public LinkMessage<TransponderToVesk, SimOutstationControlKind> {
public:
    explicit SimOutstationControl(const ByteSequence& bytes);

    // At least five bytes, the code, no control byte above 0x7F; appends the site texts.
    bool describe() override;

    // The control bytes; the record stays untouched before a successful describe.
    void getSiteControlData(SiteControlData& siteControlData) const;

private:
    std::optional<SiteControlData> m_siteControlData;
};
