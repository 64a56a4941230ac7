/*
 * Keeps the reported vehicles and alerts in two deques and answers existence and field queries on
 * them by index. Each add appends at the back and, once a table already holds its limit, first
 * drops the front entry, so every held index shifts down by one. A field read unpacks the whole
 * record through getVehicle or getAlert, then picks one value by the field code that FieldTable
 * gives for the name. A missing entry or a code that is not handled for that record yields 0.
 */
#include "Script/ScriptTables.h"

#include "Script/FieldTable.h"

namespace {

// Field codes of FieldTable.
enum FieldCode : std::int32_t {
    // These values must equal the codes FieldTable returns: 1 to 3 are shared by both records, 4
    // to 8 are vehicle fields and 9 to 12 are alert fields.
    Hours = 1,
    Minutes = 2,
    Seconds = 3,
    LocationSite = 4,
    LocationLane = 5,
    Speed = 6,
    Length = 7,
    Headway = 8,
    AlertType = 9,
    Sequence = 10,
    AlertSite = 11,
    LaneBits = 12,
};

// Popping before pushing keeps the size at most limit; with limit 500 and 500 held, the old index
// 0 is removed and the new entry lands at index 499.
template <typename Entry>
void appendBounded(std::deque<Entry>& table, const Entry& entry, std::size_t limit)
{
    if (table.size() >= limit)
        table.pop_front();
    table.push_back(entry);
}

bool inRange(std::int32_t index, std::size_t size)
{
    // The cast folds the negative check into one compare: -1 becomes 4294967295, which is never
    // below a deque size here.
    return static_cast<std::uint32_t>(index) < size;
}

}  // namespace

void ScriptTables::addVehicleData(const VehicleData& vehicle)
{
    appendBounded(m_vehicles, vehicle, kMaxVehicles);
}

void ScriptTables::addAlert(const DraskAlert& alert)
{
    appendBounded(m_alerts, alert, kMaxAlerts);
}

bool ScriptTables::vehicleExists(std::int32_t index) const
{
    return inRange(index, m_vehicles.size());
}

bool ScriptTables::alertExists(std::int32_t index) const
{
    return inRange(index, m_alerts.size());
}

std::int32_t ScriptTables::vehicleField(std::int32_t index, const std::string& fieldName) const
{
    // Without this check the operator[] below would not catch a bad index, because deque's
    // operator[] does no bounds check.
    if (!vehicleExists(index))
        return 0;
    Timestamp time;
    std::int32_t speed = 0;
    std::int32_t length = 0;
    std::int32_t site = 0;
    std::int32_t lane = 0;
    std::int32_t headway = 0;
    // All six values are unpacked in one call even though only one is returned; the index is known
    // to be non-negative here, so the cast keeps its value.
    m_vehicles[static_cast<std::uint32_t>(index)].getVehicle(time, speed, length, site, lane,
                                                             headway);
    // Alert codes 9 to 12 reach default here, so asking a vehicle for an alert field gives 0.
    switch (FieldTable::findVehicleField(fieldName)) {
    case Hours:
        return time.getHours();
    case Minutes:
        return time.getMinutes();
    case Seconds:
        return time.getSeconds();
    case LocationSite:
        return site;
    case LocationLane:
        return lane;
    case Speed:
        return speed;
    case Length:
        return length;
    case Headway:
        return headway;
    default:
        return 0;
    }
}

std::int32_t ScriptTables::alertField(std::int32_t index, const std::string& fieldName) const
{
    if (!alertExists(index))
        return 0;
    Timestamp time;
    std::int32_t alertType = 0;
    std::int32_t sequence = 0;
    std::int32_t site = 0;
    std::int32_t laneBits = 0;
    m_alerts[static_cast<std::uint32_t>(index)].getAlert(time, alertType, sequence, site,
                                                         laneBits);
    // Vehicle-only codes 4 to 8 reach default here and give 0, just as alert codes do for
    // vehicles.
    switch (FieldTable::findVehicleField(fieldName)) {
    case Hours:
        return time.getHours();
    case Minutes:
        return time.getMinutes();
    case Seconds:
        return time.getSeconds();
    case AlertType:
        return alertType;
    case Sequence:
        return sequence;
    case AlertSite:
        return site;
    case LaneBits:
        return laneBits;
    default:
        return 0;
    }
}

void ScriptTables::clear()
{
    // Both tables are emptied together; kMaxVehicles and kMaxAlerts still bound the next fills.
    m_vehicles.clear();
    m_alerts.clear();
}
