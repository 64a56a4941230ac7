/*
 * Drives a Microgate synchronous serial port through mgsl::SerialApi as an SccDevice. setLinkMode
 * and setBaudRate only record Settings under m_lock. startPort applies those Settings when reopen
 * restarts the port, or when applyPendingRate does so before the next transmit or snoop after a
 * rate change. When the echo filter is on, transmit records its bytes as an expected echo;
 * receiveStep keeps one receive request outstanding across calls through m_receiveState, and
 * processFrame drops frames that match those echoes. In replay mode snoop takes recorded frames,
 * and accountReplayedFrame rebuilds per-station statistics from their directions.
 */
#include "Comms/Adapters/MicroGateSccDevice.h"

#include <cstring>

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "MultiThread/Lock.h"
#include "Platform/Clock.h"

namespace {

using namespace mgsl;

// The most bytes one receive request holds. Every reader of request.data clamps the reported
// length to this value.
constexpr std::uint32_t kDataCapacity = 4096;
// Bits in the serial-signals byte that setLinkMode sets or clears according to a profile's Signals
// value.
constexpr std::uint8_t kRts = 0x20;
constexpr std::uint8_t kDtr = 0x80;

// How a profile changes the stored signal byte. Keep leaves whatever earlier profiles set, so the
// result depends on the order of setLinkMode calls.
enum class Signals {
    Keep,
    ClearRts,
    SetRtsDtr,
    SetDtr
};

// One row per link profile number. setLinkMode copies each field into Settings, except signals,
// which is applied to the current signal byte.
struct Profile {
    std::uint16_t clockFlags;
    std::uint8_t optionTwenty;
    std::uint32_t interface;
    Signals signals;
    std::uint32_t idle;
    std::uint8_t encoding;
    bool addressCheck;
    bool echoFilter;
    bool rxTimeoutsNotReported;
    std::uint8_t preamble;
};

// The fifteen link profiles, by number.
constexpr Profile kProfiles[15] = {
    {0x0000, 0, 1, Signals::ClearRts, 0, 0, false, false, true, 1},
    {0x0A00, 1, 1, Signals::SetRtsDtr, 0, 0, false, false, true, 1},
    {0x0180, 0, 1, Signals::SetDtr, 0, 3, true, false, false, 2},
    {0x0A80, 1, 1, Signals::Keep, 0, 3, true, false, false, 1},
    {0x0980, 0, 1, Signals::Keep, 0, 3, true, false, false, 1},
    {0x0180, 0, 1, Signals::Keep, 0, 3, true, false, false, 1},
    {0x0A00, 1, 1, Signals::SetRtsDtr, 6, 3, true, false, false, 1},
    {0x0180, 0, 1, Signals::Keep, 6, 3, true, false, false, 1},
    {0x0580, 0, 1, Signals::Keep, 6, 3, true, false, false, 1},
    {0x0A80, 1, 1, Signals::Keep, 6, 3, true, false, false, 1},
    {0x0580, 0, 3, Signals::Keep, 6, 3, true, true, false, 1},
    {0x0980, 0, 3, Signals::Keep, 6, 3, true, true, false, 1},
    {0x0980, 0, 3, Signals::Keep, 6, 3, true, true, false, 1},
    {0x0580, 0, 3, Signals::Keep, 6, 3, true, true, false, 1},
    {0x0980, 0, 3, Signals::Keep, 6, 3, true, true, false, 1},
};

// Little-endian stores into the parameter record: for example, 0x1234 is written as 0x34 and then
// 0x12.
void putU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Empty sequences compare equal without passing their data pointers to memcmp.
bool sameBytes(const ByteSequence& a, const ByteSequence& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

// Zeroes the receive and transmit counts and the per-address error counts for addresses 0 to 254,
// records the resting profile, and opens the port once. The handle is kept: the first reopen
// closes it through stopPort before startPort opens the port again.
MicroGateSccDevice::MicroGateSccDevice(Services& services, std::shared_ptr<mgsl::SerialApi> api,
                                       std::int32_t baud, std::uint32_t port)
    : SccDevice(services),
      m_api(std::move(api)),
      m_port(port)
{
    m_deviceType = SccDeviceMicroGate;
    m_settings.baud = baud;
    m_lastDirection.fill(FrameDirection::None);
    CommsStatistics& stats = statistics();
    stats.setRxCount(0);
    stats.setTxCount(0);
    for (int address = 0; address <= 254; ++address) {
        stats.setArrayCount(CommsStatistics::Errors, address, 0);
    }
    stats.setPaused(false);
    // The current profile is the resting one, and so are the line settings the first reopen
    // applies: a port opened before any mode chose a profile hears the two-wire line with its
    // echo filter on, as it does after a mode has ended.
    setLinkMode(kRestingLinkProfile);
    const std::uint32_t opened = m_api->MgslOpen(m_port, &m_handle);
    m_open.store(opened == kSuccess);
    // A zero m_handle tells the destructor there is nothing to stop.
    if (!m_open.load()) {
        m_handle = 0;
    }
    // Every open result goes through notePortRefusal, so a successful open clears any earlier
    // refusal.
    notePortRefusal(opened);
}

MicroGateSccDevice::~MicroGateSccDevice()
{
    // Stopping under m_lock keeps the destructor from tearing the port down in the middle of
    // another locked call.
    Lock hold(m_lock);
    if (m_handle != 0) {
        stopPort();
    }
}

// Uses two calls: the first asks only for the count, the second fills count entries of
// kPortEntryBytes. Each port number is the first four bytes of an entry, little-endian (03 00 00
// 00 gives port 3). The loop is bounded by both counts, so a shorter second listing yields only
// its own entries. Any failure, or a count of zero, yields an empty list.
std::vector<std::uint32_t> MicroGateSccDevice::enumeratePorts(mgsl::SerialApi& api)
{
    std::uint32_t count = 0;
    if (api.MgslEnumeratePorts(nullptr, 0, &count) != kSuccess || count == 0) {
        return {};
    }
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * kPortEntryBytes);
    std::uint32_t listed = 0;
    if (api.MgslEnumeratePorts(entries.data(), static_cast<std::uint32_t>(entries.size()),
                               &listed) != kSuccess) {
        return {};
    }
    std::vector<std::uint32_t> ports;
    for (std::uint32_t i = 0; i < count && i < listed; ++i) {
        const std::uint8_t* entry = entries.data() + i * kPortEntryBytes;
        ports.push_back(
            static_cast<std::uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16 | entry[3] << 24));
    }
    return ports;
}

