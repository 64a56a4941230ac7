/*
 * Drives an SL3612 card through a Win32 device handle. open writes the comm state and a driver
 * configuration block, both built from the line settings of the last setLinkMode and the line
 * rate. transmit writes a frame and, on the two-wire line, reads it back until it is heard.
 * receive and snoop poll the port until a wait runs out, parse what they read into frames, and
 * report failures, traces and statistics. setBaudRate only marks a change pending; transmit and
 * the live snoop apply it by closing and reopening the handle. The polled address left by a
 * confirmed transmit decides which receive failures are reported, and replayed frames are counted
 * through the replay tracker.
 */
#include "Comms/Adapters/SL3612SccDevice.h"

#include <algorithm>

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Utility/TextHelpers.h"
#include "Utility/Timer.h"

namespace win = platform::win32;

namespace {

// setReadAtOnce puts this as the read interval, with both total read time-outs at zero. receive,
// snoop and the transmit read-back use that setting, so they wait for data by repeating the read
// themselves.
constexpr win::DWORD kReadAtOnceInterval = 0xFFFFFFFEu;

// The line settings of one link profile; setLinkMode copies them into m_lineKind, m_markIdle,
// m_rtsMode and m_profileFlag.
struct Profile {
    std::int32_t lineKind;
    std::int32_t markIdle;
    std::int32_t rtsMode;
    std::int32_t flag;
};

// Codes 3 and 4 share one set of values, and every code from 10 up falls to the default: kind 2,
// mark idle, RTS mode 2. Example: profile 6 gives kind 1, mark idle, RTS mode 4 and no flag, which
// open turns into RTS enabled rather than toggled.
Profile profileValues(std::uint32_t code)
{
    switch (code) {
    case 0:
        return {0, 0, 0, 1};
    case 1:
        return {0, 0, 0, 0};
    case 2:
        return {1, 0, 3, 1};
    case 3:
    case 4:
        return {1, 0, 3, 0};
    case 5:
        return {1, 0, 2, 1};
    case 6:
        return {1, 1, 4, 0};
    case 7:
        return {1, 1, 3, 1};
    case 8:
        return {1, 1, 3, 0};
    case 9:
        return {1, 1, 2, 0};
    default:
        return {2, 1, 2, 0};
    }
}

}  // namespace

