#pragma once

#include <cstdint>

#include "Script/IpScriptDriver.h"

// The script driver of the IP instation modes (INSTATION, IPINSTLCC): the client stations run
// their own threads and carry the script's messages through the router; the driver only adds,
// starts, connects, disconnects and removes them as the script asks.
class IpInstationDriver : public IpScriptDriver {
public:
    static constexpr std::uint32_t kStationStopMs = 10000;

    IpInstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                      IpStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~IpInstationDriver() override;

    // Closes, stops and deletes every station of the lookup, in that order.
    void closeAllStations() override;

private:
    void perform(const ScheduledAction& action) override;
};
