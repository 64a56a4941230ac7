#include "Script/IpInstationDriver.h"

#include "Script/ScriptPorts.h"

namespace {

// Script stations frame their messages as IP message frames of kind 0x8001.
constexpr bool kLccFraming = false;

}  // namespace

IpInstationDriver::IpInstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                     IpStationsPort& stations, CommsStatistics* linkStatistics)
    : IpScriptDriver(processor, router, stations, linkStatistics)
{
}

IpInstationDriver::~IpInstationDriver()
{
    stop(kStopTimeoutMs);
}

void IpInstationDriver::closeAllStations()
{
    m_stations.closeAllInstations();
    m_stations.stopAllInstations();
    m_stations.deleteAllInstations();
}

void IpInstationDriver::perform(const ScheduledAction& action)
{
    const std::string& endpoint = action.getText();
    switch (action.getCode()) {
    case ScriptCommsDriver::kAddIpOutstation:
    case ScriptCommsDriver::kAddIpLcc: {
        // IPINSTLCC has added its station with its own settings already: only the start acts.
        const std::int32_t address = action.getArgument(0);
        if (address >= 0 && address <= 255)
            m_stations.addInstationStation(static_cast<std::uint8_t>(address), endpoint,
                                           kLccFraming);
        m_stations.startInstation(endpoint);
        break;
    }
    case ScriptCommsDriver::kConnect:
        m_stations.connectInstation(endpoint);
        break;
    case ScriptCommsDriver::kDisconnect:
        m_stations.closeInstation(endpoint);
        break;
    case ScriptCommsDriver::kRemoveAll:
        closeAllStations();
        break;
    case ScriptCommsDriver::kRemoveIpStation:
    case ScriptCommsDriver::kRemoveIpLcc:
        // Its connection closed, its thread stopped, then out of the lookup.
        m_stations.removeInstationStation(endpoint);
        break;
    default:
        break;
    }
}
