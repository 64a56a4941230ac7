/*
 * Decodes a received STL baud rate reply: describe() checks the length and the code, then keeps
 * the five decoded rates for getRates() and rates() and writes the shared rate text.
 */
#include "Protocol/EngineersTerminal/StlBaudRateReply.h"

StlBaudRateReply::StlBaudRateReply(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string StlBaudRateReply::getName() const
{
    return "STL BAUD RATE REPLY";
}

bool StlBaudRateReply::describe()
{
    if (m_bytes.size() != stlRates::kMessageLength || m_bytes[0] != code)
        return false;
    m_rates = stlRates::decode(m_bytes);
    m_description = stlRates::describe(m_rates);
    return true;
}

void StlBaudRateReply::getRates(std::uint16_t& etr, std::uint16_t& upstream,
                                std::uint16_t& downstreamLink1, std::uint16_t& downstreamLink2,
                                std::uint16_t& oal) const
{
    // Copies what the last successful describe() stored; before that they hold m_rates's initial
    // values.
    etr = m_rates.etr;
    upstream = m_rates.upstream;
    downstreamLink1 = m_rates.downstreamLink1;
    downstreamLink2 = m_rates.downstreamLink2;
    oal = m_rates.oal;
}