// Returns a copy taken under m_lock, so the caller sees one consistent set of settings.
MicroGateSccDevice::Settings MicroGateSccDevice::settings()
{
    Lock hold(m_lock);
    return m_settings;
}

bool MicroGateSccDevice::isReady()
{
    Lock hold(m_lock);
    return m_ready;
}

void MicroGateSccDevice::setWaits(std::uint32_t receiveMs, std::uint32_t transmitMs)
{
    Lock hold(m_lock);
    m_settings.receiveWaitMs = receiveMs;
    m_settings.transmitWaitMs = transmitMs;
}

std::size_t MicroGateSccDevice::pendingEchoes()
{
    Lock hold(m_lock);
    return m_echoes.size();
}

bool MicroGateSccDevice::isEchoPending()
{
    Lock hold(m_lock);
    return !m_echoes.empty();
}

// Opens the port and applies Settings in a fixed order: options, the patched parameter record,
// idle mode, signals, and then transmitter and receiver. Each step runs only if every earlier one
// succeeded, and m_open and m_ready report whether the whole chain did. Callers hold m_lock and
// call stopPort first, and a new receive request replaces the old one.
void MicroGateSccDevice::startPort()
{
    m_receiveEvent.reset();
    m_transmitEvent.reset();
    m_request = std::make_unique<ReceiveRequest>();

    const Settings& s = m_settings;
    const std::uint32_t opened = m_api->MgslOpen(m_port, &m_handle);
    notePortRefusal(opened);
    bool ok = opened == kSuccess;
    if (!ok) {
        m_handle = 0;
    }
    ok = ok && m_api->MgslSetOption(m_handle, kOptionTwenty, s.optionTwenty) == kSuccess;
    ok = ok && m_api->MgslSetOption(m_handle, kOptionInterface, s.interface) == kSuccess;
    // The record starts as the port reports it, so every field not patched below keeps the port's
    // own value.
    std::uint8_t record[kParamsBytes] = {};
    ok = ok && m_api->MgslGetParams(m_handle, record) == kSuccess;
    if (ok) {
        putU32(record + kParamMode, 2);
        record[kParamLoopback] = 0;
        putU16(record + kParamFlags, s.clockFlags);
        record[kParamEncoding] = s.encoding;
        putU32(record + kParamRate, static_cast<std::uint32_t>(s.baud));
        record[kParamAddressFilter] = 0xFF;
        putU16(record + kParamCrcType, 1);
        record[kParamPreambleLength] = s.preambleLength;
        record[kParamPreamble] = 2;
    }
    ok = ok && m_api->MgslSetParams(m_handle, record) == kSuccess;
    ok = ok && m_api->MgslSetIdleMode(m_handle, s.idleMode) == kSuccess;
    ok = ok && m_api->MgslSetSerialSignals(m_handle, s.serialSignals) == kSuccess;
    ok = ok && m_api->MgslEnableTransmitter(m_handle, 1) == kSuccess;
    ok = ok && m_api->MgslEnableReceiver(m_handle, 1) == kSuccess;
    m_open.store(ok);
    m_ready = ok;
}

