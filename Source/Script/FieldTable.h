#pragma once

#include <cstdint>
#include <string>

// The field names of the VEHICLE and ALERT records a script can read, in one table: the parser
// checks names with it and the runtime picks the field value by the code.
class FieldTable {
public:
    static constexpr std::int32_t kVehicleTable = 0;
    static constexpr std::int32_t kAlertTable = 1;
    // What findVehicleField gives for a name that is in neither table.
    static constexpr std::int32_t kNoField = -1;

    // True when the name is exactly (case included) one of the chosen table's fields.
    static bool findField(const std::string& name, std::int32_t table);
    // The field's code: ".exists" 0, the time stamp 1 to 3, vehicle fields 4 to 8, alert fields
    // 9 to 12; kNoField otherwise.
    static std::int32_t findVehicleField(const std::string& name);
};
