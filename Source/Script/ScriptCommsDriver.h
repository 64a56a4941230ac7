#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "Comms/FrameObserver.h"
#include "MultiThread/Active.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Script/CheckSequence.h"
#include "Script/ScheduledAction.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timer.h"

class CommsStatistics;
class ScriptRouterPort;

// What a script comms driver asks of the processor that owns it; the Processor implements it.
// Everything here is called on the driver's thread.
class ScriptDriverHost {
public:
    virtual ~ScriptDriverHost() = default;
    // At most one statement, or one look at the wait in progress.
    virtual void step() = 0;
    // The run state back to its start values (the thread calls it as it leaves).
    virtual void reset() = 0;
    // A frame from the address of an armed CHECKRECV FRAME, with the expected bytes.
    virtual void checkReceivedFrame(const SDLCFrame& frame, const CheckSequence& sequence) = 0;
    // The reply to a frame the script sent did not come in time.
    virtual void checkFrameTimeout() = 0;
};

// The base of the script comms drivers: a worker thread that runs a test script one statement
// per pass, ticks the router and does one step of its mode's link work, yielding 1 ms after
// every 10 ms of work. It holds what the script hands to the link: scheduled actions, frames to
// send and one armed frame check. Statements run inside the processor's step, on this thread,
// so the queues and the armed check belong to this thread alone; only the stop flag is touched
// from other threads.
class ScriptCommsDriver : public Active, public FrameObserver {
public:
    static constexpr std::int32_t kRunPeriodMs = 10;
    static constexpr std::int32_t kRunPauseMs = 1;
    static constexpr std::uint32_t kStopTimeoutMs = 10000;

    // Nothing is owned; all outlive the driver. The link statistics, when given, are cleared at
    // the start of every run.
    ScriptCommsDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                      CommsStatistics* linkStatistics = nullptr);
    ~ScriptCommsDriver() override;
    ScriptCommsDriver(const ScriptCommsDriver&) = delete;
    ScriptCommsDriver& operator=(const ScriptCommsDriver&) = delete;

    // True while a frame check is armed or actions wait to be performed: the processor then
    // runs no statement.
    virtual bool isBusy();
    virtual void reset();
    // A whole frame without FCS (address octet first); empty frames are not queued.
    virtual void queueOutgoingFrame(std::uint8_t address, const ByteSequence& frame);
    // A frame received on the link (also every frame a polled station takes during a turn).
    void handleFrame(const SDLCFrame& frame) override = 0;
    virtual void closeAllStations() = 0;
    virtual void runScheduledActions() = 0;
    virtual void poll() = 0;

    void armCheck(std::uint8_t address, const CheckSequence& sequence);
    // Ends the loop after its current pass; any thread.
    void requestStop();
    // RUNSCRIPT: the loop only idles until the run is halted.
    void setRunScriptPending();
    // Sleeps runPause once runPeriod of work has passed since the last yield.
    void throttle();

    // The queuing operations of the POLL, CONNECT and DISCONNECT statements.
    void scheduleAddOutstation(std::int32_t address);
    void scheduleAddTransponder(std::int32_t address);
    void scheduleAddIpOutstation(std::int32_t address, const std::string& endpoint);
    void scheduleAddIpLcc(std::int32_t address, const std::string& endpoint,
                          std::int32_t interfaceNumber);
    void scheduleAddIpInstation(std::int32_t address, const std::string& endpoint,
                                std::int32_t interfaceNumber);
    void scheduleConnect(std::int32_t address, const std::string& endpoint);
    void scheduleDisconnect(std::int32_t address, const std::string& endpoint);
    void schedulePollCount(std::int32_t count);
    void schedulePollDelay(std::int32_t ms);
    void scheduleRemoveStation(std::int32_t address);
    void scheduleRemoveAll();
    void scheduleRemoveIpStation(std::int32_t address, const std::string& endpoint);
    void scheduleRemoveIpLcc(std::int32_t address, const std::string& endpoint);
    void scheduleResumePolling();
    void scheduleSuspendPolling();
    void schedulePollPause(std::int32_t ms);

    // The thread body in its three stages, public so that tests and benchmarks can drive a run
    // pass by pass on their own thread: beginRun before the first pass, runPass until it returns
    // false, endRun after the last.
    void beginRun();
    // One pass; false once the run is to end (the stop flag or the thread's stop event).
    bool runPass();
    bool keepRunning();
    void endRun();

    // Read-outs for the processor and tests.
    bool isCheckArmed() const { return m_checkArmed; }
    std::uint8_t getCheckAddress() const { return m_checkAddress; }
    const CheckSequence& getCheckSequence() const { return m_checkSequence; }
    bool isStopRequested() const { return m_stopRequested.load(); }
    bool isRunScriptPending() const { return m_runScriptPending.load(); }
    std::size_t getQueuedActionCount() const { return m_actionQueue.size(); }
    const std::deque<ScheduledAction>& getQueuedActions() const { return m_actionQueue; }
    std::size_t getPendingFrameCount() const { return m_pendingFrames.size(); }
    const std::deque<ByteSequence>& getPendingFrames() const { return m_pendingFrames; }

protected:
    std::int32_t run(bool flag) override;

    void queueAction(const ScheduledAction& action);
    // The oldest queued action, taken off the queue; false when there is none.
    bool takeAction(ScheduledAction& action);
    void discardActions() { m_actionQueue.clear(); }
    // The oldest frame to send, taken off the queue; false when there is none.
    bool takePendingFrame(ByteSequence& frame);
    bool hasPendingFrames() const { return !m_pendingFrames.empty(); }
    // The armed check's part of handleFrame for the serial drivers: a frame from the armed
    // address goes to the processor with the expected bytes and disarms the check.
    void offerToCheck(const SDLCFrame& frame);
    void disarmCheck();

    ScriptDriverHost& processor() { return m_processor; }
    ScriptRouterPort& router() { return m_router; }

private:
    ScriptDriverHost& m_processor;
    ScriptRouterPort& m_router;
    CommsStatistics* m_linkStatistics;
    std::deque<ScheduledAction> m_actionQueue;
    std::deque<ByteSequence> m_pendingFrames;
    bool m_checkArmed = false;
    std::uint8_t m_checkAddress = 0;
    CheckSequence m_checkSequence;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_runScriptPending{false};
    Timer m_throttleTimer;
    const std::int32_t m_runPeriod = kRunPeriodMs;
    const std::int32_t m_runPause = kRunPauseMs;
};
