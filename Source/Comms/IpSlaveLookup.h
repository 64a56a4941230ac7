#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comms/Ip/IpStationMap.h"
#include "Comms/IpRouterLink.h"
#include "Comms/IpSecondaryStation.h"
#include "Comms/Services.h"

class ConfiguredOutstations;
class LccIpSettings;

// The client stations of the IP master modes (Instation-Outstation, IP OAL, IP Instation-LCC),
// by endpoint text, in text order. The lookup owns them; find hands out a share, so a station
// found by a router or script thread outlives a rebuild until that thread lets it go (its thread
// is stopped by then). The map has a shared mutex: finds run alongside each other, changes alone,
// and no station call is made under it.
//
// The builders never stop at configuration input: a duplicate endpoint keeps the first station,
// a local address that cannot be added leaves its station unbound. Each such case comes back as
// a problem text for the mode entry to log and show.
class IpSlaveLookup {
public:
    using StationPointer = std::shared_ptr<IpSecondaryStation>;

    struct Timings {
        IpSecondaryStation::Timings station;
        std::uint32_t stopMs = 10000;
    };

    explicit IpSlaveLookup(Services& services);
    IpSlaveLookup(Services& services, const Timings& timings);
    virtual ~IpSlaveLookup();
    IpSlaveLookup(const IpSlaveLookup&) = delete;
    IpSlaveLookup& operator=(const IpSlaveLookup&) = delete;

    // Stops and deletes every station.
    void deleteAll();
    void connectAll();
    void closeAll();
    void startAll();
    void stopAll();
    void removeAllLocalAddresses();

    StationPointer find(const std::string& endpoint) const;
    // A new station unless one has that key; true when it was added.
    bool add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
             std::uint8_t frameKind);
    // True when the map grew (false, and the station untouched, for a key already there).
    bool insert(const std::string& endpoint, StationPointer station);
    // The station taken out, for the caller to keep; null when there was none.
    StationPointer remove(const std::string& endpoint);
    std::size_t size() const;
    std::vector<std::string> endpoints() const;

    // Instation-Outstation: one station per configured outstation (addresses 1 to 254) keyed by
    // its IP address text; with addLocalAddresses, each outstation's gateway (unless "0.0.0.0")
    // is added to the adapter and the station binds to localAddress.
    std::vector<std::string> createFromOutstations(const ConfiguredOutstations& transponder,
                                                   IpRouterLink* router, bool addLocalAddresses,
                                                   const std::string& localAddress,
                                                   std::int32_t adapterPosition);
    // IP OAL: keyed by the OAL address texts, no local addresses.
    std::vector<std::string> createFromConfiguration(const ConfiguredOutstations& transponder,
                                                     IpRouterLink* router);
    // IP Instation-LCC: one station for the LCC, frames with protocol identifier 0x8000.
    std::vector<std::string> createFromLcc(const LccIpSettings& lcc, IpRouterLink* router,
                                           bool addLocalAddresses, const std::string& localAddress,
                                           std::int32_t adapterPosition);

    static std::string duplicateText(const std::string& endpoint, std::uint8_t address);

private:
    void clearForRebuild();
    // Adds and reports; the local address too when asked.
    void build(std::uint8_t address, const std::string& endpoint, IpRouterLink* router,
               std::uint8_t frameKind, bool addLocalAddress, const std::string& gateway,
               const std::string& subnetMask, const std::string& localAddress,
               std::int32_t adapterPosition, std::vector<std::string>& problems);

    Services& m_services;
    Timings m_timings;
    IpStationMap<IpSecondaryStation> m_stations;
};
