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

// What a script comms driver asks of the processor that owns it; the Processor implements it,
// tests put a recording host in its place. Everything here is called on the driver's thread.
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

// The thread that runs a test script and works the link of the script's MODE. Each pass of its
// loop ticks the router, steps the processor (at most one statement) and does one step of the
// driver's own link work; after every 10 ms of work it yields for 1 ms. It also holds what the
// script hands to the link: driver actions, frames to send and one armed frame check. All of that
// is used on the driver's own thread only; the two stop flags are the exception.
//
// Action codes: 1 add outstation, 2 add transponder, 3 add IP outstation station, 4 start IP LCC
// station, 5 start simulated IP outstation, 6 connect, 7 disconnect, 8 counted polling, 9 poll
// delay, 10 remove address, 11 remove all, 12 remove IP station, 13 remove IP LCC station,
// 14 polling on, 15 polling off, 16 pause polling, 17-21 the simulated stations' fault settings.
class ScriptCommsDriver : public Active, public FrameObserver {
public:
    enum ActionCode : std::int32_t {
        kAddOutstation = 1,
        kAddTransponder = 2,
        kAddIpOutstation = 3,
        kAddIpLcc = 4,
        kAddIpInstation = 5,
        kConnect = 6,
        kDisconnect = 7,
        kPollCount = 8,
        kPollDelay = 9,
        kRemoveStation = 10,
        kRemoveAll = 11,
        kRemoveIpStation = 12,
        kRemoveIpLcc = 13,
        kResumePolling = 14,
        kSuspendPolling = 15,
        kPollPause = 16,
        kIgnoreSnrm = 17,
        kIgnoreRr = 18,
        kIgnoreInfo = 19,
        kIgnoreRatio = 20,
        kRetry = 21,
    };

    static constexpr std::int32_t kRunPeriodMs = 10;
    static constexpr std::int32_t kRunPauseMs = 1;
    static constexpr std::uint32_t kStopTimeoutMs = 10000;

    // None is owned. No thread runs until the processor starts one. The link statistics, when
    // given, are zeroed at the start of every run.
    ScriptCommsDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                      CommsStatistics* linkStatistics = nullptr);
    // A derived driver whose run uses its own members stops the thread in its own destructor.
    ~ScriptCommsDriver() override;

    // A frame check is armed or actions are queued: the processor runs no statement meanwhile.
    virtual bool isBusy();
    // Back to the start of a run: no check, no actions, no frames, both flags clear, the link
    // counters zeroed, the throttle restarted.
    virtual void reset();
    // A whole frame without FCS (address, control, information) to transmit; empty ones are
    // ignored. The address is the frame's first octet; the argument is for drivers that route.
    virtual void queueOutgoingFrame(std::uint8_t address, const ByteSequence& frame);
    // A frame received on the link (also each response frame a polled station takes).
    void handleFrame(const SDLCFrame& frame) override = 0;
    // Closes and deletes every station the driver serves; only after its thread has ended.
    virtual void closeAllStations() = 0;
    // Performs and removes the queued actions it knows, drops the others.
    virtual void runScheduledActions();
    // One step of the driver's link work.
    virtual void poll() = 0;

    // The next frame from the address goes to the processor's frame check with this sequence.
    void armCheck(std::uint8_t address, const CheckSequence& sequence);
    // Ends the loop after its current pass (any thread). Hides Active's own, which sets the
    // stop event: the loop watches both.
    void requestStop();
    // After RUNSCRIPT: the loop only idles until the run is halted.
    void setRunScriptPending();
    // Sleeps runPause after every runPeriod of work.
    void throttle();
    // The link counters zeroed at the start of every run; null for none.
    void setLinkStatistics(CommsStatistics* statistics) { m_linkStatistics = statistics; }

    // The queuing operations of codes 1 to 16.
    void scheduleAddOutstation(std::uint8_t address);
    void scheduleAddTransponder(std::uint8_t address);
    void scheduleAddIpOutstation(std::uint8_t address, const std::string& endpoint);
    void scheduleAddIpLcc(std::uint8_t address, const std::string& endpoint,
                          std::int32_t interfaceNumber);
    void scheduleAddIpInstation(std::uint8_t address, const std::string& endpoint,
                                std::int32_t interfaceNumber);
    void scheduleConnect(std::uint8_t address, const std::string& endpoint);
    void scheduleDisconnect(std::uint8_t address, const std::string& endpoint);
    void schedulePollCount(std::int32_t count);
    void schedulePollDelay(std::int32_t milliseconds);
    void scheduleRemoveStation(std::uint8_t address);
    void scheduleRemoveAll();
    void scheduleRemoveIpStation(std::uint8_t address, const std::string& endpoint);
    void scheduleRemoveIpLcc(std::uint8_t address, const std::string& endpoint);
    void scheduleResumePolling();
    void scheduleSuspendPolling();
    void schedulePollPause(std::int32_t milliseconds);

    // The thread body in its three stages, public so that tests and benchmarks can drive a run
    // pass by pass on their own thread: beginRun before the first pass, runPass until it returns
    // false, endRun after the last.
    void beginRun();
    // One pass; false once the run is to end (the stop flag or the thread's stop event).
    bool runPass();
    bool keepRunning();
    void endRun();

    bool isStopRequested() const { return m_stopRequested.load(); }
    bool isRunScriptPending() const { return m_runScriptPending.load(); }
    bool isCheckArmed() const { return m_checkArmed; }
    std::uint8_t getCheckAddress() const { return m_checkAddress; }
    const CheckSequence& getCheckSequence() const { return m_checkSequence; }
    const std::deque<ScheduledAction>& getActionQueue() const { return m_actionQueue; }
    const std::deque<ByteSequence>& getPendingFrames() const { return m_pendingFrames; }
    std::size_t getQueuedActionCount() const { return m_actionQueue.size(); }
    std::size_t getPendingFrameCount() const { return m_pendingFrames.size(); }

protected:
    // The loop: router reset, reset, one step and the actions, then pass after pass until
    // stopped; on the way out the processor and the router are reset.
    std::int32_t run(bool flag) override;
    void queueAction(const ScheduledAction& action);
    // One queued action taken by runScheduledActions; a driver that knows none drops it.
    virtual void perform(const ScheduledAction&) {}
    // Hands the frame to the processor's frame check when it comes from the armed address, and
    // disarms the check. Both serial drivers' handleFrame do this.
    void checkArmedFrame(const SDLCFrame& frame);
    void disarmCheck();
    // The oldest queued action or frame, taken off its queue; false when there is none.
    bool takeAction(ScheduledAction& action);
    bool takePendingFrame(ByteSequence& frame);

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
