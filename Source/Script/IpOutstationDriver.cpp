#include "Script/IpOutstationDriver.h"

#include "Script/ScriptPorts.h"

IpOutstationDriver::IpOutstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                       IpStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics), m_stations(stations)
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
    m_stations.disconnectAllSim();
    m_stations.stopAllSim();
    m_stations.deleteAllSim();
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
    case ScheduledAction::AddIpInstation:
        // The processor created the station; it starts and listens.
        if (m_stations.startSimStation(endpoint))
            m_stations.restartListening(endpoint);
        break;
    case ScheduledAction::RemoveAll:
        closeAllStations();
        break;
    case ScheduledAction::RemoveIpStation:
        if (m_stations.hasSimStation(endpoint)) {
            m_stations.disconnectSimStation(endpoint);
            m_stations.stopSimStation(endpoint);
            m_stations.removeSimLocalAddress(endpoint);
            m_stations.removeSimStation(endpoint);
        }
        break;
    case ScheduledAction::ResumePolling:
        m_stations.startAllSim();
        m_stations.restartAllSim();
        break;
    case ScheduledAction::SuspendPolling:
        m_stations.disconnectAllSim();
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
