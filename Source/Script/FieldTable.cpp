/*
 * Holds one table of field names, each marked for vehicle records, alert records or both.
 * findField looks a name up and returns the chosen table's mark, while findVehicleField returns
 * the name's row position as its code.
 */
#include "Script/FieldTable.h"

#include <cstddef>

namespace {

// One row: the exact name and whether vehicle and alert records carry it.
struct Field {
    const char* name;
    bool vehicle;
    bool alert;
};

// In code order.
const Field kFields[] = {
    {".exists", true, true},
    {".timestamp.hours", true, true},
    {".timestamp.minutes", true, true},
    {".timestamp.seconds", true, true},
    {".location.site", true, false},
    {".location.lane", true, false},
    {".speed", true, false},
    {".length", true, false},
    {".headway", true, false},
    {".type", false, true},
    {".sequence", false, true},
    {".site", false, true},
    {".data", false, true},
};

}  // namespace

bool FieldTable::findField(const std::string& name, std::int32_t table)
{
    for (const Field& field : kFields) {
        // The first exact match decides: an alert query gives its alert mark, a vehicle query its
        // vehicle mark, any other table number false; .speed with the alert table is false.
        if (name == field.name)
            return table == kAlertTable ? field.alert : (table == kVehicleTable && field.vehicle);
    }
    return false;
}

std::int32_t FieldTable::findVehicleField(const std::string& name)
{
    // The code is the row position, so reordering kFields changes the codes the runtime sees;
    // .speed is row 6, and alert-only names such as .data (12) are found too.
    for (std::size_t code = 0; code < sizeof(kFields) / sizeof(kFields[0]); ++code) {
        if (name == kFields[code].name)
            return static_cast<std::int32_t>(code);
    }
    return kNoField;
}
