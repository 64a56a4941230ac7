/*
 * Runs the script driver's thread loop and holds the queues that script statements fill. run
 * brackets the passes with beginRun and endRun, and calls endRun again after an exception so the
 * processor and router are reset even on a failed run. Each pass ticks the router, steps the
 * processor, polls the link and throttles, unless a RUNSCRIPT is pending, when it only sleeps.
 * Statements queue actions and outgoing frames and arm one frame check; derived drivers drain them
 * through takeAction, takePendingFrame and checkArmedFrame.
 */
#include "Script/ScriptCommsDriver.h"

#include <exception>

#include "Comms/CommsStatistics.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Script/ScriptPorts.h"

ScriptCommsDriver::ScriptCommsDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                                     CommsStatistics* linkStatistics)
    : m_processor(processor),
      m_router(router),
      m_linkStatistics(linkStatistics)
{
}

ScriptCommsDriver::~ScriptCommsDriver()
{
    // The thread body uses this object's members: it must end before they go.
    stop(kStopTimeoutMs);
}

// Exceptions from any stage are reported with the thread id instead of leaving the thread; 0 is
// returned either way.
std::int32_t ScriptCommsDriver::run(bool)
{
    try {
        beginRun();
        // A stop that arrives during beginRun skips the passes entirely.
        if (keepRunning()) {
            // runPass does all the work and returns whether to go on.
            while (runPass()) {
            }
        }
        endRun();
        return 0;
    } catch (const std::exception& e) {
        platform::reportThreadException(getThreadId(), e.what());
    } catch (...) {
        platform::reportThreadException(getThreadId(), nullptr);
    }
    // The run still ends as every run does, so the next one starts clean.
    try {
        // When the first endRun itself threw, this is its second call.
        endRun();
    } catch (...) {
        platform::reportThreadException(getThreadId(), nullptr);
    }
    return 0;
}

void ScriptCommsDriver::beginRun()
{
    // Replies scripted by a previous run are cleared before the first step can set new ones.
    m_router.resetScriptedReplies();
    reset();
    // A POLL as the first statement is performed before the first poll.
    m_processor.step();
    // Actions queued by that first step take effect here, before any pass works the link.
    runScheduledActions();
    platform::sleepMs(1);
}

bool ScriptCommsDriver::keepRunning()
{
    // Either the driver's own flag from requestStop or Active's stop event ends the run.
    return !m_stopRequested.load() && !stopRequested(0);
}

bool ScriptCommsDriver::runPass()
{
    // After RUNSCRIPT the router, processor and link are left alone; the pass sleeps 1 ms and
    // rechecks the stop conditions.
    if (m_runScriptPending.load()) {
        platform::sleepMs(1);
    } else {
        // The router goes first, then the processor steps on what it saw, then the driver does its
        // link step.
        m_router.process();
        m_processor.step();
        poll();
        throttle();
    }
    return keepRunning();
}

void ScriptCommsDriver::endRun()
{
    m_processor.reset();
    m_router.resetTimeouts();
    m_router.resetScriptedReplies();
}

void ScriptCommsDriver::throttle()
{
    // E.g. with a 10 ms period and 1 ms pause, a pass 12 ms after the last restart sleeps 1 ms,
    // then restarts the timer, so the sleep does not count toward the next period.
    if (m_throttleTimer.elapsedMilliseconds() < static_cast<std::uint64_t>(m_runPeriod))
        return;
    platform::sleepMs(static_cast<std::uint32_t>(m_runPause));
    m_throttleTimer.start();
}

bool ScriptCommsDriver::isBusy()
{
    // The processor waits while either holds; the check clears when its frame arrives through
    // checkArmedFrame or at reset.
    return m_checkArmed || !m_actionQueue.empty();
}

void ScriptCommsDriver::reset()
{
    // Called from beginRun, so a stop requested before the run began is cleared here.
    disarmCheck();
    m_stopRequested.store(false);
    m_runScriptPending.store(false);
    m_actionQueue.clear();
    m_pendingFrames.clear();
    if (m_linkStatistics)
        m_linkStatistics->reset();
    m_throttleTimer.start();
}

void ScriptCommsDriver::queueOutgoingFrame(std::uint8_t, const ByteSequence& frame)
{
    // Empty frames never enter the queue, so takePendingFrame never hands one out.
    if (!frame.empty())
        m_pendingFrames.push_back(frame);
}

void ScriptCommsDriver::armCheck(std::uint8_t address, const CheckSequence& sequence)
{
    // A new arm replaces any check still armed; one address and one sequence are held.
    m_checkArmed = true;
    m_checkAddress = address;
    m_checkSequence = sequence;
}

