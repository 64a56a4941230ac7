/*
 * Holds the stations port for the IP drivers. Each poll call runs the queued actions only while
 * the poll state is 1, which reset restores.
 */
#include "Script/IpScriptDriver.h"

IpScriptDriver::IpScriptDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                               IpStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics),
      m_stations(stations)
{
}

void IpScriptDriver::reset()
{
    ScriptCommsDriver::reset();
    m_pollState = 1;
}

void IpScriptDriver::poll()
{
    if (m_pollState == 1)
        runScheduledActions();
}
