#include "Comms/IpSlaveLookup.h"

#include <mutex>
#include <utility>

#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "Utility/TextHelpers.h"

IpSlaveLookup::IpSlaveLookup(Services& services) : IpSlaveLookup(services, Timings()) {}

IpSlaveLookup::IpSlaveLookup(Services& services, const Timings& timings)
    : m_services(services),
      m_timings(timings)
{
}

IpSlaveLookup::~IpSlaveLookup()
{
    deleteAll();
}

std::string IpSlaveLookup::duplicateText(const std::string& endpoint, std::uint8_t address)
{
    return "Duplicate IP address " + endpoint + ": outstation " + byteToOctal(address) +
           " not added";
}

std::vector<IpSlaveLookup::StationPointer> IpSlaveLookup::snapshot() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    std::vector<StationPointer> stations;
    stations.reserve(m_stations.size());
    for (const auto& entry : m_stations)
        stations.push_back(entry.second);
    return stations;
}

void IpSlaveLookup::deleteAll()
{
    std::map<std::string, StationPointer> taken;
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        taken.swap(m_stations);
    }
    // Outside the lock: a stopping station may still be finding others through the router.
    for (auto& entry : taken) {
        if (entry.second->isActive())
            entry.second->stopThread();
    }
}

void IpSlaveLookup::connectAll()
{
    for (const auto& station : snapshot())
        station->connect();
}

void IpSlaveLookup::closeAll()
{
    for (const auto& station : snapshot())
        station->closeConnection();
}

void IpSlaveLookup::startAll()
{
    for (const auto& station : snapshot())
        station->startThread();
}

void IpSlaveLookup::stopAll()
{
    for (const auto& station : snapshot())
        station->stopThread();
}

void IpSlaveLookup::removeAllLocalAddresses()
{
    for (const auto& station : snapshot())
        station->removeLocalAddress();
}

IpSlaveLookup::StationPointer IpSlaveLookup::find(const std::string& endpoint) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto found = m_stations.find(endpoint);
    return found == m_stations.end() ? nullptr : found->second;
}

bool IpSlaveLookup::add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
                        std::uint8_t frameKind)
{
    if (find(endpoint))
        return false;
    return insert(endpoint,
                  std::make_shared<IpSecondaryStation>(endpoint, address, router, m_services,
                                                       frameKind, m_timings.station));
}

bool IpSlaveLookup::insert(const std::string& endpoint, StationPointer station)
{
    if (!station)
        return false;
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    return m_stations.emplace(endpoint, std::move(station)).second;
}

IpSlaveLookup::StationPointer IpSlaveLookup::remove(const std::string& endpoint)
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    const auto found = m_stations.find(endpoint);
    if (found == m_stations.end())
        return nullptr;
    StationPointer station = std::move(found->second);
    m_stations.erase(found);
    return station;
}

std::size_t IpSlaveLookup::size() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    return m_stations.size();
}

std::vector<std::string> IpSlaveLookup::endpoints() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    std::vector<std::string> keys;
    for (const auto& entry : m_stations)
        keys.push_back(entry.first);
    return keys;
}

void IpSlaveLookup::clearForRebuild()
{
    closeAll();
    stopAll();
    deleteAll();
}

void IpSlaveLookup::build(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
                          std::uint8_t frameKind, bool addLocalAddress, const std::string& gateway,
                          const std::string& subnetMask, const std::string& localAddress,
                          std::int32_t adapterPosition, std::vector<std::string>& problems)
{
    auto station = std::make_shared<IpSecondaryStation>(endpoint, address, router, m_services,
                                                        frameKind, m_timings.station);
    if (!insert(endpoint, station)) {
        problems.push_back(duplicateText(endpoint, address));
        return;
    }
    if (addLocalAddress && gateway != "0.0.0.0") {
        std::string message;
        if (!station->addLocalAddress(adapterPosition, gateway, subnetMask, localAddress, message))
            problems.push_back(message);
    }
}

std::vector<std::string>
IpSlaveLookup::createFromOutstations(const ConfiguredOutstations& transponder, IpRouterLink* router,
                                     bool addLocalAddresses, const std::string& localAddress,
                                     std::int32_t adapterPosition)
{
    clearForRebuild();
    std::vector<std::string> problems;
    for (int address = 1; address <= 254; ++address) {
        const StaticOutstation* outstation =
            transponder.getStaticOutstation(static_cast<std::uint8_t>(address));
        if (!outstation)
            continue;
        build(outstation->getAddress(), outstation->getIpAddress(), router, 0, addLocalAddresses,
              outstation->getGateway(), outstation->getSubnetMask(), localAddress, adapterPosition,
              problems);
    }
    return problems;
}

std::vector<std::string>
IpSlaveLookup::createFromConfiguration(const ConfiguredOutstations& transponder,
                                       IpRouterLink* router)
{
    clearForRebuild();
    std::vector<std::string> problems;
    for (int address = 1; address <= 254; ++address) {
        const StaticOutstation* outstation =
            transponder.getStaticOutstation(static_cast<std::uint8_t>(address));
        if (!outstation)
            continue;
        build(outstation->getAddress(), outstation->getOalAddress(), router, 0, false, "", "", "",
              0, problems);
    }
    return problems;
}

std::vector<std::string> IpSlaveLookup::createFromLcc(const LccIpSettings& lcc,
                                                      IpRouterLink* router, bool addLocalAddresses,
                                                      const std::string& localAddress,
                                                      std::int32_t adapterPosition)
{
    clearForRebuild();
    std::vector<std::string> problems;
    build(lcc.getAddress(), lcc.getLccEndpointText(), router, 1, addLocalAddresses,
          lcc.getLccGateway(), lcc.getLccSubnetMask(), localAddress, adapterPosition, problems);
    return problems;
}