// Reads four bytes least significant first: bytes 01 02 00 00 give 0x0201, which is 513. Nothing
// checks the offset, so offset + 3 must lie inside the block.
std::uint32_t SL3612ConfigBlock::u32(std::size_t offset) const
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// The inverse of u32: setU32(48, 9600) stores 0x80, 0x25, 0x00, 0x00, because 9600 is 0x2580.
void SL3612ConfigBlock::setU32(std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The statistics are cleared first: both frame counters, and the error counts of addresses 0 to
// 254. open's result is not returned; m_openFlag records whether the port opened with the line
// settings held at construction.
SL3612SccDevice::SL3612SccDevice(Services& services, std::int32_t lineRate,
                                 const std::string& deviceName)
    : SccDevice(services),
      m_lineRate(lineRate),
      m_deviceName(deviceName)
{
    m_deviceType = SccDeviceSL3612;
    m_replayTracker.reset();
    CommsStatistics& stats = statistics();
    stats.setRxCount(0);
    stats.setTxCount(0);
    for (int address = 0; address <= 254; ++address) {
        stats.setArrayCount(CommsStatistics::Errors, address, 0);
    }
    m_rxBytes.reserve(79);
    stats.setPaused(false);
    flush();
    open();
}

SL3612SccDevice::~SL3612SccDevice()
{
    closeHandle();
}

// The arguments are discarded, so the many reportError calls record nothing. Failures that matter
// are kept in m_lastError or go through reportFailure.
void SL3612SccDevice::reportError(const std::string&, std::uint32_t) {}

// Counts a null handle, as closeHandle leaves it, and INVALID_HANDLE_VALUE, as a failed
// CreateFileA returns it, as no handle.
bool SL3612SccDevice::isHandleValid() const
{
    return m_handle != nullptr && m_handle != win::INVALID_HANDLE_VALUE;
}

// The request length is the block's own size. The whole block is read, which is the base that
// fillConfig partly overwrites.
bool SL3612SccDevice::getConfig(SL3612ConfigBlock& block)
{
    win::DWORD returned = 0;
    return win::DeviceIoControl(m_handle, win::kIoctlGetConfig, nullptr, 0, block.bytes.data(),
                                static_cast<win::DWORD>(block.bytes.size()), &returned,
                                nullptr) != win::FALSE;
}

bool SL3612SccDevice::setConfig(const SL3612ConfigBlock& block)
{
    win::DWORD returned = 0;
    return win::DeviceIoControl(m_handle, win::kIoctlSetConfig, block.bytes.data(),
                                static_cast<win::DWORD>(block.bytes.size()), nullptr, 0, &returned,
                                nullptr) != win::FALSE;
}

bool SL3612SccDevice::getCommState(win::DCB& dcb)
{
    return win::GetCommState(m_handle, &dcb) != win::FALSE;
}

bool SL3612SccDevice::setCommState(const win::DCB& dcb)
{
    return win::SetCommState(m_handle, &dcb) != win::FALSE;
}

// A line kind other than 0 or 1 is treated as kind 2. Only the listed offsets are written, and
// every other byte keeps what getConfig read, so open fills a block only after reading it.
// Example: kind 0 with the flag set writes 1, 2 and 0 at offsets 32, 36 and 40; without the flag
// it writes 3, 3 and 1.
void SL3612SccDevice::fillConfig(SL3612ConfigBlock& block) const
{
    const int kind = m_lineKind == 0 || m_lineKind == 1 ? m_lineKind : 2;
    const bool flag = m_profileFlag != 0;
    const bool mark = m_markIdle != 0;
    block.setU32(4, kind == 2 ? 7 : 2);
    block.setU32(8, 4);
    block.setU32(16, kind == 1 ? 4 : 0);
    block.setU32(20, 0);
    block.setU8(24, 8);
    block.setU8(27, 0);
    block.setU8(28, 0);
    if (kind == 0) {
        block.setU32(32, flag ? 1 : 3);
        block.setU32(36, flag ? 2 : 3);
        block.setU8(40, flag ? 0 : 1);
    } else if (kind == 1) {
        block.setU32(32, 4);
        block.setU32(36, flag ? 2 : 4);
        block.setU8(40, flag ? 0 : 1);
    } else {
        block.setU32(32, 4);
        block.setU32(36, 4);
        block.setU8(40, 0);
    }
    // The same rate also goes into the comm state's BaudRate in open.
    block.setU32(48, static_cast<std::uint32_t>(m_lineRate));
    block.setU8(60, 0);
    block.setU32(68, 0x8408);
    block.setU8(72, 1);
    // These are the same two values that setIdleSyncMode sends, 7 for mark idle and 1 for sync
    // idle. Mark is chosen on the two-wire kind or when the profile asks for it.
    block.setU32(76, kind == 2 || mark ? 7 : 1);
    block.setU32(84, kind == 0 ? 1 : 3);
    block.setU32(88, 1);
    block.setU8(93, 0);
    block.setU8(102, 0);
    block.setU32(104, 2);
    block.setU32(116, 3);
}

// Returns false without touching anything while a handle is open, so every caller closes first, as
// reopen and applyRateChange do. The comm state and the block are both read before either is
// written. Any failure leaves m_openFlag false.
bool SL3612SccDevice::open()
{
    if (isHandleValid()) {
        return false;
    }
    const std::string path = "\\\\.\\" + m_deviceName;
    m_handle = win::CreateFileA(path.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    // The driver refuses a device another program has open, and says why a device whose line
    // cannot be used does not open.
    PortRefusal refusal;
    if (!isHandleValid()) {
        const win::DWORD error = win::GetLastError();
        // Only ERROR_IO_DEVICE asks for the line problem. A refusal names the port only when
        // access was denied or a cause was found. The refusal is stored on every path, even as an
        // empty one when the open succeeds.
        refusal.cause = error == win::ERROR_IO_DEVICE ? win::lastLineProblem() : std::string();
        if (error == win::ERROR_ACCESS_DENIED || !refusal.cause.empty()) {
            refusal.port = sccDeviceTypeName(SccDeviceSL3612) + " " + m_deviceName;
        }
    }
    setPortRefusal(std::move(refusal));
    if (!isHandleValid()) {
        m_openFlag.store(false);
        return false;
    }
    win::DCB dcb;
    SL3612ConfigBlock block;
    if (!getCommState(dcb) || !getConfig(block)) {
        m_openFlag.store(false);
        return false;
    }
    fillConfig(block);
    dcb.BaudRate = static_cast<win::DWORD>(m_lineRate);
    dcb.fOutxCtsFlow = false;
    dcb.fOutxDsrFlow = false;
    dcb.Parity = win::NOPARITY;
    // Example: on kind 0, profile 0 (flag set) disables RTS and profile 1 enables it. Every other
    // kind toggles RTS, unless its RTS mode is 4.
    if (m_lineKind == 0) {
        dcb.fRtsControl = m_profileFlag ? win::RTS_CONTROL_DISABLE : win::RTS_CONTROL_ENABLE;
    } else {
        dcb.fRtsControl = m_rtsMode == 4 ? win::RTS_CONTROL_ENABLE : win::RTS_CONTROL_TOGGLE;
    }
    if (!setCommState(dcb) || !setConfig(block)) {
        m_openFlag.store(false);
        return false;
    }
    setBufferOverrun(false);
    // Raising both lines happens only after the new settings are in place, and only on kind 0 with
    // RTS enabled, that is, profile 1.
    if (m_lineKind == 0 && dcb.fRtsControl == win::RTS_CONTROL_ENABLE) {
        setRts(true);
        setDtr(true);
    }
    m_openFlag.store(true);
    return true;
}

// Resetting the handle to null makes isHandleValid report the port as closed. Buffered bytes, the
// last error code and the replay tracking are dropped with it.
void SL3612SccDevice::closeHandle()
{
    if (isHandleValid()) {
        win::CloseHandle(m_handle);
        m_handle = nullptr;
    }
    flush();
    m_lastError = 0;
    m_replayTracker.reset();
    setRts(false);
    setDtr(false);
}

void SL3612SccDevice::flush()
{
    setBufferFill(0);
    m_rxBytes.clear();
}

// The profile passed here only chooses the lines to raise after opening: DTR for profile 2, RTS
// and DTR for profile 6. The line settings themselves are those of the last setLinkMode.
void SL3612SccDevice::reopen(LinkProfile profile)
{
    closeHandle();
    open();
    if (profile == 2) {
        setDtr(true);
    } else if (profile == 6) {
        setRts(true);
        setDtr(true);
    }
}

// Only stores the settings, which take effect at the next open. It returns true for any code,
// since an unknown code takes the default values.
bool SL3612SccDevice::setLinkMode(LinkProfile profile)
{
    m_profileCode = static_cast<std::uint32_t>(profile);
    const Profile values = profileValues(m_profileCode);
    m_lineKind = values.lineKind;
    m_markIdle = values.markIdle;
    m_rtsMode = values.rtsMode;
    m_profileFlag = values.flag;
    return true;
}

// The wanted state is recorded even when the escape function fails, because getRts falls back to
// it when the driver cannot be asked.
void SL3612SccDevice::setRts(bool on)
{
    m_rtsState = on;
    win::EscapeCommFunction(m_handle, on ? win::SETRTS : win::CLRRTS);
}

void SL3612SccDevice::setDtr(bool on)
{
    m_dtrState = on;
    win::EscapeCommFunction(m_handle, on ? win::SETDTR : win::CLRDTR);
}

// As these two methods read the driver's answer, bit 0x02 of its first byte is RTS and bit 0x01 is
// DTR.
bool SL3612SccDevice::getRts()
{
    std::uint8_t lines[4] = {};
    win::DWORD returned = 0;
    if (!isHandleValid() || !win::DeviceIoControl(m_handle, win::kIoctlGetDtrRts, nullptr, 0, lines,
                                                  sizeof(lines), &returned, nullptr)) {
        return m_rtsState;
    }
    return (lines[0] & 0x02) != 0;
}

bool SL3612SccDevice::getDtr()
{
    std::uint8_t lines[4] = {};
    win::DWORD returned = 0;
    if (!isHandleValid() || !win::DeviceIoControl(m_handle, win::kIoctlGetDtrRts, nullptr, 0, lines,
                                                  sizeof(lines), &returned, nullptr)) {
        return m_dtrState;
    }
    return (lines[0] & 0x01) != 0;
}

// The mode travels as the first byte of a four-byte block: 1 for sync idle, 7 for mark idle.
bool SL3612SccDevice::setIdleSyncMode(bool sync)
{
    const std::uint8_t mode[4] = {static_cast<std::uint8_t>(sync ? 1 : 7), 0, 0, 0};
    win::DWORD returned = 0;
    if (!win::DeviceIoControl(m_handle, win::kIoctlSetIdleMode, mode, sizeof(mode), nullptr, 0,
                              &returned, nullptr)) {
        reportError(sync ? "SL3612SccDevice::setIdleSyncMode (SYNC) - DeviceIoControl"
                         : "SL3612SccDevice::setIdleSyncMode (MARK) - DeviceIoControl",
                    win::GetLastError());
        return false;
    }
    return true;
}

// The configuration block is written back unchanged. RTS and DTR are read before that write and
// set again after it, so they end as they were. transmit calls this first for every profile code
// from 3 up.
void SL3612SccDevice::initialise()
{
    const bool rts = getRts();
    const bool dtr = getDtr();
    SL3612ConfigBlock block;
    getConfig(block);
    setConfig(block);
    setRts(rts);
    setDtr(dtr);
}

// Always true. The new rate reaches the card only when transmit or the live snoop calls
// applyRateChange; receive never applies it.
bool SL3612SccDevice::setBaudRate(std::int32_t rate)
{
    m_lineRate = rate;
    setRateChangePending(true);
    return true;
}

void SL3612SccDevice::setRateChangePending(bool on)
{
    Lock lock(m_lock);
    m_rateChangePending = on;
}

bool SL3612SccDevice::isRateChangePending()
{
    Lock lock(m_lock);
    return m_rateChangePending;
}

// Reopening with the new rate drops the buffered bytes and the replay tracking. The transmit wait
// becomes 330 ms at 2400 Bd and 165 ms at 4800 or 9600 Bd; any other rate keeps the previous wait.
void SL3612SccDevice::applyRateChange()
{
    if (!isRateChangePending()) {
        return;
    }
    closeHandle();
    open();
    setRateChangePending(false);
    if (m_lineRate == 2400) {
        m_txWait.setDuration(330);
    } else if (m_lineRate == 4800 || m_lineRate == 9600) {
        m_txWait.setDuration(165);
    }
}

void SL3612SccDevice::setStatisticsPaused(bool paused)
{
    statistics().setPaused(paused);
}

bool SL3612SccDevice::isReplayFinished()
{
    return m_replayMode.load() && replaySource().atEnd();
}

// The code is cleared once read, so a second call without a new error converts 0.
std::uint32_t SL3612SccDevice::takeLastError()
{
    // The LAPB driver turns the code into a text with the system's error texts, so it gets the
    // errno of the same meaning.
    const std::uint32_t code = m_lastError;
    m_lastError = 0;
    return static_cast<std::uint32_t>(win::errnoFromError(code));
}

// Acts only for RTS modes 2, 3 and 4, and then only on a mark-idle line. It switches to sync idle
// for a burst that halves as the rate doubles: 8 ms at 2400 Bd, 4 ms at 4800 and 2 ms at 9600. Any
// other rate asserts and leaves a burst of 0 ms.
void SL3612SccDevice::sendFlagPreamble()
{
    if (m_rtsMode != 2 && m_rtsMode != 3 && m_rtsMode != 4) {
        return;
    }
    std::uint32_t burstMs = 0;
    switch (m_lineRate) {
    case 2400:
        burstMs = 8;
        break;
    case 4800:
        burstMs = 4;
        break;
    case 9600:
        burstMs = 2;
        break;
    default:
        VESK_ASSERT(false);
        break;
    }
    if (m_markIdle) {
        setIdleSyncMode(true);
        preciseDelay(burstMs);
        setIdleSyncMode(false);
    }
}

// Works on a copy of the given time-outs, so the write time-outs that transmit just set are kept.
bool SL3612SccDevice::setReadAtOnce(const win::COMMTIMEOUTS& base)
{
    win::COMMTIMEOUTS timeouts = base;
    timeouts.ReadIntervalTimeout = kReadAtOnceInterval;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    return win::SetCommTimeouts(m_handle, &timeouts) != win::FALSE;
}

// Makes at most kMaxWaitingFrames reads and stops at the first empty one. A failed read is
// reported, but it ends the loop only when it also returned nothing.
void SL3612SccDevice::dropWaitingFrames()
{
    // Frames that reached the port before the transmission are no part of what the card hears
    // while sending: taken out, as the HD717 card empties its FIFO of what came before.
    for (int i = 0; i < kMaxWaitingFrames; ++i) {
        win::DWORD read = 0;
        if (!win::ReadFile(m_handle, m_ioBuffer.data(), static_cast<win::DWORD>(m_ioBuffer.size()),
                           &read, nullptr)) {
            reportError("SL3612SccDevice::transmit - ReadFile", win::GetLastError());
        }
        if (read == 0) {
            return;
        }
    }
}

// applyRateChange runs before the time-outs are read and set, because it replaces the handle they
// belong to.
bool SL3612SccDevice::transmit(const SDLCFrame& frame)
{
    if (m_profileCode >= 3) {
        initialise();
    }
    const PrecisionTimestamp now;
    std::uint8_t address = 0;
    frame.getAddress(address);
    applyRateChange();
    m_rxBytes.clear();
    ByteSequence readBack;
    // Cleared here and set again only after a confirmed transmission, so after a failed transmit
    // receive has no polled station and reports no time-out.
    setLastPolledAddress(0);

    win::COMMTIMEOUTS timeouts;
    if (!win::GetCommTimeouts(m_handle, &timeouts)) {
        m_lastError = win::GetLastError();
        reportError("SL3612SccDevice::transmit - GetCommTimeouts", m_lastError);
        return false;
    }
    timeouts.WriteTotalTimeoutMultiplier = 0;
    // The write may take as long as the transmit wait, 165 or 330 ms once a rate change has set
    // it.
    timeouts.WriteTotalTimeoutConstant = m_txWait.getDuration();
    // On the two-wire line reads return at once from here on: what waits at the port goes
    // before the write, and the frame is read back after it.
    const bool readsBack = m_lineKind != 0 && m_lineKind != 1;
    if (!(readsBack ? setReadAtOnce(timeouts) : win::SetCommTimeouts(m_handle, &timeouts))) {
        m_lastError = win::GetLastError();
        reportError("SL3612SccDevice::transmit - SetCommTimeouts", m_lastError);
        return false;
    }
    if (readsBack) {
        dropWaitingFrames();
    }
    const ByteSequence bytes = frame.getBytes(false);
    // A frame longer than the I/O buffer is cut to the buffer's size before it is written.
    const std::size_t n = std::min(bytes.size(), m_ioBuffer.size());
    std::copy_n(bytes.data(), n, m_ioBuffer.begin());

    sendFlagPreamble();
    win::DWORD written = 0;
    if (!win::WriteFile(m_handle, m_ioBuffer.data(), static_cast<win::DWORD>(n), &written,
                        nullptr)) {
        m_lastError = win::GetLastError();
        reportError("SL3612SccDevice::transmit - WriteFile", m_lastError);
        Failure failure;
        failure.setKind(FailureKind::TxFailure, CountTxFailure);
        failure.traceBytes = ByteSequence(m_ioBuffer.data(), n);
        failure.detail = frame.describe(true);
        failure.timestamp = now;
        failure.address = address;
        reportFailure(failure);
        return false;
    }

    if (readsBack) {
        // The reads go on until the frame itself is back, so that it never reaches receive or
        // snoop as a frame from the line; a frame of another station that ended while it went out
        // is no reply to it and goes. Without the frame the first read decides.
        m_txWait.start();
        bool heardAny = false;
        bool succeeded = false;
        // Each read asks for two bytes more than the frame. Empty reads repeat at once, without
        // sleeping, until the wait runs out. Example: the first read is another station's frame,
        // read without error, so succeeded turns true and readBack holds that frame. If our frame
        // never follows, the loop ends at the time-out and reportTxError gets the other frame. If
        // the first read fails with any code but ERROR_MORE_DATA, the loop stops and transmit
        // returns false.
        do {
            win::DWORD read = 0;
            const bool ok = win::ReadFile(m_handle, m_ioBuffer.data(),
                                          static_cast<win::DWORD>(n + 2), &read, nullptr) != 0;
            const win::DWORD code = ok ? win::ERROR_SUCCESS : win::GetLastError();
            if (!ok) {
                reportError("SL3612SccDevice::transmit - ReadFile", code);
            }
            if (read == 0) {
                continue;
            }
            const ByteSequence heard(m_ioBuffer.data(), read);
            if (!heardAny) {
                heardAny = true;
                succeeded = ok;
                readBack = heard;
            }
            if (ok && heard == bytes) {
                succeeded = true;
                readBack = heard;
                break;
            }
            // A damaged frame may be the frame itself; one cut to our length was longer.
            if (!ok && code != win::ERROR_MORE_DATA) {
                break;
            }
        } while (!m_txWait.hasExpired());
        // Also reached when nothing came back at all: transmit then returns false with no failure
        // report and without setting m_lastError.
        if (!succeeded) {
            return false;
        }
        if (readBack != bytes) {
            reportTxError(frame, readBack, address, now);
            return false;
        }
    }
    // A broadcast to 255 still counts as transmitted, but it signals nothing and never becomes the
    // polled address.
    statistics().countTransmitted(address);
    if (address != 255) {
        statistics().signalTransmit();
        setLastPolledAddress(address);
    }
    trace().logTransmitted(frame);
    return true;
}

// The read is repeated every millisecond until bytes arrive or m_rxWait runs out. Unlike transmit,
// this does not apply a pending rate change.
bool SL3612SccDevice::receive(SDLCFrame& frame)
{
    const PrecisionTimestamp now;
    win::COMMTIMEOUTS timeouts;
    if (!win::GetCommTimeouts(m_handle, &timeouts)) {
        m_lastError = win::GetLastError();
        reportError("SL3612SccDevice::receive - GetCommTimeouts", m_lastError);
        return false;
    }
    if (!setReadAtOnce(timeouts)) {
        m_lastError = win::GetLastError();
        reportError("SL3612SccDevice::receive - SetCommTimeouts", m_lastError);
        return false;
    }
    m_rxWait.start();
    win::DWORD read = 0;
    bool failed = false;
    do {
        failed = false;
        if (!win::ReadFile(m_handle, m_ioBuffer.data(), static_cast<win::DWORD>(m_ioBuffer.size()),
                           &read, nullptr)) {
            failed = true;
            m_lastError = win::GetLastError();
            reportError("SL3612SccDevice::receive - ReadFile", m_lastError);
        }
        if (read > 0) {
            break;
        }
        platform::sleepMs(1);
    } while (!m_rxWait.hasExpired());

    const std::uint8_t polled = getLastPolledAddress();
    Failure failure;
    failure.timestamp = now;
    failure.address = polled;
    // A time-out is reported only while a station is polled and the line kind is not 0, and the
    // report clears the polled address, so it is reported once.
    if (read == 0) {
        if (polled != 0 && m_lineKind != 0) {
            failure.setKind(FailureKind::RxTimeout, CountLinkError | CountRxTimeout);
            failure.traceBytes = m_rxBytes;
            failure.detail = frame.describe(true);
            m_rxBytes.clear();
            reportFailure(failure);
            setLastPolledAddress(0);
        }
        return false;
    }
    const ByteSequence readBytes(m_ioBuffer.data(), read);
    // A failed read that still returned bytes is reported only while a station is polled. A CRC
    // error is recorded as an invalid frame with its own alert title and clears the polled
    // address. Any other code is a receive failure and leaves the polled address set.
    if (failed) {
        m_lastError = win::GetLastError();
        if (polled != 0) {
            failure.traceBytes = readBytes;
            failure.detail = frame.describe(true);
            if (m_lastError == win::ERROR_CRC) {
                failure.setKind(FailureKind::InvalidFrame, CountLinkError | CountFramingError);
                // The alert's title differs from the record's here.
                trace().logBytes(failure.traceText, failure.traceBytes);
                const std::uint64_t sequence =
                    eventLog().log(failure.logType, failure.summary, failure.detail, now);
                alerts().addAlert(now, "INVALID CRC FRAME", failure.detail, failure.alertCategory,
                                  sequence);
                statistics().countError(polled);
                statistics().countFramingError(polled);
                setLastPolledAddress(0);
            } else {
                failure.setKind(FailureKind::RxFailure, CountRxFailure);
                reportFailure(failure);
            }
        }
        m_rxBytes.clear();
        return false;
    }
    m_rxBytes.append(readBytes);
    // m_rxBytes is cleared on every way out of receive, so it holds only the bytes of this read.
    frame = SDLCFrame(m_rxBytes, false);
    std::uint8_t address = 0;
    frame.getAddress(address);
    if (frame.isInvalid()) {
        if (polled != 0) {
            failure.setKind(FailureKind::InvalidFrame, CountLinkError | CountFramingError);
            failure.traceBytes = m_rxBytes;
            failure.detail = frame.describe(true);
            reportFailure(failure);
            setLastPolledAddress(0);
        }
        m_rxBytes.clear();
        return false;
    }
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, now);
    }
    // A good frame from another station than the one polled is a link error of the polled one.
    if (polled != 0 && m_lineKind != 0 && address != polled) {
        statistics().countError(polled);
    }
    trace().logReceived(frame);
    statistics().signalReceive();
    statistics().countReceived(address);
    m_rxBytes.clear();
    return true;
}

