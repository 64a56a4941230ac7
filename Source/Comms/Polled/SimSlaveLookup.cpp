/*
 * Holds one simulated secondary station per address and marks which of them are simulated at
 * present. createStations must run once before anything is activated, because activate does
 * nothing for an address without a station. activate also does nothing for an address that is
 * already active, so a station is reset and given its kind only when it changes from inactive to
 * active. getStation hands out a station only while its flag is set. The two load functions clear
 * the active set and rebuild it from configuration.
 */
#include "Comms/Polled/SimSlaveLookup.h"

#include "Platform/Assert.h"
#include "Protocol/StationModelLookup.h"

SimSlaveLookup::SimSlaveLookup(CommsStatistics& statistics) : m_statistics(statistics) {}

SimSlaveLookup::~SimSlaveLookup() = default;

void SimSlaveLookup::createStations(SerialRouterLink& router)
{
    // Precondition: called once. A second call trips the assertion because station 0 already
    // exists.
    VESK_ASSERT(!m_stations[0]);
    for (std::uint32_t address = 0; address < kStations; ++address) {
        m_stations[address] = std::make_unique<SimSecondaryStation>(
            static_cast<std::uint8_t>(address), router, m_adapter, m_statistics);
    }
}

void SimSlaveLookup::activate(std::uint8_t address, std::int32_t kind)
{
    if (m_active[address].load() || !m_stations[address])
        return;
    // Ready before it is marked, so no thread finds it half reset.
    m_stations[address]->reset();
    // Any kind other than kTransponderKind gives an outstation, not just kOutstationKind; kind 7,
    // for example, gives an outstation.
    if (kind == kTransponderKind)
        m_stations[address]->setTransponderKind();
    else
        m_stations[address]->setOutstationKind();
    m_active[address].store(true);
}

void SimSlaveLookup::deactivate(std::uint8_t address)
{
    // Only the flag is cleared. The station object keeps its queues and state until the next
    // activation resets it, but getStation returns null for it from now on.
    m_active[address].store(false);
}

void SimSlaveLookup::clear()
{
    for (std::uint32_t address = 0; address < kStations; ++address)
        deactivate(static_cast<std::uint8_t>(address));
}

SimSecondaryStation* SimSlaveLookup::getStation(std::uint8_t address) const
{
    return m_active[address].load() ? m_stations[address].get() : nullptr;
}

void SimSlaveLookup::loadFromLcc(const LccLookup& lcc)
{
    // Clearing first makes every listed address pass activate's inactive check, so each one is
    // reset even if it was active before.
    clear();
    for (std::uint32_t address = 0; address < kStations; ++address) {
        // Each address the LCC configuration has a transponder for becomes a simulated
        // transponder, and every other address stays inactive.
        if (lcc.findTransponder(static_cast<std::uint8_t>(address)))
            activate(static_cast<std::uint8_t>(address), kTransponderKind);
    }
}

void SimSlaveLookup::loadFromTransponder(const TransponderLookup& transponder)
{
    clear();
    for (std::uint32_t address = 0; address < kStations; ++address) {
        // Each static outstation address becomes a simulated outstation.
        if (transponder.findStaticOutstation(static_cast<std::uint8_t>(address)))
            activate(static_cast<std::uint8_t>(address), kOutstationKind);
    }
}

bool SimSlaveLookup::setSccDevice(SccDevice* adapter)
{
    // False while a driver holds a Use of the adapter; the old adapter is then kept.
    return m_adapter.set(adapter);
}
