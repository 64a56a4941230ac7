#pragma once

#include <cstdint>

#include "Script/ScriptCommsDriver.h"

class IpStationsPort;

// What the two IP script drivers share: the stations run their own threads and carry the frames,
// so the driver sees no frame and its only step is the queued actions, which each driver
// performs on its stations. A derived driver stops the thread in its own destructor.
class IpScriptDriver : public ScriptCommsDriver {
public:
    IpScriptDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                   IpStationsPort& stations, CommsStatistics* linkStatistics = nullptr);

    void reset() override;
    void handleFrame(const SDLCFrame&) override {}
    void poll() override;

    std::int32_t getPollState() const { return m_pollState; }

protected:
    IpStationsPort& m_stations;

private:
    std::int32_t m_pollState = 1;
};
