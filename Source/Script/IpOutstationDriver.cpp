#include "Script/IpOutstationDriver.h"

#include "Script/ScriptPorts.h"

IpOutstationDriver::IpOutstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                       IpStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics),
      m_stations(stations)
{
}

IpOutstationDriver::~IpOutstationDriver()
{
    stop(kStopTimeoutMs);
}

void IpOutstationDriver::reset()
{
    ScriptCommsDriver::reset();
    m_pollState = 1;
}

void IpOutstationDriver::closeAllStations()
{
    m_stations.disconnectAllOutstations();
    m_stations.stopAllOutstations();
    m_stations.deleteAllOutstations();
}

void IpOutstationDriver::runScheduledActions()
{
    ScheduledAction action;
    while (takeAction(action))
        perform(action);
}

void IpOutstationDriver::perform(const ScheduledAction& action)
{
    const std::string& endpoint = action.getText();
    switch (action.getCode()) {
    case ScriptCommsDriver::kAddIpInstation:
        // The processor created the station; it starts and listens.
        if (m_stations.hasOutstationStation(endpoint)) {
            m_stations.startOutstation(endpoint);
            m_stations.restartOutstationListening(endpoint);
        }
        break;
    case ScriptCommsDriver::kRemoveAll:
        closeAllStations();
        break;
    case ScriptCommsDriver::kRemoveIpStation:
        if (m_stations.hasOutstationStation(endpoint)) {
            m_stations.disconnectOutstation(endpoint);
            m_stations.stopOutstation(endpoint);
            m_stations.removeOutstationLocalAddress(endpoint);
            m_stations.removeOutstationStation(endpoint);
        }
        break;
    case ScriptCommsDriver::kResumePolling:
        m_stations.startAllOutstations();
        m_stations.restartAllOutstations();
        break;
    case ScriptCommsDriver::kSuspendPolling:
        m_stations.disconnectAllOutstations();
        break;
    default:
        break;
    }
}

void IpOutstationDriver::poll()
{
    if (m_pollState == 1)
        runScheduledActions();
}