// A port in use is refused with no cause. A device error is refused only when the API reports a
// line problem for that port. Any other result, including success, clears the refusal.
void MicroGateSccDevice::notePortRefusal(std::uint32_t openResult)
{
    const std::string port =
        sccDeviceTypeName(SccDeviceMicroGate) + " port " + std::to_string(m_port);
    if (openResult == kPortInUse) {
        setPortRefusal({port, {}});
        return;
    }
    std::string cause = openResult == kDeviceError ? m_api->lineProblem(m_port) : std::string();
    setPortRefusal(cause.empty() ? PortRefusal{} : PortRefusal{port, std::move(cause)});
}

void MicroGateSccDevice::stopPort()
{
    // A request still pending would be written into after it is freed: end it first, then close
    // the port, and only then let the request go.
    m_api->MgslCancelReceive(m_handle);
    // Receive state, echoes and replay accounting are cleared so that the next startPort starts
    // fresh. m_handle 0 afterwards marks the port as stopped.
    m_lastError = 0;
    resetReplayAccounting();
    m_receiveState = 0;
    m_receivedBytes.clear();
    m_echoes.clear();
    m_api->MgslEnableReceiver(m_handle, 0);
    m_api->MgslEnableTransmitter(m_handle, 0);
    m_api->MgslSetOption(m_handle, kOptionInterface, kInterfaceOff);
    m_ready = false;
    m_api->MgslClose(m_handle);
    m_handle = 0;
    m_request.reset();
}

void MicroGateSccDevice::reopen(LinkProfile)
{
    Lock hold(m_lock);
    stopPort();
    startPort();
}

void MicroGateSccDevice::close()
{
    Lock hold(m_lock);
    stopPort();
}

// Any value is accepted and only recorded. The port is restarted with the new rate on the next
// transmit or snoop, through applyPendingRate; receive does not apply it.
bool MicroGateSccDevice::setBaudRate(std::int32_t baud)
{
    Lock hold(m_lock);
    m_settings.baud = baud;
    m_rateChanged = true;
    return true;
}

// The profile number is stored even when it is out of range. In that case no other setting changes
// and the call still returns true. The new settings take effect only at the next startPort.
bool MicroGateSccDevice::setLinkMode(LinkProfile profile)
{
    Lock hold(m_lock);
    m_settings.profile = profile;
    if (profile < 0 || profile > 14) {
        return true;
    }
    const Profile& p = kProfiles[profile];
    Settings& s = m_settings;
    s.clockFlags = p.clockFlags;
    s.optionTwenty = p.optionTwenty;
    s.interface = p.interface;
    switch (p.signals) {
    case Signals::Keep:
        break;
    case Signals::ClearRts:
        s.serialSignals = static_cast<std::uint8_t>(s.serialSignals & ~kRts);
        break;
    case Signals::SetRtsDtr:
        s.serialSignals = static_cast<std::uint8_t>(s.serialSignals | kRts | kDtr);
        break;
    case Signals::SetDtr:
        s.serialSignals = static_cast<std::uint8_t>(s.serialSignals | kDtr);
        break;
    }
    s.idleMode = p.idle;
    s.encoding = p.encoding;
    s.addressCheck = p.addressCheck;
    s.echoFilter = p.echoFilter;
    s.rxTimeoutsNotReported = p.rxTimeoutsNotReported;
    s.preambleLength = p.preamble;
    return true;
}

