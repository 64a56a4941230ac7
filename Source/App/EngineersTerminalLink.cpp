#include "App/EngineersTerminalLink.h"

EngineersTerminalLink::EngineersTerminalLink(Services& services, const LccLookup* configuration)
    : m_configuration(configuration),
      m_ipDriver(m_hostStatus, services)
{
}

EngineersTerminalLink::~EngineersTerminalLink()
{
    stop();
}

void EngineersTerminalLink::stop()
{
    m_ipDriver.stop(IPETDriver::kStopMs);
}
