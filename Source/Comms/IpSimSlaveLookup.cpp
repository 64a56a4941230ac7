/*
 * Keeps the simulated outstations by endpoint and creates, starts, stops, restarts and disconnects
 * them together. Every station made here gets the lookup's station timings, with one router pacer
 * shared by all, so the router's turns are paced across the whole set. The bulk calls each work on
 * a snapshot of the stations taken once per call.
 */
#include "Comms/IpSimSlaveLookup.h"

#include <utility>

#include "Comms/IpSlaveLookup.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "Platform/Clock.h"

IpSimSlaveLookup::IpSimSlaveLookup(Services& services) : IpSimSlaveLookup(services, Timings()) {}

IpSimSlaveLookup::IpSimSlaveLookup(Services& services, const Timings& timings)
    : m_services(services),
      m_timings(timings)
{
    // One pace of the router's turns for every station made here.
    if (!m_timings.station.routerPace)
        m_timings.station.routerPace = std::make_shared<IpRouterPacer>();
}

IpSimSlaveLookup::~IpSimSlaveLookup()
{
    deleteAll();
}

void IpSimSlaveLookup::deleteAll()
{
    m_stations.deleteAll();
}

void IpSimSlaveLookup::restartAll()
{
    // Each station is followed by a pause, so n stations take n times pauseMs; with 10 stations
    // and a 50 ms pause the call takes half a second.
    for (const auto& station : m_stations.snapshot()) {
        station->restartListening();
        platform::sleepMs(m_timings.pauseMs);
    }
}

void IpSimSlaveLookup::disconnectAll()
{
    for (const auto& station : m_stations.snapshot()) {
        station->disconnect();
        platform::sleepMs(m_timings.pauseMs);
    }
}

void IpSimSlaveLookup::startAll()
{
    for (const auto& station : m_stations.snapshot())
        station->startThread();
}

void IpSimSlaveLookup::stopAll()
{
    for (const auto& station : m_stations.snapshot())
        station->stopThread();
}

IpSimSlaveLookup::StationPointer IpSimSlaveLookup::find(const std::string& endpoint) const
{
    return m_stations.find(endpoint);
}

bool IpSimSlaveLookup::add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router)
{
    // An endpoint already held is refused without a station being made.
    if (find(endpoint))
        return false;
    // The new station's thread is not started here; startAll starts it.
    return insert(endpoint, std::make_shared<IpSimSecondaryStation>(endpoint, address, router,
                                                                    m_services, m_timings.station));
}

bool IpSimSlaveLookup::insert(const std::string& endpoint, StationPointer station)
{
    return m_stations.insert(endpoint, std::move(station));
}

IpSimSlaveLookup::StationPointer IpSimSlaveLookup::remove(const std::string& endpoint)
{
    return m_stations.remove(endpoint);
}

std::size_t IpSimSlaveLookup::size() const
{
    return m_stations.size();
}

std::vector<std::string> IpSimSlaveLookup::endpoints() const
{
    return m_stations.endpoints();
}

std::int32_t IpSimSlaveLookup::createFromOutstations(const ConfiguredOutstations& transponder,
                                                     IpRouterLink* router,
                                                     std::vector<std::string>& problems)
{
    // The stations made here replace all previous ones. On a repeated endpoint the first
    // outstation keeps it and each later one is only reported in problems, so the count covers
    // inserted stations only.
    deleteAll();
    std::int32_t created = 0;
    forEachConfiguredOutstation(transponder, [&](const StaticOutstation& outstation) {
        const std::string endpoint = outstation.getIpAddress();
        auto station = std::make_shared<IpSimSecondaryStation>(
            endpoint, outstation.getAddress(), router, m_services, m_timings.station);
        if (insert(endpoint, std::move(station)))
            ++created;
        else
            problems.push_back(IpSlaveLookup::duplicateText(endpoint, outstation.getAddress()));
    });
    return created;
}