void MicroGateSccDevice::setStatisticsPaused(bool paused)
{
    statistics().setPaused(paused);
}

bool MicroGateSccDevice::isReplayFinished()
{
    return m_replayMode.load() && replaySource().atEnd();
}

// Restarts the port with the new rate and then chooses the transmit wait by rate. Rates other than
// 2400, 4800 and 9600 keep the previous wait. Callers hold m_lock.
void MicroGateSccDevice::applyPendingRate()
{
    if (!m_rateChanged) {
        return;
    }
    stopPort();
    startPort();
    m_rateChanged = false;
    if (m_settings.baud == 2400) {
        m_settings.transmitWaitMs = kSlowTransmitWaitMs;
    } else if (m_settings.baud == 4800 || m_settings.baud == 9600) {
        m_settings.transmitWaitMs = kTransmitWaitMs;
    }
}

bool MicroGateSccDevice::transmit(const SDLCFrame& frame)
{
    Lock hold(m_lock);
    if (!m_ready) {
        return false;
    }
    // m_ready is checked again because the restart in applyPendingRate can fail.
    applyPendingRate();
    if (!m_ready) {
        return false;
    }
    m_transmitEvent.reset();
    // Clearing the polled address means a failed transmission leaves no station waiting for a
    // reply. noteTransmission sets it again on success.
    setLastPolledAddress(0);
    // Kept in a member so that the failure reports and the echo expected from a still-pending
    // transmission use these same bytes.
    m_transmittedBytes = frame.getBytes(false);
    const std::uint32_t result = m_api->MgslTransmit(
        m_handle, m_transmittedBytes.data(), static_cast<std::uint32_t>(m_transmittedBytes.size()),
        0, &m_transmitOverlapped);
    if (result == kSuccess) {
        noteTransmission(frame, m_transmittedBytes);
        return true;
    }
    // A busy port has its transmission cancelled and returns false without a failure report.
    if (result == kBusy) {
        m_api->MgslCancelTransmit(m_handle);
        return false;
    }
    if (result == kPending) {
        if (m_transmitEvent.wait(m_settings.transmitWaitMs) == platform::WaitResult::Signalled) {
            noteTransmission(frame, m_transmittedBytes);
            return true;
        }
        m_api->MgslCancelTransmit(m_handle);
        // The wait may be over only because this thread was held up: the transmit's own
        // outcome, which the cancel brings, says whether the frame went out after all.
        m_transmitEvent.wait(m_settings.transmitWaitMs);
        const std::uint32_t outcome = m_transmitOverlapped.status.load();
        if (outcome == kSuccess) {
            noteTransmission(frame, m_transmittedBytes);
            return true;
        }
        // A timeout is reported even when the transmission is still under way and may yet
        // complete.
        reportTransmitFailure("TX; TIMEOUT; FRAME=", "TX TIMEOUT", frame);
        if (outcome == kPending) {
            // Still under way: the frame may yet go out, and its echo come back.
            expectEcho(m_transmittedBytes);
        }
        return false;
    }
    reportTransmitFailure("TX; FAILURE; FRAME=", "TX FAILURE", frame);
    return false;
}

void MicroGateSccDevice::noteTransmission(const SDLCFrame& frame, const ByteSequence& bytes)
{
    trace().logTransmitted(frame);
    std::uint8_t address = 0;
    frame.getAddress(address);
    statistics().countTransmitted(address);
    // Broadcast address 255 is counted but never becomes the polled address and does not signal
    // activity.
    if (address != 255) {
        setLastPolledAddress(address);
        statistics().signalTransmit();
    }
    expectEcho(bytes);
}

