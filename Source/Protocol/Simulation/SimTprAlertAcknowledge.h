#pragma once

#include <cstdint>

#include "Protocol/LccToVesk.h"
#include "Protocol/Simulation/SimulationShapes.h"

// ALERT ACKNOWLEDGE (0xBA) from a real LCC for the alert of an outstation behind the simulated
// transponder: the outstation address and the alert sequence number, exactly three bytes.
class SimTprAlertAcknowledge final
    : public SimAlertAcknowledgeMessage<LccToVesk, AlertAcknowledgeKind, true> {
public:
    explicit SimTprAlertAcknowledge(const ByteSequence& bytes) : SimAlertAcknowledgeMessage(bytes)
    {
    }

    // As the last successful describe read them.
    void getAcknowledgement(std::uint8_t& outstationAddress, std::int32_t& sequenceNumber) const
    {
        outstationAddress = m_acknowledgement.address;
        sequenceNumber = m_acknowledgement.sequenceNumber;
    }
};
