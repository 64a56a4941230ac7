/*
 * Simulates the secondary stations of a serial link for scripts. Each call to poll() acts on the
 * poll state. Answering reads one frame, offers it to the armed check and lets the addressed
 * active station handle it. Off mode alternates between reading a frame and replying with a queued
 * response. Paused waits on a timer. Fault settings are queued as scheduled actions and applied in
 * perform(), while prepared answers go to the stations at once. Frames come from the selected
 * adapter when one is set, otherwise from the stations port.
 */
#include "Script/SlaveDriver.h"

#include "Comms/Adapters/SccDevice.h"
#include "Script/ScriptPorts.h"

namespace {

constexpr std::uint8_t kBroadcastAddress = 255;
constexpr std::int32_t kOutstationKind = 0;
constexpr std::int32_t kTransponderKind = 1;

}  // namespace

SlaveDriver::SlaveDriver(ScriptDriverHost& processor, ScriptRouterPort& router,
                         SimulatedStationsPort& stations, CommsStatistics* linkStatistics)
    : ScriptCommsDriver(processor, router, linkStatistics),
      m_stations(stations)
{
}

SlaveDriver::~SlaveDriver()
{
    stop(kStopTimeoutMs);
}

bool SlaveDriver::isBusy()
{
    // Counted answering and a pause count as busy, on top of whatever the base class reports.
    return ScriptCommsDriver::isBusy() || m_pollState == CountedAnswering || m_pollState == Paused;
}

void SlaveDriver::reset()
{
    ScriptCommsDriver::reset();
    // Off mode restarts at its read step, and answering resumes uncounted.
    m_offStep = 1;
    m_pollsRemaining = 0;
    m_pollState = Answering;
    m_pauseDuration = 0;
    // Every active station starts the run disconnected, without faults or prepared answers.
    for (std::uint32_t address = 0; address < 256; ++address) {
        const auto station = static_cast<std::uint8_t>(address);
        if (m_stations.isActive(station)) {
            m_stations.resetStation(station);
            m_stations.activateStation(station);
        }
    }
    // The adapter pointer is loaded once into a local, so a setSccDevice call from the GUI thread
    // cannot change it between the test and the call.
    if (SccDevice* adapter = m_adapter.load())
        adapter->reopen(kRunLinkProfile);
    else
        m_stations.reopenLine(kRunLinkProfile);
}

void SlaveDriver::queueOutgoingFrame(std::uint8_t address, const ByteSequence& frame)
{
    // Frames for stations that are not active are dropped.
    if (m_stations.isActive(address))
        m_stations.queueRawResponse(address, frame);
}

void SlaveDriver::handleFrame(const SDLCFrame& frame)
{
    checkArmedFrame(frame);
}

void SlaveDriver::perform(const ScheduledAction& action)
{
    // Argument 0 is the address for most codes, the count for POLL COUNT and the pause in
    // milliseconds for POLL PAUSE.
    const std::int32_t argument = action.getArgument(0);
    const auto address = static_cast<std::uint8_t>(argument);
    // The cast keeps only the low byte, so each code that takes an address tests the full value
    // first; otherwise 256 would alias station 0.
    const bool validAddress = argument >= 0 && argument <= 255;
    switch (action.getCode()) {
    case ScriptCommsDriver::kAddOutstation:
    case ScriptCommsDriver::kAddTransponder:
        if (!validAddress)
            return;
        m_stations.activate(address, action.getCode() == ScriptCommsDriver::kAddOutstation
                                         ? kOutstationKind
                                         : kTransponderKind);
        m_stations.activateStation(address);
        return;
    case ScriptCommsDriver::kPollCount:
        // A count of 0 or less falls back to Off after a single answering step.
        m_pollsRemaining = argument;
        m_pollState = CountedAnswering;
        return;
    case ScriptCommsDriver::kRemoveStation:
        if (validAddress)
            m_stations.deactivate(address);
        return;
    case ScriptCommsDriver::kRemoveAll:
        m_stations.clear();
        return;
    case ScriptCommsDriver::kResumePolling:
        m_pollState = Answering;
        return;
    case ScriptCommsDriver::kSuspendPolling:
        m_pollState = Off;
        return;
    case ScriptCommsDriver::kPollPause:
        m_pollState = Paused;
        m_pauseDuration = argument;
        // The pause is measured from when the action is performed, not from when it was queued.
        m_pauseTimer.start();
        return;
    default:
        break;
    }

    // The fault settings act on active stations only.
    if (!validAddress || !m_stations.isActive(address))
        return;
    switch (action.getCode()) {
    case ScriptCommsDriver::kIgnoreSnrm:
        // A nonzero argument 2 means ignore every SNRM; otherwise argument 1 gives how many to
        // ignore.
        if (action.getArgument(2) != 0)
            m_stations.setIgnoreAllSnrm(address);
        else
            m_stations.setIgnoreSnrmCount(address, action.getArgument(1));
        break;
    case ScriptCommsDriver::kIgnoreRr:
        m_stations.setIgnoreAllRr(address, action.getArgument(1) != 0);
        break;
    case ScriptCommsDriver::kIgnoreInfo:
        m_stations.setIgnoreInfoFrames(address, action.getArgument(1), action.getArgument(2));
        break;
    case ScriptCommsDriver::kIgnoreRatio:
        m_stations.setIgnoreEveryNthPoll(address, action.getArgument(1));
        break;
    case ScriptCommsDriver::kRetry:
        m_stations.setAnswerEveryNthFrame(address, action.getArgument(1));
        break;
    default:
        break;
    }
}

