// Stand-in bodies of the driver base until its own source (ScriptCommsDriver.cpp) lands: the loop
// of the run as the processor expects it, without the link statistics.

#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptPorts.h"

ScriptCommsDriver::ScriptCommsDriver(Processor& processor, ScriptRouterPort& router)
    : m_processor(processor),
      m_router(router)
{
}

ScriptCommsDriver::~ScriptCommsDriver() = default;

// Always returns 0 and ignores its argument. Before the loop it clears scripted replies and driver
// state, steps the processor once and runs scheduled actions; after it, it resets the processor
// and the router's timeouts and scripted replies, so each run starts and ends from a cleared
// state.
std::int32_t ScriptCommsDriver::run(bool)
{
    m_router.resetScriptedReplies();
    reset();
    m_processor.step();
    runScheduledActions();
    platform::sleepMs(1);
    // Both stop checks come before any work in a pass. While a run-script request is set, a pass
    // only sleeps 1 ms, so router, processor and polling hold still as long as the flag stays set.
    while (!m_stopRequested.load() && !stopRequested(0)) {
        if (m_runScriptPending.load()) {
            platform::sleepMs(1);
            continue;
        }
        m_router.process();
        m_processor.step();
        poll();
        throttle();
    }
    m_processor.reset();
    m_router.resetTimeouts();
    m_router.resetScriptedReplies();
    return 0;
}

bool ScriptCommsDriver::isBusy()
{
    // Busy while a received-frame check waits for its address or any scheduled action remains
    // queued.
    return m_checkArmed || !m_actionQueue.empty();
}

void ScriptCommsDriver::reset()
{
    m_checkArmed = false;
    m_checkAddress = 0;
    m_checkSequence.clear();
    m_stopRequested.store(false);
    m_runScriptPending.store(false);
    m_actionQueue.clear();
    m_pendingFrames.clear();
    // Restarting the timer here makes throttle() count its first period from the start of the run.
    m_throttleTimer.start();
}

void ScriptCommsDriver::queueOutgoingFrame(std::uint8_t, const ByteSequence& frame)
{
    // The address is ignored; empty frames are dropped rather than queued.
    if (!frame.empty())
        m_pendingFrames.push_back(frame);
}

void ScriptCommsDriver::armCheck(std::uint8_t address, const CheckSequence& sequence)
{
    // Only one check is held: arming again replaces the earlier address and sequence.
    m_checkArmed = true;
    m_checkAddress = address;
    m_checkSequence = sequence;
}

void ScriptCommsDriver::checkArmedFrame(const SDLCFrame& frame)
{
    if (!m_checkArmed)
        return;
    const ByteSequence bytes = frame.getBytes(false);
    // Only a frame whose first byte equals the armed address matches; an empty frame or another
    // address leaves the check armed for a later frame.
    if (bytes.empty() || bytes[0] != m_checkAddress)
        return;
    m_processor.checkReceivedFrame(frame, m_checkSequence);
    // One-shot: the check is disarmed only after the processor has checked the frame.
    m_checkArmed = false;
    m_checkSequence.clear();
}

void ScriptCommsDriver::requestStop()
{
    // Read by run() at the top of each pass, which then ends the loop before doing further work.
    m_stopRequested.store(true);
}

void ScriptCommsDriver::setRunScriptPending()
{
    // Stays set until reset(); while set, run() idles in 1 ms sleeps.
    m_runScriptPending.store(true);
}

void ScriptCommsDriver::throttle()
{
    // Once m_runPeriod ms have passed since the timer started, it sleeps m_runPause ms and
    // restarts; e.g. a period of 50 and pause of 5 gives about 5 ms of sleep per 50 ms of looping.
    if (m_throttleTimer.elapsedMilliseconds() >= static_cast<std::uint64_t>(m_runPeriod)) {
        platform::sleepMs(static_cast<std::uint32_t>(m_runPause));
        m_throttleTimer.start();
    }
}

void ScriptCommsDriver::queueAction(const ScheduledAction& action)
{
    // Appended at the back, keeping the order actions were scheduled in; duplicates are not
    // checked.
    m_actionQueue.push_back(action);
}

void ScriptCommsDriver::scheduleAddOutstation(std::uint8_t address)
{
    queueAction(ScheduledAction(kAddOutstation, address));
}

void ScriptCommsDriver::scheduleAddTransponder(std::uint8_t address)
{
    queueAction(ScheduledAction(kAddTransponder, address));
}

void ScriptCommsDriver::scheduleAddIpOutstation(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(kAddIpOutstation, address, endpoint));
}

void ScriptCommsDriver::scheduleAddIpLcc(std::uint8_t address, const std::string& endpoint,
                                         std::int32_t interfaceNumber)
{
    queueAction(ScheduledAction(kAddIpLcc, address, endpoint, interfaceNumber));
}

void ScriptCommsDriver::scheduleAddIpInstation(std::uint8_t address, const std::string& endpoint,
                                               std::int32_t interfaceNumber)
{
    queueAction(ScheduledAction(kAddIpInstation, address, endpoint, interfaceNumber));
}

void ScriptCommsDriver::scheduleConnect(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(kConnect, address, endpoint));
}

void ScriptCommsDriver::scheduleDisconnect(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(kDisconnect, address, endpoint));
}

void ScriptCommsDriver::schedulePollCount(std::int32_t count)
{
    // The count goes in the same argument slot the address-taking actions use for the address.
    queueAction(ScheduledAction(kPollCount, count));
}

void ScriptCommsDriver::schedulePollDelay(std::int32_t milliseconds)
{
    queueAction(ScheduledAction(kPollDelay, milliseconds));
}

void ScriptCommsDriver::scheduleRemoveStation(std::uint8_t address)
{
    queueAction(ScheduledAction(kRemoveStation, address));
}

void ScriptCommsDriver::scheduleRemoveAll()
{
    // Actions without an address pass 0 as their argument.
    queueAction(ScheduledAction(kRemoveAll, 0));
}

void ScriptCommsDriver::scheduleRemoveIpStation(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(kRemoveIpStation, address, endpoint));
}

void ScriptCommsDriver::scheduleRemoveIpLcc(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(kRemoveIpLcc, address, endpoint));
}

void ScriptCommsDriver::scheduleResumePolling()
{
    queueAction(ScheduledAction(kResumePolling, 0));
}

void ScriptCommsDriver::scheduleSuspendPolling()
{
    queueAction(ScheduledAction(kSuspendPolling, 0));
}

void ScriptCommsDriver::schedulePollPause(std::int32_t milliseconds)
{
    queueAction(ScheduledAction(kPollPause, milliseconds));
}
