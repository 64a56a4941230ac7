/*
 * Holds the STL set baud rate message under a lock, because its rates can change after it is
 * built. setRates() stores the rates, encodes the bytes and rewrites the description, while copies
 * and readers take the lock to see a consistent state.
 */
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"

#include "MultiThread/Lock.h"

StlBaudRatesSet::StlBaudRatesSet() = default;

StlBaudRatesSet::StlBaudRatesSet(const StlBaudRatesSet& other) : VeskToOutstation()
{
    // Only the source's lock is taken; the new object is not yet visible to another thread.
    Lock lock(other.m_lock);
    m_bytes = other.m_bytes;
    m_description = other.m_description;
    m_rates = other.m_rates;
}

StlBaudRatesSet& StlBaudRatesSet::operator=(const StlBaudRatesSet& other)
{
    if (this == &other)
        return *this;
    // Copied out first so that the two locks are never held together.
    const StlBaudRatesSet copy(other);
    // Taken only after the copy has released the other object's lock; holding both could deadlock
    // two threads assigning in opposite directions.
    Lock lock(m_lock);
    m_bytes = copy.m_bytes;
    m_description = copy.m_description;
    m_rates = copy.m_rates;
    return *this;
}

StlBaudRatesSet::~StlBaudRatesSet() = default;

std::string StlBaudRatesSet::getName() const
{
    return "STL SET BAUD RATE";
}

bool StlBaudRatesSet::describe()
{
    Lock lock(m_lock);
    if (m_bytes.size() != stlRates::kMessageLength || m_bytes[0] != code)
        return false;
    // The text comes from m_rates, not from the bytes; setRates() keeps the two in step.
    m_description = stlRates::describe(m_rates);
    return true;
}

void StlBaudRatesSet::setRates(std::uint16_t etr, std::uint16_t upstream,
                               std::uint16_t downstreamLink1, std::uint16_t downstreamLink2,
                               std::uint16_t oal)
{
    Lock lock(m_lock);
    m_rates = StlRates{etr, upstream, downstreamLink1, downstreamLink2, oal};
    m_bytes = stlRates::encode(code, m_rates);
    describe();
}

void StlBaudRatesSet::getRates(std::uint16_t& etr, std::uint16_t& upstream,
                               std::uint16_t& downstreamLink1, std::uint16_t& downstreamLink2,
                               std::uint16_t& oal) const
{
    const StlRates r = rates();
    etr = r.etr;
    upstream = r.upstream;
    downstreamLink1 = r.downstreamLink1;
    downstreamLink2 = r.downstreamLink2;
    oal = r.oal;
}

StlRates StlBaudRatesSet::rates() const
{
    Lock lock(m_lock);
    return m_rates;
}
