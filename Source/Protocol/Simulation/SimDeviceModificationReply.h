#pragma once

#include <cstdint>

#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// DEVICE MODIFICATION REPLY (0x20) of a simulated outstation: its software modification and
// stores type number, exactly three bytes. The text is that of an entry of the simulated
// transponder's DEVICE SOFTWARE REPLY.
class SimDeviceModificationReply final
    : public LinkMessage<VeskToTransponder, SimDeviceModificationReplyKind> {
public:
    // The low byte of each value is sent.
    SimDeviceModificationReply(std::int32_t softwareModification, std::int32_t storesTypeNumber);
    explicit SimDeviceModificationReply(const ByteSequence& bytes);

    // Replaces the description, so a second call leaves one copy.
    bool describe() override;

    void getModification(std::uint8_t& softwareModification, std::uint8_t& storesTypeNumber) const;

private:
    void writeDescription();
};
