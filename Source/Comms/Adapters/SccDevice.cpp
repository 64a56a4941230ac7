/*
 * Holds what every adapter shares: the adapter-kind names, the port-in-use note behind its own
 * mutex, defaults for optional operations, and one path for reporting failures. A failure is
 * described in a Failure whose setKind fills its trace text, record type, title and alert
 * category. reportFailure then writes the trace line, the event record, an alert linked to that
 * record's number, and the statistics selected by the count bits. The replay helpers take the next
 * frame from the replay source, after the pacing delay when it applies, and report its status,
 * FRMR and broadcast effects; the tracked variant also counts the frame by direction.
 */
#include "Comms/Adapters/SccDevice.h"

#include "Comms/Adapters/ReplayDirectionTracker.h"
#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogType.h"
#include "Logger/Logger.h"
#include "Utility/TextHelpers.h"
#include "Utility/Timer.h"

// Only the three hardware kinds have names; SccDeviceNone, the unused 1 and any other value give
// "None".
std::string sccDeviceTypeName(std::int32_t type)
{
    switch (type) {
    case SccDeviceHD717:
        return "Elan HD717 PCMCIA";
    case SccDeviceSL3612:
        return "Sealevel SL3612 PCMCIA";
    case SccDeviceMicroGate:
        return "MicroGate SyncLink USB";
    default:
        return "None";
    }
}

std::string SccDevice::portInUse() const
{
    // Returns a copy taken under the lock, so a reader never sees the string while setPortInUse is
    // replacing it.
    std::lock_guard<std::mutex> hold(m_portInUseMutex);
    return m_portInUse;
}

void SccDevice::setPortInUse(std::string port)
{
    std::lock_guard<std::mutex> hold(m_portInUseMutex);
    // The caller's string was taken by value and is moved in under the lock.
    m_portInUse = std::move(port);
}

SccDevice::SccDevice(Services& services)
    : m_services(services),
      m_trace(&services.trace),
      m_replaySource(&services.replaySource),
      m_alerts(&services.alerts),
      m_eventLog(&services.eventLog),
      m_statistics(&services.statistics)
{
}

SccDevice::~SccDevice() = default;

// The defaults for adapters that do not override them: closed, no error code, and no link modes.
bool SccDevice::isOpen()
{
    return false;
}

std::uint32_t SccDevice::takeLastError()
{
    return 0;
}

bool SccDevice::setLinkMode(LinkProfile)
{
    return false;
}

std::int32_t SccDevice::getDeviceType()
{
    return m_deviceType;
}

// The event log's record number is handed to the alert so the two are linked. Each count bit is
// tested on its own, so one report can count several statistics: counts = CountTxFailure |
// CountLinkError adds one to both totals for the address.
std::uint64_t SccDevice::reportFailure(const Failure& failure)
{
    if (!failure.traceText.empty()) {
        m_trace->logBytes(failure.traceText, failure.traceBytes);
    }
    const std::uint64_t sequence =
        m_eventLog->log(failure.logType, failure.summary, failure.detail, failure.timestamp);
    m_alerts->addAlert(failure.timestamp, failure.summary, failure.detail, failure.alertCategory,
                       sequence);

    CommsStatistics& stats = *m_statistics;
    const std::uint8_t a = failure.address;
    if (failure.counts & CountLinkError) {
        stats.countError(a);
    }
    if (failure.counts & CountTxFailure) {
        stats.countTxFailure(a);
    }
    if (failure.counts & CountTxError) {
        stats.countTxError(a);
    }
    if (failure.counts & CountRxFailure) {
        stats.countRxFailure(a);
    }
    if (failure.counts & CountRxTimeout) {
        stats.countRxTimeout(a);
    }
    if (failure.counts & CountFramingError) {
        stats.countFramingError(a);
    }
    if (failure.counts & CountReplyFailure) {
        stats.countReplyFailure(a);
    }
    return sequence;
}

