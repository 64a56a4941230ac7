#pragma once

#include <cstdint>

#include "Script/IpScriptDriver.h"

// The script driver of the simulated IP outstations (OUTSTATION): the server stations run their
// own threads; the driver starts, restarts, disconnects and removes them as the script asks.
class IpOutstationDriver : public IpScriptDriver {
public:
    IpOutstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                       IpStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~IpOutstationDriver() override;

    // Drops every client connection, stops and deletes every simulated station, in that order.
    void closeAllStations() override;

private:
    void perform(const ScheduledAction& action) override;
};
