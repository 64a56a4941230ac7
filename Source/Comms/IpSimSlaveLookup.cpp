#include "Comms/IpSimSlaveLookup.h"

#include <mutex>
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
}

IpSimSlaveLookup::~IpSimSlaveLookup()
{
    deleteAll();
}

std::vector<IpSimSlaveLookup::StationPointer> IpSimSlaveLookup::snapshot() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    std::vector<StationPointer> stations;
    stations.reserve(m_stations.size());
    for (const auto& entry : m_stations)
        stations.push_back(entry.second);
    return stations;
}

void IpSimSlaveLookup::deleteAll()
{
    std::map<std::string, StationPointer> taken;
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        taken.swap(m_stations);
    }
    for (auto& entry : taken) {
        if (entry.second->isActive())
            entry.second->stopThread();
    }
}

void IpSimSlaveLookup::restartAll()
{
    for (const auto& station : snapshot()) {
        station->restartListening();
        platform::sleepMs(m_timings.pauseMs);
    }
}

void IpSimSlaveLookup::disconnectAll()
{
    for (const auto& station : snapshot()) {
        station->disconnect();
        platform::sleepMs(m_timings.pauseMs);
    }
}

void IpSimSlaveLookup::startAll()
{
    for (const auto& station : snapshot())
        station->startThread();
}

void IpSimSlaveLookup::stopAll()
{
    for (const auto& station : snapshot())
        station->stopThread();
}

IpSimSlaveLookup::StationPointer IpSimSlaveLookup::find(const std::string& endpoint) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto found = m_stations.find(endpoint);
    return found == m_stations.end() ? nullptr : found->second;
}

bool IpSimSlaveLookup::add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router)
{
    if (find(endpoint))
        return false;
    return insert(endpoint, std::make_shared<IpSimSecondaryStation>(endpoint, address, router,
                                                                    m_services, m_timings.station));
}

bool IpSimSlaveLookup::insert(const std::string& endpoint, StationPointer station)
{
    if (!station)
        return false;
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    return m_stations.emplace(endpoint, std::move(station)).second;
}

IpSimSlaveLookup::StationPointer IpSimSlaveLookup::remove(const std::string& endpoint)
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    const auto found = m_stations.find(endpoint);
    if (found == m_stations.end())
        return nullptr;
    StationPointer station = std::move(found->second);
    m_stations.erase(found);
    return station;
}

std::size_t IpSimSlaveLookup::size() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    return m_stations.size();
}

std::vector<std::string> IpSimSlaveLookup::endpoints() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    std::vector<std::string> keys;
    for (const auto& entry : m_stations)
        keys.push_back(entry.first);
    return keys;
}

std::int32_t IpSimSlaveLookup::createFromOutstations(const ConfiguredOutstations& transponder,
                                                     IpRouterLink* router,
                                                     std::vector<std::string>& problems)
{
    deleteAll();
    std::int32_t created = 0;
    for (int address = 1; address <= 254; ++address) {
        const StaticOutstation* outstation =
            transponder.getStaticOutstation(static_cast<std::uint8_t>(address));
        if (!outstation)
            continue;
        const std::string endpoint = outstation->getIpAddress();
        auto station = std::make_shared<IpSimSecondaryStation>(
            endpoint, outstation->getAddress(), router, m_services, m_timings.station);
        if (insert(endpoint, std::move(station)))
            ++created;
        else
            problems.push_back(IpSlaveLookup::duplicateText(endpoint, outstation->getAddress()));
    }
    return created;
}