// When replay mode yields no frame, snoop falls through to the live port.
bool SL3612SccDevice::snoop(SDLCFrame& frame, bool noDelay)
{
    if (m_replayMode.load() &&
        takeReplayFrame(frame, noDelay, m_replayPaced.load(), m_replayDelay.load())) {
        return reportTrackedReplayFrame(frame, m_replayTracker);
    }
    return liveSnoop(frame);
}

// Waits at most 10 ms. No station is polled here, so every failure is reported and counted at
// address 0.
bool SL3612SccDevice::liveSnoop(SDLCFrame& frame)
{
    const PrecisionTimestamp now;
    applyRateChange();
    win::COMMTIMEOUTS timeouts;
    if (!win::GetCommTimeouts(m_handle, &timeouts) || !setReadAtOnce(timeouts)) {
        return false;
    }
    Timeout wait(10);
    wait.start();
    win::DWORD read = 0;
    bool failed = false;
    do {
        failed = false;
        if (!win::ReadFile(m_handle, m_ioBuffer.data(), static_cast<win::DWORD>(m_ioBuffer.size()),
                           &read, nullptr)) {
            failed = true;
            reportError("SL3612SccDevice::snoop - ReadFile", win::GetLastError());
        }
        if (read > 0) {
            break;
        }
        platform::sleepMs(1);
    } while (!wait.hasExpired());
    if (read == 0) {
        return false;
    }
    m_rxBytes.assign(m_ioBuffer.data(), read);
    if (failed) {
        m_lastError = win::GetLastError();
        const SDLCFrame damaged(m_rxBytes, true);
        Failure failure;
        failure.traceBytes = m_rxBytes;
        failure.detail = damaged.describe(true);
        failure.timestamp = now;
        failure.address = 0;
        std::string alertTitle;
        switch (m_lastError) {
        case win::ERROR_CRC:
            reportError("SL3612SccDevice::snoop - ERROR_CRC", m_lastError);
            failure.setKind(FailureKind::InvalidFrame, CountFramingError);
            alertTitle = "INVALID FRAME - ERROR_CRC";
            break;
        case win::ERROR_MORE_DATA:
            reportError("SL3612SccDevice::snoop - ERROR_MORE_DATA", m_lastError);
            alertTitle = "RX FAILURE - ERROR_MORE_DATA";
            break;
        case win::ERROR_IO_DEVICE:
            reportError("SL3612SccDevice::snoop - ERROR_IO_DEVICE", m_lastError);
            alertTitle = "RX FAILURE - ERROR_IO_DEVICE";
            break;
        default:
            reportError("SL3612SccDevice::snoop - default case", m_lastError);
            alertTitle = "RX FAILURE - default case";
            break;
        }
        // ERROR_CRC alone counts as a framing error; every other code becomes a receive failure.
        // The counts then choose which statistic is raised.
        if (m_lastError != win::ERROR_CRC) {
            failure.setKind(FailureKind::RxFailure, CountRxFailure);
        }
        trace().logBytes(failure.traceText, failure.traceBytes);
        const std::uint64_t sequence =
            eventLog().log(failure.logType, failure.summary, failure.detail, now);
        alerts().addAlert(now, alertTitle, failure.detail, failure.alertCategory, sequence);
        if (failure.counts == CountFramingError) {
            statistics().countFramingError(0);
        } else {
            statistics().countRxFailure(0);
        }
        m_rxBytes.clear();
        return false;
    }
    frame = SDLCFrame(m_rxBytes, false);
    m_rxBytes.clear();
    // A frame that does not parse is counted as a framing error at address 0 and goes unreturned.
    if (frame.isInvalid()) {
        const std::string detail = frame.describe(true);
        trace().logBytes("RX; INVALID; FRAME=", frame.getBytes(true));
        const std::uint64_t sequence =
            eventLog().log(LogType::InvalidFrame, "INVALID FRAME", detail, now);
        alerts().addAlert(now, "INVALID FRAME - frame.isNotValid()", detail,
                          AlertCategory::InvalidFrame, sequence);
        statistics().countFramingError(0);
        return false;
    }
    if (frame.getType() == FrameType::FRMR) {
        reportFrameReject(frame, now);
    }
    trace().logReceived(frame);
    std::uint8_t address = 0;
    frame.getAddress(address);
    // Broadcast frames go to the trace, but they are neither signalled nor counted.
    if (address != 255) {
        statistics().signalReceive();
        statistics().countReceived(address);
    }
    return true;
}
