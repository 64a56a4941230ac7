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
