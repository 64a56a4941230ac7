#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"

// The stations of an IP lookup by endpoint text, in text order, behind a shared mutex: finds run
// alongside each other, changes alone, and no station call is made under it.
template <typename Station>
class IpStationMap {
public:
    using StationPointer = std::shared_ptr<Station>;

    std::vector<StationPointer> snapshot() const
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        std::vector<StationPointer> stations;
        stations.reserve(m_stations.size());
        for (const auto& entry : m_stations)
            stations.push_back(entry.second);
        return stations;
    }

    // Empties the map, then stops the active stations outside the lock: a stopping station may
    // still be finding others through the router.
    void deleteAll()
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

    StationPointer find(const std::string& endpoint) const
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        const auto found = m_stations.find(endpoint);
        return found == m_stations.end() ? nullptr : found->second;
    }

    bool insert(const std::string& endpoint, StationPointer station)
    {
        if (!station)
            return false;
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        return m_stations.emplace(endpoint, std::move(station)).second;
    }

    StationPointer remove(const std::string& endpoint)
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        const auto found = m_stations.find(endpoint);
        if (found == m_stations.end())
            return nullptr;
        StationPointer station = std::move(found->second);
        m_stations.erase(found);
        return station;
    }

    std::size_t size() const
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_stations.size();
    }

    std::vector<std::string> endpoints() const
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        std::vector<std::string> keys;
        for (const auto& entry : m_stations)
            keys.push_back(entry.first);
        return keys;
    }

private:
    mutable std::shared_mutex m_mutex;
    std::map<std::string, StationPointer> m_stations;
};

// Calls visit for each configured outstation at addresses 1 to 254, in address order.
template <typename Visit>
void forEachConfiguredOutstation(const ConfiguredOutstations& transponder, Visit&& visit)
{
    for (int address = 1; address <= 254; ++address) {
        const StaticOutstation* outstation =
            transponder.getStaticOutstation(static_cast<std::uint8_t>(address));
        if (outstation)
            visit(*outstation);
    }
}
