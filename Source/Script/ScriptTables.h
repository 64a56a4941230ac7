#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/VehicleData.h"

// The vehicles and alerts an Engineer's Terminal device reported during an ENGTERM run, for the
// script's VEHICLE[i] and ALERT[i] expressions. Bounded: a full table drops its oldest entry, so
// index 0 is always the oldest one still held and the newest has the highest index. Filled by the
// script driver's decoding and read by the script's expressions, both on the driver's thread; no
// lock.
class ScriptTables {
public:
    static constexpr std::size_t kMaxVehicles = 2000;
    static constexpr std::size_t kMaxAlerts = 500;

    // A one-vehicle VEHICLE DATA message, described.
    void addVehicleData(const VehicleData& vehicle);
    // A described DRASK ALERT.
    void addAlert(const DraskAlert& alert);

    // A negative index counts as a large unsigned one, so it is out of range.
    bool vehicleExists(std::int32_t index) const;
    bool alertExists(std::int32_t index) const;
    // The value of the named field of entry index; 0 for an entry that does not exist or a name
    // that is not a field of its record.
    std::int32_t vehicleField(std::int32_t index, const std::string& fieldName) const;
    std::int32_t alertField(std::int32_t index, const std::string& fieldName) const;

    std::size_t vehicleCount() const { return m_vehicles.size(); }
    std::size_t alertCount() const { return m_alerts.size(); }
    void clear();

private:
    std::deque<VehicleData> m_vehicles;
    std::deque<DraskAlert> m_alerts;
};