void MicroGateSccDevice::expectEcho(const ByteSequence& bytes)
{
    // Echoes are kept only when the profile's echo filter is on. When kMaxPendingEchoes are
    // already waiting, the oldest is dropped to make room.
    if (!m_settings.echoFilter) {
        return;
    }
    if (m_echoes.size() >= kMaxPendingEchoes) {
        m_echoes.pop_front();
    }
    m_echoes.push_back(Echo{bytes, platform::tickCount()});
}

bool MicroGateSccDevice::takeEcho(const ByteSequence& bytes)
{
    // Echoes come back in the order the frames went: one that matches a later frame means the
    // echoes of those before it were lost on the line.
    for (auto it = m_echoes.begin(); it != m_echoes.end(); ++it) {
        // For example, with echoes A, B and C pending and B arriving, A and B are removed and C
        // stays.
        if (sameBytes(bytes, it->bytes)) {
            m_echoes.erase(m_echoes.begin(), it + 1);
            return true;
        }
    }
    return false;
}

void MicroGateSccDevice::forgetLostEchoes()
{
    // Called when the receiver has found nothing waiting: everything that reached the port has
    // been read. An echo is back as its frame ends, so one sent longer ago than a frame may take
    // to go out is not coming. A late reader (a stalled thread) finds its echoes still waiting
    // and never gets here before it has read them.
    const std::uint32_t now = platform::tickCount();
    // Unsigned subtraction keeps the age correct when the tick counter wraps around.
    while (!m_echoes.empty() && now - m_echoes.front().sentAtMs > m_settings.transmitWaitMs) {
        m_echoes.pop_front();
    }
}

void MicroGateSccDevice::reportTransmitFailure(const char* traceText, const char* summary,
                                               const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    Failure failure;
    failure.traceText = traceText;
    failure.traceBytes = m_transmittedBytes;
    failure.logType = LogType::TxFailure;
    failure.summary = summary;
    failure.detail = frame.describe(true);
    failure.alertCategory = AlertCategory::TransmitFailure;
    failure.counts = CountTxFailure;
    failure.address = address;
    reportFailure(failure);
}

bool MicroGateSccDevice::receive(SDLCFrame& frame)
{
    Lock hold(m_lock);
    // receive never applies a pending rate change and never looks at the replay source; only snoop
    // does.
    return receiveStep(frame, false);
}

bool MicroGateSccDevice::snoop(SDLCFrame& frame, bool noDelay)
{
    // Replay frames are taken without m_lock and counted by accountReplayedFrame. Live reception
    // takes the lock and applies any pending rate first.
    if (m_replayMode.load() &&
        takeReplayFrame(frame, noDelay, m_replayPaced.load(), m_replayDelay.load())) {
        const bool good = reportReplayedFrame(frame, true);
        accountReplayedFrame(frame);
        return good;
    }
    Lock hold(m_lock);
    applyPendingRate();
    return receiveStep(frame, true);
}

