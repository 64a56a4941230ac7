/*
 * Adapts the window's EngineersTerminalLink requests onto one serial driver and one IP driver,
 * which share the host status and STL baud-rate objects held here. The window stores rates with
 * setBaudRates, and requestBaudRateSet then hands that same rates object to the serial driver to
 * send. Host status is read back as a snapshot of what has been received. stop, which the
 * destructor also runs, halts both drivers.
 */
#include "App/EngineersTerminalDrivers.h"

#include <memory>

#include "Platform/SerialLine.h"

// Members initialise in declaration order, so m_hostStatus and m_baudRates exist before the
// drivers take references to them. The serial driver receives ownership of a termios line built
// from comPortDevices.
EngineersTerminalDrivers::EngineersTerminalDrivers(Services& services, const LccLookup* configuration,
                                                   platform::SerialDeviceNamer comPortDevices)
    : m_configuration(configuration),
      m_serialDriver(configuration, kDefaultComPort, m_hostStatus, m_baudRates, services,
                     std::make_unique<platform::TermiosSerialLine>(std::move(comPortDevices))),
      m_ipDriver(m_hostStatus, services)
{
}

EngineersTerminalDrivers::~EngineersTerminalDrivers()
{
    // The drivers are stopped here while the host status and rates they reference are still alive.
    stop();
}

void EngineersTerminalDrivers::stop()
{
    // Serial first, then IP; each call is bounded by its own kStopMs.
    m_serialDriver.stop(SerialDriver::kStopMs);
    m_ipDriver.stop(IPETDriver::kStopMs);
}

HostStatusSnapshot EngineersTerminalDrivers::hostStatus() const
{
    HostStatusSnapshot snapshot;
    std::uint8_t type = 0;
    // Each getter returns whether that item has been received, and that flag goes into the
    // snapshot beside the value it filled.
    snapshot.typeReceived = m_hostStatus.getDeviceType(type);
    snapshot.deviceType = type;
    snapshot.addressReceived = m_hostStatus.getDeviceAddress(snapshot.address);
    bool first = false;
    bool second = false;
    snapshot.loggingReceived = m_hostStatus.getLoggingFlags(first, second);
    // The first flag becomes bit 0 and the second bit 1, so first false and second true gives 2.
    snapshot.loggingBits = static_cast<std::uint8_t>((first ? 1 : 0) | (second ? 2 : 0));
    return snapshot;
}

std::array<int, 5> EngineersTerminalDrivers::baudRates() const
{
    std::uint16_t etr = 0, upstream = 0, downstream1 = 0, downstream2 = 0, oal = 0;
    m_baudRates.getRates(etr, upstream, downstream1, downstream2, oal);
    return {etr, upstream, downstream1, downstream2, oal};
}

void EngineersTerminalDrivers::setBaudRates(const std::array<int, 5>& rates)
{
    // Each int is narrowed to the 16-bit field the rates object stores; 9600, for example, passes
    // unchanged.
    const auto rate = [](int value) { return static_cast<std::uint16_t>(value); };
    m_baudRates.setRates(rate(rates[0]), rate(rates[1]), rate(rates[2]), rate(rates[3]),
                         rate(rates[4]));
}

void EngineersTerminalDrivers::requestBaudRateSet()
{
    // The driver is given the shared rates object itself, so it sends whatever setBaudRates stored
    // last.
    m_serialDriver.requestBaudRateSet(m_baudRates);
}

// ---- Command panels: the Engineer's Terminal tab

void EngineersTerminalDrivers::setSerialLine(std::int32_t baud, std::int32_t comPort)
{
    m_serialDriver.setBaudRate(baud);
    m_serialDriver.setComPort(comPort);
}

bool EngineersTerminalDrivers::startSerial()
{
    return m_serialDriver.start(0);
}

void EngineersTerminalDrivers::signalSerialRequest(std::size_t event)
{
    m_serialDriver.signalRequest(event);
}

void EngineersTerminalDrivers::signalIpRequest(std::size_t event)
{
    m_ipDriver.signalRequest(event);
}

void EngineersTerminalDrivers::requestSerialLoggingControl(bool alerts, bool vehicleData)
{
    m_serialDriver.requestLoggingControl(1, alerts, vehicleData);
}

void EngineersTerminalDrivers::requestIpLoggingControl(bool alerts, bool vehicleData)
{
    m_ipDriver.requestLoggingControl(1, alerts, vehicleData);
}

void EngineersTerminalDrivers::connectIp(const std::string& server, IpRouterLink& router)
{
    m_ipDriver.connect(server, router);
}

bool EngineersTerminalDrivers::addLocalAddress(std::int32_t adapterIndex,
                                               const std::string& address,
                                               const std::string& subnetMask, std::string& error)
{
    return m_ipDriver.addLocalAddress(adapterIndex, address, subnetMask, error);
}

void EngineersTerminalDrivers::closeIp()
{
    m_ipDriver.disconnect();
}

bool EngineersTerminalDrivers::startIp()
{
    return m_ipDriver.start(0);
}
