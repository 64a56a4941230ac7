/*
 * Builds and drives the client stations of the IP master modes, held in an endpoint-keyed map.
 * Each builder first closes, stops and deletes every existing station through clearForRebuild,
 * then passes each configured entry to build. build creates the station, inserts it, optionally
 * adds its local address, and collects problem texts instead of stopping. The bulk methods walk a
 * snapshot of the map and call each station in turn.
 */
#include "Comms/IpSlaveLookup.h"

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
    // The outstation address is shown through byteToOctal; the text is meant for the problems list
    // that build fills.
    return "Duplicate IP address " + endpoint + ": outstation " + byteToOctal(address) +
           " not added";
}

void IpSlaveLookup::deleteAll()
{
    m_stations.deleteAll();
}

void IpSlaveLookup::connectAll()
{
    for (const auto& station : m_stations.snapshot())
        station->connect();
}

void IpSlaveLookup::closeAll()
{
    for (const auto& station : m_stations.snapshot())
        station->closeConnection();
}

void IpSlaveLookup::startAll()
{
    for (const auto& station : m_stations.snapshot())
        station->startThread();
}

void IpSlaveLookup::stopAll()
{
    for (const auto& station : m_stations.snapshot())
        station->stopThread();
}

void IpSlaveLookup::removeAllLocalAddresses()
{
    for (const auto& station : m_stations.snapshot())
        station->removeLocalAddress();
}

IpSlaveLookup::StationPointer IpSlaveLookup::find(const std::string& endpoint) const
{
    return m_stations.find(endpoint);
}

bool IpSlaveLookup::add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
                        std::uint8_t frameKind)
{
    // Checking first means no station object is constructed for a key already present; the
    // existing station stays and false comes back.
    if (find(endpoint))
        return false;
    return insert(endpoint,
                  std::make_shared<IpSecondaryStation>(endpoint, address, router, m_services,
                                                       frameKind, m_timings.station));
}

bool IpSlaveLookup::insert(const std::string& endpoint, StationPointer station)
{
    return m_stations.insert(endpoint, std::move(station));
}

IpSlaveLookup::StationPointer IpSlaveLookup::remove(const std::string& endpoint)
{
    return m_stations.remove(endpoint);
}

std::size_t IpSlaveLookup::size() const
{
    return m_stations.size();
}

std::vector<std::string> IpSlaveLookup::endpoints() const
{
    return m_stations.endpoints();
}

void IpSlaveLookup::clearForRebuild()
{
    // Connections are closed before threads are stopped, and both happen before the map gives up
    // its shares of the stations.
    closeAll();
    stopAll();
    deleteAll();
}

void IpSlaveLookup::build(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
                          std::uint8_t frameKind, bool addLocalAddress, const std::string& gateway,
                          const std::string& subnetMask, const std::string& localAddress,
                          std::int32_t adapterPosition, std::vector<std::string>& problems)
{
    // The station is built before the key is checked. On a duplicate, insert leaves the map as it
    // was and this new station is dropped when build returns, so the first station under that key
    // is kept.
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
    // Frame kind 0 is passed for every outstation; only createFromLcc passes 1.
    clearForRebuild();
    std::vector<std::string> problems;
    forEachConfiguredOutstation(transponder, [&](const StaticOutstation& outstation) {
        build(outstation.getAddress(), outstation.getIpAddress(), router, 0, addLocalAddresses,
              outstation.getGateway(), outstation.getSubnetMask(), localAddress, adapterPosition,
              problems);
    });
    // An empty list means every outstation got its station, and its local address when one was
    // asked for.
    return problems;
}

std::vector<std::string>
IpSlaveLookup::createFromConfiguration(const ConfiguredOutstations& transponder,
                                       IpRouterLink* router)
{
    clearForRebuild();
    std::vector<std::string> problems;
    forEachConfiguredOutstation(transponder, [&](const StaticOutstation& outstation) {
        // The OAL address text is the key here, and local addresses are always off, so the empty
        // texts and zero adapter position are never used.
        build(outstation.getAddress(), outstation.getOalAddress(), router, 0, false, "", "", "", 0,
              problems);
    });
    return problems;
}

std::vector<std::string> IpSlaveLookup::createFromLcc(const LccIpSettings& lcc,
                                                      IpRouterLink* router, bool addLocalAddresses,
                                                      const std::string& localAddress,
                                                      std::int32_t adapterPosition)
{
    clearForRebuild();
    std::vector<std::string> problems;
    // Exactly one station is built, so the only possible problem is a failed local address.
    build(lcc.getAddress(), lcc.getLccEndpointText(), router, 1, addLocalAddresses,
          lcc.getLccGateway(), lcc.getLccSubnetMask(), localAddress, adapterPosition, problems);
    return problems;
}
