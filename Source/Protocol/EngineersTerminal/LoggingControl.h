#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"

// LOGGING CONTROL (0x14), sent on the Engineer's Terminal link: turns the device's logging of
// Drask alerts / link 0 (bit 0) and vehicle data / link 1 (bit 1) on or off.
class LoggingControl : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x14;

    // The leading value (1, or 0 from a script) is not used: the description names both
    // meanings of each bit whatever the device is.
    LoggingControl(std::uint8_t unused, bool alertsOrLink0, bool vehicleDataOrLink1);

    std::string getName() const override;
    // Built only by the program: true, the description is left as it is.
    bool describe() override;

    // The text of the two logging bits (0 to 3) as LOGGING CONTROL names them.
    static const char* loggingText(int value);
};