void SlaveDriver::poll()
{
    switch (m_pollState) {
    case Off:
        offStep();
        break;
    case Answering:
        answeringStep();
        break;
    case CountedAnswering:
        answeringStep();
        // The test runs after the step, so the step that answers the last counted frame also
        // switches the driver to Off.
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

bool SlaveDriver::readFrame(SDLCFrame& frame)
{
    if (SccDevice* adapter = m_adapter.load())
        return adapter->snoop(frame, false);
    return m_stations.snoopFrame(frame);
}

void SlaveDriver::offStep()
{
    // Step 1 reads a frame and keeps it. Step 0, on the next poll, answers the kept frame and
    // returns to step 1.
    if (m_offStep == 1) {
        runScheduledActions();
        SDLCFrame frame;
        if (!readFrame(frame))
            return;
        handleFrame(frame);
        std::uint8_t address = 0;
        frame.getAddress(address);
        m_lastFrameAddress = address;
        m_lastFrame = frame;
        // A broadcast frame is checked but not answered here, and the driver stays on the read
        // step.
        if (address != kBroadcastAddress)
            m_offStep = 0;
        return;
    }
    const auto address = static_cast<std::uint8_t>(m_lastFrameAddress);
    if (m_stations.isActive(address)) {
        // Answers with the response the script queued for it, if any, else stays silent.
        m_stations.sendQueuedResponse(address, m_lastFrame);
    }
    m_offStep = 1;
}

void SlaveDriver::answeringStep()
{
    SDLCFrame frame;
    if (readFrame(frame)) {
        handleFrame(frame);
        std::uint8_t address = 0;
        if (frame.getAddress(address)) {
            if (address == kBroadcastAddress) {
                // A broadcast goes to every active station 0 to 254, with the router's
                // broadcast-logged flag reset before and after the fan-out.
                m_router.resetBroadcastLogged();
                for (std::uint32_t each = 0; each < kBroadcastAddress; ++each)
                    answer(static_cast<std::uint8_t>(each), frame, false);
                m_router.resetBroadcastLogged();
            } else {
                answer(address, frame, true);
            }
        }
    }
    // Unlike off mode, the scheduled actions run after the frame is handled instead of before the
    // read.
    runScheduledActions();
}

void SlaveDriver::answer(std::uint8_t address, const SDLCFrame& frame, bool addressed)
{
    if (!m_stations.isActive(address))
        return;
    m_stations.handleFrame(address, frame);
    // Broadcasts are handed on but not counted.
    if (addressed && m_pollsRemaining > 0)
        --m_pollsRemaining;
}

void SlaveDriver::pausedStep()
{
    // Answering resumes on the first poll at or after the duration, e.g. POLL PAUSE 500 resumes
    // once 500 ms have passed.
    if (m_pauseTimer.elapsedMilliseconds() < static_cast<std::uint64_t>(m_pauseDuration))
        return;
    m_pauseTimer.stop();
    m_pollState = Answering;
}

void SlaveDriver::queueIgnoreSnrm(std::int32_t address, std::int32_t count, bool all)
{
    // The all flag travels as 0 or 1 in argument 2, so perform() can tell it apart from the count.
    queueAction(ScheduledAction(ScriptCommsDriver::kIgnoreSnrm, address, count, all ? 1 : 0));
}

void SlaveDriver::queueIgnoreRr(std::int32_t address, std::int32_t value)
{
    // Any nonzero value is stored as 1.
    queueAction(ScheduledAction(ScriptCommsDriver::kIgnoreRr, address, value != 0 ? 1 : 0, 0));
}

void SlaveDriver::queueIgnoreInfo(std::int32_t address, std::int32_t acceptCount,
                                  std::int32_t ignoreCount)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kIgnoreInfo, address, acceptCount, ignoreCount));
}

void SlaveDriver::queueIgnoreRatio(std::int32_t address, std::int32_t ratio)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kIgnoreRatio, address, ratio, 0));
}

void SlaveDriver::queueRetry(std::int32_t address, std::int32_t count)
{
    queueAction(ScheduledAction(ScriptCommsDriver::kRetry, address, count, 0));
}

void SlaveDriver::setInfoResponse(std::int32_t address, const ByteSequence& infoField)
{
    const auto station = static_cast<std::uint8_t>(address);
    // The range test keeps an address such as 256 from being taken as station 0 after the cast.
    if (address >= 0 && address <= 255 && m_stations.isActive(station))
        m_stations.queueInfoResponse(station, infoField);
}

void SlaveDriver::setFrameResponse(std::int32_t address, const ByteSequence& frameBytes)
{
    const auto station = static_cast<std::uint8_t>(address);
    if (address >= 0 && address <= 255 && m_stations.isActive(station))
        m_stations.queueFrameResponse(station, frameBytes);
}
