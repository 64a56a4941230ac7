#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comms/Ip/IpStationMap.h"
#include "Comms/IpRouterLink.h"
#include "Comms/IpSimSecondaryStation.h"
#include "Comms/Services.h"

class ConfiguredOutstations;

// The simulated IP outstations of the IP outstation simulation mode, by endpoint text: the twin
// of IpSlaveLookup (shared finds, a duplicate endpoint keeps the first station and comes back as
// a problem text). Each station adds and removes its own local address.
class IpSimSlaveLookup {
public:
    using StationPointer = std::shared_ptr<IpSimSecondaryStation>;

    struct Timings {
        IpSimSecondaryStation::Timings station;
        // After each station in restartAll and disconnectAll.
        std::uint32_t pauseMs = 300;
    };

    explicit IpSimSlaveLookup(Services& services);
    IpSimSlaveLookup(Services& services, const Timings& timings);
    virtual ~IpSimSlaveLookup();
    IpSimSlaveLookup(const IpSimSlaveLookup&) = delete;
    IpSimSlaveLookup& operator=(const IpSimSlaveLookup&) = delete;

    void deleteAll();
    void restartAll();
    void disconnectAll();
    void startAll();
    void stopAll();

    StationPointer find(const std::string& endpoint) const;
    bool add(std::uint8_t address, const std::string& endpoint, IpRouterLink* router);
    bool insert(const std::string& endpoint, StationPointer station);
    StationPointer remove(const std::string& endpoint);
    std::size_t size() const;
    std::vector<std::string> endpoints() const;

    // One station per configured outstation at addresses 1 to 254, keyed by its IP address
    // text; the number created. Duplicates are added to problems.
    std::int32_t createFromOutstations(const ConfiguredOutstations& transponder,
                                       IpRouterLink* router, std::vector<std::string>& problems);

private:
    Services& m_services;
    Timings m_timings;
    IpStationMap<IpSimSecondaryStation> m_stations;
};
