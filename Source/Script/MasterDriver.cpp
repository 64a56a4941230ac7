/*
 * Drives the primary side of a polled serial link for the script, one small step per poll call,
 * chosen by the poll state. Polling and counted polling give one listed station a pollOnce turn at
 * a time, wait m_pollDelay ms between turns and perform queued actions after each turn. Counted
 * polling turns Off once its count is used up. Off sends the script's pending frames one by one
 * and waits for each reply or timeout. Paused waits out the pause and then returns to Polling.
 */
#include "Script/MasterDriver.h"

#include "Script/ScriptPorts.h"

MasterDriver::MasterDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                           PollingStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics),
      m_stations(stations)
{
}

MasterDriver::~MasterDriver()
{
    stop(kStopTimeoutMs);
}

// Counted polling and a pause also count as busy, so callers see the driver busy until the count
// runs out or the pause ends.
bool MasterDriver::isBusy()
{
    return ScriptCommsDriver::isBusy() || m_pollState == CountedPolling || m_pollState == Paused;
}

void MasterDriver::reset()
{
    ScriptCommsDriver::reset();
    m_interPollTimer.reset();
    m_pollDelay = kDefaultPollDelayMs;
    m_lastFrameAddress = 0;
    m_awaitingReply = 0;
    m_currentStation = -1;
    m_pollsRemaining = 0;
    m_pollState = Polling;
    m_pauseDuration = 0;
    // Every listed station sets its link up again on its first turn of the run.
    for (std::uint32_t address = 0; address < 256; ++address) {
        if (m_stations.isPolled(static_cast<std::uint8_t>(address)))
            m_stations.resetStation(static_cast<std::uint8_t>(address));
    }
}

void MasterDriver::handleFrame(const SDLCFrame& frame)
{
    // A reply is only matched against the base's armed frame check.
    checkArmedFrame(frame);
}

void MasterDriver::perform(const ScheduledAction& action)
{
    // The first argument is an address for the station codes, a count, delay or duration for the
    // others, and is ignored for the rest.
    const std::int32_t argument = action.getArgument(0);
    const bool validAddress = argument >= 0 && argument <= 255;
    switch (action.getCode()) {
    case ScriptCommsDriver::kAddOutstation:
        if (validAddress)
            m_stations.addToPollList(static_cast<std::uint8_t>(argument), true);
        break;
    case ScriptCommsDriver::kAddTransponder:
        if (validAddress)
            m_stations.addToPollList(static_cast<std::uint8_t>(argument), false);
        break;
    case ScriptCommsDriver::kPollCount:
        // The count is given in rounds. For example, POLL COUNT 3 with getPollCount() returning 4
        // gives 12 turns, because each finished turn takes one off.
        m_pollsRemaining = argument * static_cast<std::int32_t>(m_stations.getPollCount());
        m_pollState = CountedPolling;
        break;
    case ScriptCommsDriver::kPollDelay:
        m_pollDelay = argument;
        break;
    case ScriptCommsDriver::kRemoveStation:
        if (!validAddress)
            break;
        // The turn in progress is dropped so that pollStep picks a new station instead of going on
        // with a removed one.
        if (m_currentStation == argument)
            m_currentStation = -1;
        m_stations.removeFromPollList(static_cast<std::uint8_t>(argument));
        break;
    case ScriptCommsDriver::kRemoveAll:
        m_currentStation = -1;
        m_stations.clearPollList();
        break;
    case ScriptCommsDriver::kResumePolling:
        m_pollState = Polling;
        break;
    case ScriptCommsDriver::kSuspendPolling:
        m_pollState = Off;
        break;
    case ScriptCommsDriver::kPollPause:
        m_pollState = Paused;
        m_pauseDuration = argument;
        // pausedStep measures the pause from here.
        m_pauseTimer.start();
        break;
    default:
        break;
    }
}

void MasterDriver::poll()
{
    switch (m_pollState) {
    case Off:
        offStep();
        break;
    case Polling:
        pollStep();
        break;
    case CountedPolling:
        pollStep();
        // The check comes after the step, so a count of 0 or less still gets one pollStep before
        // the state turns Off.
        if (m_pollsRemaining <= 0) {
            m_pollsRemaining = 0;
            m_pollState = Off;
        }
        break;
    case Paused:
        pausedStep();
        break;
    default:
        break;
    }
}