// m_receiveState 0 means no request is outstanding, and 1 means a request was issued and is still
// pending. For example, the first call issues a request, sees it pending and returns false at
// once; the next call waits up to receiveWaitMs for it. The loop runs at most kMaxPendingEchoes +
// 1 times.
bool MicroGateSccDevice::receiveStep(SDLCFrame& frame, bool monitor)
{
    if (!m_ready) {
        return false;
    }
    ReceiveRequest& request = *m_request;
    // Frames already at the port are taken in this one call, echoes passed over, so that the
    // reply behind its command's echo comes with the first look, however late that look is (a
    // thread held back on a busy machine). At most one wait per call.
    for (std::size_t echoes = 0; echoes <= kMaxPendingEchoes; ++echoes) {
        if (m_receiveState == 0) {
            m_api->MgslEnableReceiver(m_handle, 1);
            request.dataLength = kDataCapacity;
            m_receiveEvent.reset();
            const std::uint32_t result =
                m_api->MgslReceive(m_handle, &request, &m_receiveOverlapped);
            // A pending request is left outstanding for the next call instead of being waited on
            // now. Since nothing is waiting at the port, stale echoes are dropped.
            if (result == kPending) {
                forgetLostEchoes();
                m_receiveState = 1;
                return false;
            }
            // A busy port has its receive cancelled, and a cancelled or aborted request ends
            // silently. Any other failure is reported.
            if (result != kSuccess || request.status != kRxGood) {
                if (result == kBusy) {
                    m_api->MgslCancelReceive(m_handle);
                } else if ((result == kSuccess && request.status == kRxCancelled) ||
                           request.status == kRxAborted) {
                    // Nothing to report.
                } else {
                    reportReceiveFailure(monitor);
                }
                return false;
            }
        } else if (m_receiveState == 1) {
            if (m_receiveEvent.wait(m_settings.receiveWaitMs) != platform::WaitResult::Signalled) {
                // After the cancel, a status still not cancelled means a frame completed the
                // request; it is handled below.
                m_api->MgslCancelReceive(m_handle);
                // A frame that completed the request as the wait ended is read, not dropped.
                if (request.status == kRxCancelled) {
                    forgetLostEchoes();
                    if (!monitor) {
                        reportReceiveTimeout();
                    }
                    m_receiveState = 0;
                    return false;
                }
            }
            // Reached when the wait was signalled, or when the cancel found the request already
            // completed.
            if (request.status != kRxGood) {
                if (request.status != kRxCancelled && request.status != kRxAborted) {
                    reportReceiveFailure(monitor);
                }
                m_receiveState = 0;
                return false;
            }
        }
        // Returning to state 0 makes the next iteration issue a fresh request.
        m_receiveState = 0;
        bool echo = false;
        if (processFrame(frame, monitor, echo)) {
            return true;
        }
        // Only an echo continues the loop, so one more frame is read at once. An invalid frame
        // ends the call.
        if (!echo) {
            return false;
        }
    }
    return false;
}

// Builds the frame from the request's bytes. echo is set when the bytes match a pending echo; the
// result is then false, and the frame is neither traced nor counted as received.
bool MicroGateSccDevice::processFrame(SDLCFrame& frame, bool monitor, bool& echo)
{
    const ReceiveRequest& request = *m_request;
    const std::size_t length = std::min<std::size_t>(request.dataLength, kDataCapacity);
    m_receivedBytes = ByteSequence(request.data, length);
    frame = SDLCFrame(m_receivedBytes, false);

    bool result = false;
    echo = takeEcho(m_receivedBytes);
    if (echo) {
        // The two-wire line brought back our own transmission. Any other frame, even one that
        // comes between a frame and its echo, is received as the peer's.
    } else if (frame.isInvalid()) {
        reportInvalidFrame(frame, monitor);
    } else {
        trace().logReceived(frame);
        std::uint8_t address = 0;
        frame.getAddress(address);
        // In monitor mode broadcast frames are not counted. Counted frames are charged to the last
        // polled address, not to the frame's own address.
        if (!(monitor && address == 255)) {
            statistics().signalReceive();
            statistics().countReceived(getLastPolledAddress());
        }
        result = true;
    }
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, PrecisionTimestamp());
    }
    // A good reply from another station than the one polled counts against the polled one.
    const std::uint8_t polled = getLastPolledAddress();
    std::uint8_t address = 0;
    // For example, if station 5 was polled and a good reply comes from station 7, station 5 gets
    // one error. A polled address of 0 means no poll is outstanding.
    if (!monitor && result && m_settings.addressCheck && polled != 0 && frame.getAddress(address) &&
        address != polled) {
        statistics().countError(polled);
    }
    m_receivedBytes.clear();
    return result;
}

void MicroGateSccDevice::reportReceiveTimeout()
{
    const std::uint8_t polled = getLastPolledAddress();
    // A timeout is reported only when a station was polled and the profile reports timeouts. The
    // poll is then cleared, so one missing reply is counted once.
    if (polled == 0 || m_settings.rxTimeoutsNotReported) {
        return;
    }
    Failure failure;
    failure.setKind(FailureKind::RxTimeout, CountLinkError | CountRxTimeout);
    failure.traceBytes = m_receivedBytes;
    failure.detail = SDLCFrame(m_receivedBytes, false).describe(true);
    failure.address = polled;
    reportFailure(failure);
    setLastPolledAddress(0);
    m_receivedBytes.clear();
}

