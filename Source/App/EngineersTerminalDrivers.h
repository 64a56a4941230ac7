#pragma once

#include <array>
#include <cstdint>

#include "App/MainWindowPorts.h"

#include "Comms/Services.h"
#include "ETerminal/CurrentHostStatus.h"
#include "ETerminal/IPETDriver.h"
#include "ETerminal/SerialDriver.h"
#include "Platform/SerialLine.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"

class LccLookup;
class EtIpSink;

// The main window's Engineer's Terminal objects: the host status and the STL rates the drivers
// share, the serial driver (COM 1 until the menus choose another port) and the IP driver. The
// router is handed the IP driver, where it puts what arrives while the program is in the
// Engineer's Terminal IP mode. GUI thread only, apart from what the drivers do on their own
// threads.
class EngineersTerminalDrivers final : public EngineersTerminalLink {
public:
    static constexpr std::int32_t kDefaultComPort = 1;

    // The configuration root is what LINK MESSAGE REPORT looks its outstation up in (may be null).
    // comPortDevices names the device of each COM port (null: /dev/ttyS<n-1>).
    EngineersTerminalDrivers(Services& services, const LccLookup* configuration,
                             platform::SerialDeviceNamer comPortDevices = nullptr);
    ~EngineersTerminalDrivers() override;
    EngineersTerminalDrivers(const EngineersTerminalDrivers&) = delete;
    EngineersTerminalDrivers& operator=(const EngineersTerminalDrivers&) = delete;

    // Stops both drivers (each waits up to 10000 ms); the window does this before the router
    // and the stations go.
    void stop();

    SerialDriver& serialDriver() { return m_serialDriver; }
    IPETDriver& ipDriver() { return m_ipDriver; }
    EtIpSink* ipSink() { return &m_ipDriver; }
    CurrentHostStatus& currentHostStatus() { return m_hostStatus; }
    StlBaudRatesSet& stlBaudRates() { return m_baudRates; }

    // What the window reads and asks of the terminal link.
    HostStatusSnapshot hostStatus() const override;
    std::array<int, 5> baudRates() const override;
    void setBaudRates(const std::array<int, 5>& rates) override;
    // The serial driver sends the rates set last.
    void requestBaudRateSet() override;
    // ---- Command panels: the Engineer's Terminal tab
    void setSerialLine(std::int32_t baud, std::int32_t comPort) override;
    bool startSerial() override;
    void signalSerialRequest(std::size_t event) override;
    void signalIpRequest(std::size_t event) override;
    void requestSerialLoggingControl(bool alerts, bool vehicleData) override;
    void requestIpLoggingControl(bool alerts, bool vehicleData) override;
    void connectIp(const std::string& server, IpRouterLink& router) override;
    bool addLocalAddress(std::int32_t adapterIndex, const std::string& address,
                         const std::string& subnetMask, std::string& error) override;
    void closeIp() override;
    bool startIp() override;
    void stopDrivers() override { stop(); }
    const LccLookup* configuration() const { return m_configuration; }

private:
    // Declared before the drivers, which hold references to them.
    CurrentHostStatus m_hostStatus;
    StlBaudRatesSet m_baudRates;
    const LccLookup* m_configuration;
    SerialDriver m_serialDriver;
    IPETDriver m_ipDriver;
};
