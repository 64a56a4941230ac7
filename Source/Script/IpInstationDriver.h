#pragma once

#include <cstdint>

#include "Script/ScriptCommsDriver.h"

class IpStationsPort;

// The script driver of the IP instation modes (INSTATION, IPINSTLCC): the client stations run
// their own threads and carry the script's messages through the router; the driver only adds,
// starts, connects, disconnects and removes them as the script asks.
class IpInstationDriver : public ScriptCommsDriver {
public:
    static constexpr std::uint32_t kStationStopMs = 10000;

    IpInstationDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                      IpStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~IpInstationDriver() override;

    void reset() override;
    void handleFrame(const SDLCFrame&) override {}
    // Closes, stops and deletes every station of the lookup, in that order.
    void closeAllStations() override;
    void runScheduledActions() override;
    void poll() override;

    std::int32_t getPollState() const { return m_pollState; }

private:
    void perform(const ScheduledAction& action);

    IpStationsPort& m_stations;
    std::int32_t m_pollState = 1;
};
