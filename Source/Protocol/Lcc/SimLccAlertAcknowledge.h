/*
 * Declares the ALERT ACKNOWLEDGE as received by the simulated LCC; after a successful describe it
 * gives the transponder address and sequence number, read from bytes 1 and 2.
 */
#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// ALERT ACKNOWLEDGE (0xBA) received by the simulated LCC, which reads byte 1 as a transponder.
class SimLccAlertAcknowledge final : public AlertAcknowledgeMessage<InstToLcc, kSimLccDecoder> {
public:
    SimLccAlertAcknowledge(const ByteSequence& bytes, std::uint8_t lccLink)
        : AlertAcknowledgeMessage(bytes, lccLink)
    {
    }

    // Replaces the description.
    bool describe() override
    {
        // Cleared first so the base's text replaces any earlier description.
        m_description.clear();
        // On failure both fields keep their previous values, which are 0 until the first success.
        if (!AlertAcknowledgeMessage::describe()) {
            return false;
        }
        m_transponderAddress = m_bytes[1];
        m_sequenceNumber = m_bytes[2];
        return true;
    }
    // Both values are 0 until describe has succeeded.
    void getAcknowledgement(std::uint8_t& transponderAddress, std::int32_t& sequenceNumber) const
    {
        transponderAddress = m_transponderAddress;
        sequenceNumber = m_sequenceNumber;
    }

private:
    std::uint8_t m_transponderAddress = 0;
    std::int32_t m_sequenceNumber = 0;
};
