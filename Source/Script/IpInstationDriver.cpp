#include "Script/IpInstationDriver.h"

#include "Script/ScriptPorts.h"

namespace {

// Script stations frame their messages as IP message frames of kind 0x8001.
constexpr std::uint8_t kMessageFrameKind = 0;

}  // namespace

IpInstationDriver::IpInstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                     IpStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics), m_stations(stations)
{
}

IpInstationDriver::~IpInstationDriver()
{
    stop(kStopTimeoutMs);
}

void IpInstationDriver::reset()
{
    ScriptCommsDriver::reset();
    m_pollState = 1;
}

void IpInstationDriver::closeAllStations()
{
    m_stations.closeAll();
    m_stations.stopAll();
    m_stations.deleteAll();
}

void IpInstationDriver::runScheduledActions()
{
    ScheduledAction action;
    while (takeAction(action))
        perform(action);
}

void IpInstationDriver::perform(const ScheduledAction& action)
{
    const std::string& endpoint = action.getText();
    switch (action.getCode()) {
    case ScheduledAction::AddIpOutstation:
    case ScheduledAction::AddIpLcc: {
        // IPINSTLCC has added its station with its own settings already: only the start acts.
        const std::int32_t address = action.getArgument(0);
        if (address >= 0 && address <= 255)
            m_stations.addStation(static_cast<std::uint8_t>(address), endpoint,
                                  kMessageFrameKind);
        m_stations.startStation(endpoint);
        break;
    }
    case ScheduledAction::Connect:
        m_stations.connectStation(endpoint);
        break;
    case ScheduledAction::Disconnect:
        m_stations.closeConnection(endpoint);
        break;
    case ScheduledAction::RemoveAll:
        closeAllStations();
        break;
    case ScheduledAction::RemoveIpStation:
    case ScheduledAction::RemoveIpLcc:
        if (m_stations.hasStation(endpoint)) {
            m_stations.closeConnection(endpoint);
            m_stations.stopStation(endpoint, kStationStopMs);
            m_stations.removeStation(endpoint);
        }
        break;
    default:
        break;
    }
}

void IpInstationDriver::poll()
{
    if (m_pollState == 1)
        runScheduledActions();
}
