#include "App/EngineersTerminalDrivers.h"

#include <memory>

#include "Platform/SerialLine.h"

EngineersTerminalDrivers::EngineersTerminalDrivers(Services& services, const LccLookup* configuration)
    : m_configuration(configuration),
      m_serialDriver(configuration, kDefaultComPort, m_hostStatus, m_baudRates, services,
                     std::make_unique<platform::TermiosSerialLine>()),
      m_ipDriver(m_hostStatus, services)
{
}

EngineersTerminalDrivers::~EngineersTerminalDrivers()
{
    stop();
}

void EngineersTerminalDrivers::stop()
{
    m_serialDriver.stop(SerialDriver::kStopMs);
    m_ipDriver.stop(IPETDriver::kStopMs);
}

HostStatusSnapshot EngineersTerminalDrivers::hostStatus() const
{
    HostStatusSnapshot snapshot;
    std::uint8_t type = 0;
    snapshot.typeReceived = m_hostStatus.getDeviceType(type);
    snapshot.deviceType = type;
    snapshot.addressReceived = m_hostStatus.getDeviceAddress(snapshot.address);
    bool first = false;
    bool second = false;
    snapshot.loggingReceived = m_hostStatus.getLoggingFlags(first, second);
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
    const auto rate = [](int value) { return static_cast<std::uint16_t>(value); };
    m_baudRates.setRates(rate(rates[0]), rate(rates[1]), rate(rates[2]), rate(rates[3]),
                         rate(rates[4]));
}

void EngineersTerminalDrivers::requestBaudRateSet()
{
    m_serialDriver.requestBaudRateSet(m_baudRates);
}
