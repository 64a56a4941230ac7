/*
 * Builds the two-byte logging control message to send: the code, then a byte with bit 0 for alerts
 * / link 0 and bit 1 for vehicle data / link 1.
 */
#include "Protocol/EngineersTerminal/LoggingControl.h"

LoggingControl::LoggingControl(std::uint8_t /*unused*/, bool alertsOrLink0, bool vehicleDataOrLink1)
{
    // With only the second flag set the value is 2, "Vehicle Data / Link 1".
    const int value = (alertsOrLink0 ? 1 : 0) | (vehicleDataOrLink1 ? 2 : 0);
    m_bytes.assign(code);
    m_bytes.append(static_cast<std::uint8_t>(value));
    m_description = std::string("Logging Control: ") + loggingText(value);
}

std::string LoggingControl::getName() const
{
    return "LOGGING CONTROL";
}

bool LoggingControl::describe()
{
    return true;
}

const char* LoggingControl::loggingText(int value)
{
    static const char* const texts[4] = {
        "Disabled",
        "DRASK Alerts / Link 0",
        "Vehicle Data / Link 1",
        "DRASK Alerts & Vehicle Data / Link 0 & Link 1",
    };
    return texts[value & 3];
}
