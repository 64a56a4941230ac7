#pragma once

#include <cstdint>

#include "Script/ScriptCommsDriver.h"
#include "Utility/Timer.h"

class PollingStationsPort;

// The script driver of the primary side of the serial link (TPROS, LCCTPR): polls the poll list
// in normal response mode as the ordinary polling driver does, so that the script's messages go
// out and replies come back, or, with polling off, sends the script's hand-built frames one at a
// time and awaits each reply. POLL statements reach it as scheduled actions, performed at turn
// boundaries.
class MasterDriver : public ScriptCommsDriver {
public:
    enum PollState : std::int32_t {
        Off = 0,
        Polling = 1,
        CountedPolling = 2,
        Paused = 3,
    };
    static constexpr std::int32_t kDefaultPollDelayMs = 10;

    MasterDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                 PollingStationsPort& stations, CommsStatistics* linkStatistics = nullptr);
    ~MasterDriver() override;

    bool isBusy() override;
    void reset() override;
    void handleFrame(const SDLCFrame& frame) override;
    void closeAllStations() override {}
    void poll() override;

    std::int32_t getPollState() const { return m_pollState; }
    std::int32_t getPollDelay() const { return m_pollDelay; }
    std::int32_t getPollsRemaining() const { return m_pollsRemaining; }
    std::int32_t getPauseDuration() const { return m_pauseDuration; }
    bool isAwaitingReply() const { return m_awaitingReply != 0; }
    std::int32_t getLastFrameAddress() const { return m_lastFrameAddress; }
    // The address whose poll turn is in progress; -1 between turns.
    std::int32_t getCurrentStation() const { return m_currentStation; }

private:
    void perform(const ScheduledAction& action) override;
    bool delayPending();
    void pollStep();
    void pausedStep();
    void offStep();
    void sendNextFrame();
    void awaitReply();

    PollingStationsPort& m_stations;
    Timer m_interPollTimer;
    Timer m_pauseTimer;
    std::int32_t m_pollDelay = kDefaultPollDelayMs;
    std::int32_t m_lastFrameAddress = 0;
    std::int32_t m_awaitingReply = 0;
    std::int32_t m_pollsRemaining = 0;
    std::int32_t m_pollState = Polling;
    std::int32_t m_pauseDuration = 0;
    std::int32_t m_currentStation = -1;
};
