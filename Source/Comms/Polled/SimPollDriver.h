#pragma once

#include <cstdint>

#include "MultiThread/Active.h"
#include "Utility/Timeout.h"

class SerialRouterLink;

// The simulation poll driver: gives the router its cyclic work every 60 ms, whatever the traffic
// on the line.
class SimPollDriver : public Active {
public:
    static constexpr std::int32_t kThreadPriority = 0;  // normal
    static constexpr std::uint32_t kStopTimeoutMs = 10000;
    static constexpr std::uint32_t kTickMs = 60;
    static constexpr std::uint32_t kPassPauseMs = 10;

    explicit SimPollDriver(SerialRouterLink& router);
    ~SimPollDriver() override;

    bool start();
    bool stop();

    // One pass without its pause and stop check: the router's tick when it is due. Public for
    // tests that drive it on their own thread.
    void service();

protected:
    std::int32_t run(bool flag) override;

private:
    SerialRouterLink& m_router;
    Timeout m_tick{kTickMs};
};
