#pragma once

#include <cstdint>

#include "Script/ScriptCommsDriver.h"

class IpStationsPort;

// The script driver of the simulated IP outstations (OUTSTATION): the server stations run their
// own threads; the driver starts, restarts, disconnects and removes them as the script asks.
class IpOutstationDriver : public ScriptCommsDriver {
public:
    IpOutstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                       IpStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~IpOutstationDriver() override;

    void reset() override;
    void handleFrame(const SDLCFrame&) override {}
    // Drops every client connection, stops and deletes every simulated station, in that order.
    void closeAllStations() override;
    void runScheduledActions() override;
    void poll() override;

    std::int32_t getPollState() const { return m_pollState; }

private:
    void perform(const ScheduledAction& action);

    IpStationsPort& m_stations;
    std::int32_t m_pollState = 1;
};