// Returns true while the inter-poll timer runs and fewer than m_pollDelay ms have passed. Once the
// delay is over it stops the timer, so later calls return false at once until the timer starts
// again.
bool MasterDriver::delayPending()
{
    if (!m_interPollTimer.isRunning())
        return false;
    if (m_interPollTimer.elapsedMilliseconds() < static_cast<std::uint64_t>(m_pollDelay))
        return true;
    m_interPollTimer.stop();
    return false;
}

void MasterDriver::pollStep()
{
    if (delayPending())
        return;
    std::uint8_t next = 0;
    // A new station is taken only between turns; during a turn the same address is polled again.
    if (m_currentStation < 0 && m_stations.nextStation(next))
        m_currentStation = next;
    if (m_currentStation < 0) {
        // With nothing to poll no turn ever ends: the queued actions (a POLL ADD after POLL
        // REMOVE, say) are performed here, or the script would wait for them for ever.
        runScheduledActions();
        return;
    }
    // While pollOnce returns false and the station is still listed, returning here keeps
    // m_currentStation, so the next call goes on with the same turn.
    if (!m_stations.pollOnce(static_cast<std::uint8_t>(m_currentStation), this)) {
        // A station taken out of the list by another party ends its turn.
        if (m_stations.isPolled(static_cast<std::uint8_t>(m_currentStation)))
            return;
    }
    // In plain Polling the count is 0 and stays 0.
    if (m_pollsRemaining > 0)
        --m_pollsRemaining;
    m_currentStation = -1;
    runScheduledActions();
    // The delay is counted from the end of the turn and its actions.
    m_interPollTimer.start();
}

void MasterDriver::pausedStep()
{
    // Compares the time since the pause began with the pause length; once the pause has run out,
    // polling resumes with no inter-poll delay of its own.
    if (m_pauseTimer.elapsedMilliseconds() < static_cast<std::uint64_t>(m_pauseDuration))
        return;
    m_pauseTimer.stop();
    m_pollState = Polling;
}

void MasterDriver::offStep()
{
    if (delayPending())
        return;
    // Only one frame is outstanding at a time: a new one goes out only after the previous one has
    // been answered or has timed out.
    if (m_awaitingReply == 0)
        sendNextFrame();
    else
        awaitReply();
}

void MasterDriver::sendNextFrame()
{
    ByteSequence bytes;
    // With nothing to send, the queued actions are performed so that the script can go on.
    if (!takePendingFrame(bytes)) {
        runScheduledActions();
        return;
    }
    m_lastFrameAddress = bytes[0];
    const SDLCFrame frame(bytes, false);
    if (m_lastFrameAddress == 255) {
        // A broadcast gets no reply: the next frame follows on the next call.
        m_stations.transmitFrame(255, frame);
        return;
    }
    // A frame for an address that is not polled is dropped unsent.
    const auto address = static_cast<std::uint8_t>(m_lastFrameAddress);
    if (!m_stations.isPolled(address))
        return;
    m_stations.noteSentFrame(address, frame);
    m_awaitingReply = 1;
}

void MasterDriver::awaitReply()
{
    const auto address = static_cast<std::uint8_t>(m_lastFrameAddress);
    // If the station was removed while its reply was awaited, the wait ends at once.
    if (m_stations.isPolled(address)) {
        SDLCFrame reply;
        if (m_stations.receiveFrame(address, reply)) {
            handleFrame(reply);
        } else if (m_stations.replyTimedOut(address)) {
            // Reported whether or not a check was armed.
            disarmCheck();
            m_processor.checkFrameTimeout();
        } else {
            // With neither a reply nor a timeout the driver stays waiting and checks again on the
            // next call.
            return;
        }
    }
    // The poll delay also spaces out the hand-built frames, from the end of each reply wait.
    m_interPollTimer.start();
    m_awaitingReply = 0;
    runScheduledActions();
}
