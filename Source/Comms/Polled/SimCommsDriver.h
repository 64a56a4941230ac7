#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "MultiThread/ThreadSafeDeQue.h"
#include "Utility/Timeout.h"

class SccDevice;
class SerialRouterLink;
class SimSlaveLookup;

// The simulated-station driver: a worker thread that hands every frame seen on the line to the
// simulated station of its address (a UI frame to every simulated station), carries out the
// start and stop requests queued for the stations, and drops the link of a simulated address
// that its primary stops polling.
class SimCommsDriver : public Active {
public:
    static constexpr std::int32_t kThreadPriority = 15;  // time-critical
    static constexpr std::uint32_t kStopTimeoutMs = 10000;
    static constexpr std::uint32_t kPassPauseMs = 10;
    static constexpr std::uint32_t kDefaultPollTimeoutMs = 1000;

    struct Action {
        enum Kind : std::int32_t {
            StartStation = 0,
            StopStation = 1,
            StartAllStations = 2,
            StopAllStations = 3,
        };
        std::uint8_t address = 0;
        std::int32_t kind = StartStation;
    };

    // Nothing is owned; the adapter may be null (the loop then idles).
    SimCommsDriver(SccDevice* adapter, SimSlaveLookup& lookup, SerialRouterLink& router);
    ~SimCommsDriver() override;

    // Only while the thread is stopped (refused and reported otherwise).
    bool setSccDevice(SccDevice* adapter);
    SccDevice* getSccDevice() const { return m_adapter.load(); }
    // The router's resetTimeouts (on the calling thread), then the thread at priority 15.
    bool start();
    bool stop();

    // Changes the duration of every poll timeout without starting or restarting any.
    void setPollTimeout(std::uint32_t ms);
    std::uint32_t getPollTimeout();

    // Carried out by the driver thread, one per pass, in the order queued.
    void startStation(std::uint8_t address);
    void stopStation(std::uint8_t address);
    void startAllStations();
    void stopAllStations();
    std::uint32_t getQueuedActions() { return m_actions.size(); }

    // Whether the address's poll timeout runs (read-out for tests and displays).
    bool isPollTimeoutRunning(std::uint8_t address);

    // One pass of the loop without its pause and stop check. Public so that a test can drive the
    // driver on its own thread, with no worker running.
    void service();

protected:
    std::int32_t run(bool flag) override;

private:
    void runNextAction();
    void checkPollTimeouts();
    void restartPollTimeout(std::uint8_t address);
    void stopPollTimeout(std::uint8_t address);
    // Addresses 1..254 have a poll timeout; 0 and 255 none.
    static bool hasPollTimeout(std::uint8_t address) { return address >= 1 && address <= 254; }

    std::atomic<SccDevice*> m_adapter;
    SerialRouterLink& m_router;
    SimSlaveLookup& m_lookup;
    std::array<Timeout, 254> m_pollTimeouts;
    std::uint32_t m_pollTimeout = 0;
    ThreadSafeDeQue<Action> m_actions;
    CriticalSection m_guard;
    // Of the driver thread.
    bool m_initialised = false;
};
