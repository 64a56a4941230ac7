#pragma once

#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// EXTENDED STATUS REPLY (0x21) of a simulated outstation: the ten status bytes as the status
// holds them, and the status block of the simulated transponder's EXTENDED STATUS DATA.
class SimExtendedStatusReply final
    : public LinkMessage<VeskToTransponder, SimExtendedStatusReplyKind> {
public:
    // For sending: the raw bytes of the status, whatever its no-data flag says.
    explicit SimExtendedStatusReply(const ExtendedStatus& status);
    // Received: a default status until describe.
    explicit SimExtendedStatusReply(const ByteSequence& bytes);

    // Exactly eleven bytes with the code; stores the status and appends its text.
    bool describe() override;

    void getExtendedStatus(ExtendedStatus& status) const { status = m_status; }

private:
    ExtendedStatus m_status;
};