// The switch has no default, so a kind outside the five leaves the text fields as they were.
// counts is assigned in every case and replaces any earlier bits.
void SccDevice::Failure::setKind(FailureKind kind, unsigned failureCounts)
{
    switch (kind) {
    case FailureKind::TxFailure:
        traceText = "TX; FAILED; FRAME=";
        logType = LogType::TxFailure;
        summary = "TX FAILURE";
        alertCategory = AlertCategory::TransmitFailure;
        break;
    case FailureKind::TxError:
        // Cleared so that reportFailure writes no trace line; reportTxError writes its own line,
        // which shows both frames.
        traceText.clear();
        logType = LogType::TxError;
        summary = "TX ERROR";
        alertCategory = AlertCategory::TransmitError;
        break;
    case FailureKind::RxFailure:
        traceText = "RX; FAILED; FRAME=";
        logType = LogType::RxFailure;
        summary = "RX FAILURE";
        alertCategory = AlertCategory::ReceiveFailure;
        break;
    case FailureKind::RxTimeout:
        traceText = "RX; TIMEOUT; FRAME=";
        logType = LogType::RxTimeout;
        summary = "RX TIMEOUT";
        alertCategory = AlertCategory::ReceiveTimeout;
        break;
    case FailureKind::InvalidFrame:
        traceText = "RX; INVALID; FRAME=";
        logType = LogType::InvalidFrame;
        summary = "INVALID FRAME";
        alertCategory = AlertCategory::InvalidFrame;
        break;
    }
    counts = failureCounts;
}

void SccDevice::reportTxError(const SDLCFrame& frame, const ByteSequence& readBack,
                              std::uint8_t address, const PrecisionTimestamp& timestamp)
{
    // Written before the report, because the TxError kind carries no trace text.
    m_trace->logText("TX; ERROR; FRAME=" + bytesToHex(frame.getBytes(true)) +
                     "; CHECK FRAME=" + bytesToHex(readBack) + ";");
    Failure failure;
    failure.setKind(FailureKind::TxError, CountTxError);
    failure.detail = frame.describe(true);
    failure.timestamp = timestamp;
    failure.address = address;
    reportFailure(failure);
}

std::uint64_t SccDevice::reportFrameReject(const SDLCFrame& frame,
                                           const PrecisionTimestamp& timestamp,
                                           bool linkAlertToRecord)
{
    const std::string detail = frame.describe(true);
    const std::uint64_t sequence =
        m_eventLog->log(LogType::FrameReject, "FRAME REJECT", detail, timestamp);
    // With linkAlertToRecord false the alert gets 0 as its record number and stays unlinked; the
    // event record is written either way.
    m_alerts->addAlert(timestamp, "FRAME REJECT", detail, AlertCategory::FrameReject,
                       linkAlertToRecord ? sequence : 0);
    return sequence;
}

bool SccDevice::takeReplayFrame(SDLCFrame& frame, bool noDelay, bool paced, std::int32_t delayMs)
{
    // All three conditions must hold. A delay of 0 or less never waits, so a negative setting
    // never reaches the unsigned cast.
    if (paced && !noDelay && delayMs > 0) {
        preciseDelay(static_cast<std::uint32_t>(delayMs));
    }
    return m_replaySource->nextFrame(frame);
}

bool SccDevice::reportReplayedFrame(const SDLCFrame& frame, bool linkFrameRejectToRecord)
{
    FrameStatus status = FrameStatus::Ok;
    // A true result from getStatus counts as a failure; the status value itself is not used here.
    const bool failed = frame.getStatus(status);
    if (failed) {
        AlertCategory category = AlertCategory::None;
        const std::string text = frame.statusText(category);
        const std::string detail = frame.describe(true);
        const std::uint64_t sequence =
            m_eventLog->log(frame.statusEventType(), text, detail, frame.getTimestamp());
        m_alerts->addAlert(frame.getTimestamp(), text, detail, category, sequence);
    }
    // An FRMR is reported whether or not its status failed, so a failed FRMR gives both a status
    // alert and a frame-reject alert.
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, frame.getTimestamp(), linkFrameRejectToRecord);
    }
    std::uint8_t address = 0;
    // A broadcast (255) resets the polled address to 0, which keeps that address from ever being
    // 255.
    if (frame.getAddress(address) && address == 255) {
        setLastPolledAddress(0);
    }
    return !failed;
}

bool SccDevice::reportTrackedReplayFrame(const SDLCFrame& frame, ReplayDirectionTracker& tracker)
{
    // Frame rejects are always linked to their record on this path.
    const bool good = reportReplayedFrame(frame, true);
    const std::uint8_t address = ReplayDirectionTracker::addressByte(frame);
    if (!good) {
        statistics().countError(address);
    }
    // Only a good frame with a non-broadcast address is passed to the tracker as counted; a bad
    // frame has already been counted as an error above.
    const bool counted = good && address != 255;
    switch (tracker.account(frame, counted, statistics())) {
    case ReplayDirectionTracker::PolledAddress::Set:
        setLastPolledAddress(address);
        break;
    case ReplayDirectionTracker::PolledAddress::Clear:
        setLastPolledAddress(0);
        break;
    case ReplayDirectionTracker::PolledAddress::Keep:
        break;
    }
    return good;
}
