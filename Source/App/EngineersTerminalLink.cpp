/*
 * Builds the serial and IP drivers over shared host status and baud rates, the serial line using
 * its default device naming, and stops both drivers on destruction.
 */
#include "App/EngineersTerminalLink.h"

#include <memory>

#include "Platform/SerialLine.h"

EngineersTerminalLink::EngineersTerminalLink(Services& services, const LccLookup* configuration)
    : m_configuration(configuration),
      m_serialDriver(configuration, kDefaultComPort, m_hostStatus, m_baudRates, services,
                     std::make_unique<platform::TermiosSerialLine>()),
      m_ipDriver(m_hostStatus, services)
{
}

EngineersTerminalLink::~EngineersTerminalLink()
{
    stop();
}

void EngineersTerminalLink::stop()
{
    m_serialDriver.stop(SerialDriver::kStopMs);
    m_ipDriver.stop(IPETDriver::kStopMs);
}