void MicroGateSccDevice::reportReceiveFailure(bool monitor)
{
    const std::uint8_t polled = getLastPolledAddress();
    // Outside monitor mode, a failure with no poll outstanding is dropped. Monitor failures count
    // only as framing errors, with address 0. Non-monitor failures also add a link error to the
    // polled station and clear the poll.
    if (!monitor && polled == 0) {
        return;
    }
    // The bytes the failed request holds are what the trace line shows.
    const ReceiveRequest& request = *m_request;
    m_receivedBytes =
        ByteSequence(request.data, std::min<std::size_t>(request.dataLength, kDataCapacity));
    Failure failure;
    failure.setKind(FailureKind::RxFailure,
                    monitor ? CountFramingError : CountLinkError | CountFramingError);
    failure.traceBytes = m_receivedBytes;
    failure.detail = SDLCFrame(m_receivedBytes, false).describe(true);
    failure.address = monitor ? 0 : polled;
    reportFailure(failure);
    if (!monitor) {
        setLastPolledAddress(0);
    }
    m_receivedBytes.clear();
}

void MicroGateSccDevice::reportInvalidFrame(const SDLCFrame& frame, bool monitor)
{
    // Follows the same rules as reportReceiveFailure, but the trace shows the frame's own line
    // bytes.
    const std::uint8_t polled = getLastPolledAddress();
    if (!monitor && polled == 0) {
        return;
    }
    Failure failure;
    failure.setKind(FailureKind::InvalidFrame,
                    monitor ? CountFramingError : CountLinkError | CountFramingError);
    failure.traceBytes = frame.getBytes(true);
    failure.detail = frame.describe(true);
    failure.address = monitor ? 0 : polled;
    reportFailure(failure);
    if (!monitor) {
        setLastPolledAddress(0);
    }
}

void MicroGateSccDevice::resetReplayAccounting()
{
    // The first replayed frame with a direction decides again which side starts exchanges.
    m_awaitingFirstFrame = true;
    m_exchangesStartReceived = false;
    m_lastDirection.fill(FrameDirection::None);
}

// Uses a per-address direction history to spot unanswered exchanges. If the replay starts with a
// transmitted frame, two transmissions in a row to one station count an error; if it starts with a
// received frame, two receptions in a row do. For example, station 3 seeing Transmitted,
// Transmitted adds one error. A frame with no direction resets that station's history.
void MicroGateSccDevice::accountReplayedFrame(const SDLCFrame& frame)
{
    // A failed record is not decoded: its first byte is still the station's address.
    const ByteSequence bytes = frame.getBytes(true);
    const std::uint8_t address = bytes.empty() ? 0 : bytes[0];
    FrameStatus status = FrameStatus::Ok;
    const bool failed = frame.getStatus(status);
    // A failed record counts one error whatever its direction or type.
    if (failed) {
        statistics().countError(address);
    }
    const FrameDirection direction = frame.getDirection();
    if (direction == FrameDirection::None) {
        m_lastDirection[address] = FrameDirection::None;
        return;
    }
    if (m_awaitingFirstFrame) {
        m_awaitingFirstFrame = false;
        m_exchangesStartReceived = direction == FrameDirection::Received;
    }
    // UI frames neither take part in the direction check nor count as traffic.
    if (frame.getType() == FrameType::UI) {
        return;
    }
    if (direction == FrameDirection::Transmitted) {
        if (m_lastDirection[address] == FrameDirection::Transmitted && !m_exchangesStartReceived) {
            statistics().countError(address);  // a second command without a reply
        }
        m_lastDirection[address] = FrameDirection::Transmitted;
        // A failed or broadcast command clears the polled address instead, so later replies are
        // not charged to it.
        if (!failed && address != 255) {
            statistics().signalTransmit();
            statistics().countTransmitted(address);
            setLastPolledAddress(address);
        } else {
            setLastPolledAddress(0);
        }
        return;
    }
    if (m_lastDirection[address] == FrameDirection::Received && m_exchangesStartReceived) {
        statistics().countError(address);
    }
    m_lastDirection[address] = FrameDirection::Received;
    if (!failed) {
        statistics().signalReceive();
        statistics().countReceived(address);
    }
}
