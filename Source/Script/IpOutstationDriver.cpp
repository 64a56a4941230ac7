/*
 * Carries out the script's queued actions on the simulated IP outstations, whose own threads carry
 * the traffic. perform turns each action code into calls on the stations port: adding only starts
 * a station that already exists and makes it listen again, and removing disconnects, stops, drops
 * the local address and then deletes it. Suspend and resume act on all stations. The destructor
 * stops the driver with the shared timeout.
 */
#include "Script/IpOutstationDriver.h"

#include "Script/ScriptPorts.h"

IpOutstationDriver::IpOutstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                       IpStationsPort& stations, CommsStatistics* linkStatistics)
    : IpScriptDriver(processor, router, stations, linkStatistics)
{
}

IpOutstationDriver::~IpOutstationDriver()
{
    stop(kStopTimeoutMs);
}

void IpOutstationDriver::closeAllStations()
{
    m_stations.disconnectAllOutstations();
    m_stations.stopAllOutstations();
    m_stations.deleteAllOutstations();
}

void IpOutstationDriver::perform(const ScheduledAction& action)
{
    const std::string& endpoint = action.getText();
    switch (action.getCode()) {
    // An endpoint that has no station is ignored rather than started.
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
        // The station is disconnected and stopped before it is deleted.
        if (m_stations.hasOutstationStation(endpoint)) {
            m_stations.disconnectOutstation(endpoint);
            m_stations.stopOutstation(endpoint);
            m_stations.removeOutstationLocalAddress(endpoint);
            m_stations.removeOutstationStation(endpoint);
        }
        break;
    case ScriptCommsDriver::kResumePolling:
        // Suspend only disconnects, so resume starts any stopped station and then restarts all of
        // them.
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
