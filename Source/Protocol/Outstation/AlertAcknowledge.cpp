/*
 * Builds or checks the two-byte acknowledgement of a DRASK ALERT, with the code followed by the
 * sequence number, and writes its one-line description.
 */
#include "Protocol/Outstation/AlertAcknowledge.h"

#include "Utility/TextHelpers.h"

AlertAcknowledge::AlertAcknowledge(std::int32_t sequenceNumber)
{
    // Only the low byte survives, so sequence number 300 goes out as 44.
    const auto number = static_cast<std::uint8_t>(sequenceNumber & 0xFF);
    m_bytes.assign(code);
    m_bytes.append(number);
    m_description = "Alert sequence number: " + byteToString(number);
}

AlertAcknowledge::AlertAcknowledge(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string AlertAcknowledge::getName() const
{
    return "ALERT ACKNOWLEDGE";
}

bool AlertAcknowledge::describe()
{
    if (m_bytes.size() != 2 || m_bytes[0] != code)
        return false;
    m_description = "Alert sequence number: " + byteToString(m_bytes[1]);
    return true;
}