void ScriptCommsDriver::disarmCheck()
{
    m_checkArmed = false;
    m_checkAddress = 0;
    m_checkSequence.clear();
}

void ScriptCommsDriver::checkArmedFrame(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    // No check armed, no readable address, or another address: the frame passes without effect.
    if (!m_checkArmed || !frame.getAddress(address) || address != m_checkAddress)
        return;
    // The processor gets the expected bytes before the check is cleared.
    const CheckSequence sequence = m_checkSequence;
    disarmCheck();
    m_processor.checkReceivedFrame(frame, sequence);
}

void ScriptCommsDriver::requestStop()
{
    // Only sets the flag; the loop sees it at the end of its current pass.
    m_stopRequested.store(true);
}

void ScriptCommsDriver::setRunScriptPending()
{
    m_runScriptPending.store(true);
}

void ScriptCommsDriver::queueAction(const ScheduledAction& action)
{
    m_actionQueue.push_back(action);
}

void ScriptCommsDriver::runScheduledActions()
{
    // Each takeAction re-reads the queue, so actions queued while another is performed are taken
    // in the same call.
    ScheduledAction action;
    while (takeAction(action))
        perform(action);
}

bool ScriptCommsDriver::takeAction(ScheduledAction& action)
{
    if (m_actionQueue.empty())
        return false;
    // Copied out before the pop, so the action outlives its queue slot.
    action = m_actionQueue.front();
    m_actionQueue.pop_front();
    return true;
}

bool ScriptCommsDriver::takePendingFrame(ByteSequence& frame)
{
    if (m_pendingFrames.empty())
        return false;
    frame = m_pendingFrames.front();
    m_pendingFrames.pop_front();
    return true;
}

void ScriptCommsDriver::scheduleAddOutstation(std::uint8_t address)
{
    // The address widens into argument 0.
    queueAction(ScheduledAction(ScriptCommsDriver::kAddOutstation, address));
}

void ScriptCommsDriver::scheduleAddTransponder(std::uint8_t address)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kAddTransponder, address));
}

void ScriptCommsDriver::scheduleAddIpOutstation(std::uint8_t address, const std::string& endpoint)
{
    // The endpoint travels as the action's text.
    queueAction(ScheduledAction(ScriptCommsDriver::kAddIpOutstation, address, endpoint));
}

void ScriptCommsDriver::scheduleAddIpLcc(std::uint8_t address, const std::string& endpoint,
                                         std::int32_t interfaceNumber)
{
    // The interface number goes to the four-argument form, which stores it apart from the
    // arguments.
    queueAction(ScheduledAction(ScriptCommsDriver::kAddIpLcc, address, endpoint, interfaceNumber));
}

void ScriptCommsDriver::scheduleAddIpInstation(std::uint8_t address, const std::string& endpoint,
                                               std::int32_t interfaceNumber)
{
    queueAction(
        ScheduledAction(ScriptCommsDriver::kAddIpInstation, address, endpoint, interfaceNumber));
}

void ScriptCommsDriver::scheduleConnect(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kConnect, address, endpoint));
}

void ScriptCommsDriver::scheduleDisconnect(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kDisconnect, address, endpoint));
}

void ScriptCommsDriver::schedulePollCount(std::int32_t count)
{
    // The count travels as argument 0.
    queueAction(ScheduledAction(ScriptCommsDriver::kPollCount, count));
}

void ScriptCommsDriver::schedulePollDelay(std::int32_t milliseconds)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kPollDelay, milliseconds));
}

void ScriptCommsDriver::scheduleRemoveStation(std::uint8_t address)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kRemoveStation, address));
}

void ScriptCommsDriver::scheduleRemoveAll()
{
    // Codes with no argument still pass 0 as argument 0.
    queueAction(ScheduledAction(ScriptCommsDriver::kRemoveAll, 0));
}

void ScriptCommsDriver::scheduleRemoveIpStation(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kRemoveIpStation, address, endpoint));
}

void ScriptCommsDriver::scheduleRemoveIpLcc(std::uint8_t address, const std::string& endpoint)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kRemoveIpLcc, address, endpoint));
}

void ScriptCommsDriver::scheduleResumePolling()
{
    queueAction(ScheduledAction(ScriptCommsDriver::kResumePolling, 0));
}

void ScriptCommsDriver::scheduleSuspendPolling()
{
    queueAction(ScheduledAction(ScriptCommsDriver::kSuspendPolling, 0));
}

void ScriptCommsDriver::schedulePollPause(std::int32_t milliseconds)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kPollPause, milliseconds));
}
