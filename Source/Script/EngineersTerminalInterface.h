#pragma once

#include <cstdint>

class EtScriptDriver;

// Queues the Engineer's Terminal's four standard requests on the script driver of ENGTERM:
// 0 DEVICE MODIFICATION REQUEST, 1 EXTENDED STATUS REQUEST, 2 LOGGING CONTROL (alerts and
// vehicle data on), 3 STATION STATUS REQUEST. Any other type, or no driver, queues nothing.
class EngineersTerminalInterface {
public:
    enum RequestType : std::int32_t {
        kDeviceModification = 0,
        kExtendedStatus = 1,
        kLoggingControl = 2,
        kStationStatus = 3,
    };

    explicit EngineersTerminalInterface(EtScriptDriver* driver = nullptr) : m_driver(driver) {}

    void setDriver(EtScriptDriver* driver) { m_driver = driver; }
    EtScriptDriver* getDriver() const { return m_driver; }

    void request(std::int32_t type);

private:
    EtScriptDriver* m_driver;
};
