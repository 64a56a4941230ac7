#pragma once

#include <cstdint>

#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"

class SecondaryStation;
class SerialRouterLink;
class SlaveLookup;

namespace platform {
class UiEventQueue;
}

// The serial polling driver: a worker thread that gives the stations of the poll list their
// turns in round robin, ticking the router between turns, and the auto scan that the main window
// runs on its own thread while the worker is stopped.
class CommsDriver : public Active {
public:
    static constexpr std::int32_t kThreadPriority = 2;  // highest
    static constexpr std::uint32_t kStopTimeoutMs = 10000;
    static constexpr std::uint32_t kTurnPauseMs = 10;

    // Nothing is owned. The window's queue receives the auto scan's progress.
    CommsDriver(SlaveLookup& lookup, SerialRouterLink& router, platform::UiEventQueue& window);
    ~CommsDriver() override;

    // The router's resetTimeouts (on the calling thread), then the thread at priority 2.
    bool start();
    bool stop();

    // Polls every listed address once, in address order, on the calling thread, posting the
    // progress after every step and serving the window meanwhile. False when aborted.
    bool autoScan();
    void abortScan();
    bool isScanAborted();

    // One step of the polling loop without its stop check and pause: between turns the cycle
    // hook, the router's cyclic work and the next station; then one step of the current turn.
    // Public so that a test can drive the driver on its own thread, with no worker running.
    void service();

protected:
    std::int32_t run(bool flag) override;
    // Once per cycle before the router's tick; nothing here.
    virtual void cycleHook() {}

private:
    void beginTurn();
    void stepTurn();

    SerialRouterLink& m_router;
    SlaveLookup& m_lookup;
    platform::UiEventQueue& m_window;
    bool m_scanAborted = false;
    CriticalSection m_guard;
    // Of the polling thread.
    bool m_turnOver = true;
    SecondaryStation* m_current = nullptr;
};
