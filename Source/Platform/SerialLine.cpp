/*
 * Drives a serial port on Linux through termios2 ioctls and poll, and offers a scripted line with
 * the same calls for tests. TermiosSerialLine opens the device its namer gives, with exclusive
 * access, and sets it to raw mode. It reads one byte at a time after poll, waits for input next to
 * an eventfd that wake() may signal from another thread, and writes under a deadline. Kernel error
 * counters are turned into CE_ flags in m_errors, which takeCommErrors hands out and clears.
 * FakeSerialLine records calls as text and serves queued bytes, failures and write results under
 * one mutex; its condition variable ends waits on input, close or wake.
 */
#include "Platform/SerialLine.h"

#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "Platform/Clock.h"

namespace platform {

namespace {

// <asm/termbits.h> (for any rate through termios2) cannot be mixed with <termios.h>: flush by ioctl.
int flushQueues(int fd, int which)
{
    return ::ioctl(fd, TCFLSH, which);
}

// Only exact rates in the table are accepted: 14400, for example, finds no entry, so configure
// returns false before changing the line.
bool speedFor(std::uint32_t baud, speed_t& speed)
{
    struct Rate {
        std::uint32_t baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const Rate& rate : kRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

// The device does not know the request at all (a pseudo-terminal asked for its modem lines): it
// never will while open, unlike a failure of a line that has them.
bool notSupported(int error)
{
    return error == ENOTTY || error == EINVAL;
}

// Any size other than 5, 6 or 7, including 8 and out-of-range values such as 9, gives eight data
// bits.
tcflag_t sizeFlag(std::uint8_t byteSize)
{
    switch (byteSize) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

// Settings the termios line cannot carry out are taken as the nearest it can, said once.
void reportUnsupported(const SerialSettings& s)
{
    // The once flag is per process, so the notice appears at most once across every line and every
    // later configure.
    static std::once_flag once;
    if (s.dtrControl == DTR_CONTROL_HANDSHAKE || s.rtsControl == RTS_CONTROL_TOGGLE ||
        s.outxDsrFlow || s.dsrSensitivity) {
        std::call_once(once, [] {
            std::fprintf(stderr, "Serial line: DTR handshake and RTS toggle are taken as enabled, "
                                 "DSR flow control and DSR sensitivity as off\n");
        });
    }
}

}  // namespace

// Ports count from 1: port 1 gives /dev/ttyS0 and port 3 gives /dev/ttyS2; port 0 also gives
// /dev/ttyS0 instead of going below zero.
std::string defaultSerialDevice(std::uint32_t port)
{
    return "/dev/ttyS" + std::to_string(port == 0 ? 0 : port - 1);
}

TermiosSerialLine::TermiosSerialLine(SerialDeviceNamer namer) : m_namer(std::move(namer))
{
    // An empty namer falls back to the standard device names.
    if (!m_namer) {
        m_namer = defaultSerialDevice;
    }
    // Without it (no descriptors left) a wait simply runs its time.
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TermiosSerialLine::~TermiosSerialLine()
{
    close();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

bool TermiosSerialLine::open(std::uint32_t port)
{
    // Any earlier descriptor is closed first, so an open that fails leaves the line closed; m_path
    // keeps the last name asked for either way.
    close();
    m_path = m_namer(port);
    // A namer refuses a port by returning an empty path.
    if (m_path.empty()) {
        return false;
    }
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK stops open
    // waiting for carrier and makes reads and writes return at once, with poll doing all waiting.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // TIOCEXCL keeps other users out; the lock holds against a second open by root as well.
    if (::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The flags of an earlier open are reset, and the first collection only records the kernel's
    // counts as a baseline, so errors from before this open are never reported.
    m_fd = fd;
    m_errors = 0;
    m_noModemLines = false;
    m_noLineCounts = false;
    m_haveCounts = false;
    collectLineErrors();
    m_errors = 0;
    return true;
}

int TermiosSerialLine::close()
{
    // A closed line returns -1 without any system call.
    if (m_fd < 0) {
        return -1;
    }
    // Queued input and output are discarded and exclusive mode is released before the descriptor
    // goes; the result is that of close.
    flushQueues(m_fd, TCIOFLUSH);
    ::ioctl(m_fd, TIOCNXCL);
    const int result = ::close(m_fd);
    m_fd = -1;
    return result;
}

bool TermiosSerialLine::configure(const SerialSettings& s)
{
    if (m_fd < 0) {
        return false;
    }
    reportUnsupported(s);
    speed_t speed = 0;
    if (!speedFor(s.baudRate, speed)) {
        return false;
    }
    // Starting from the current settings keeps fields not touched below, such as the other control
    // characters.
    struct termios2 t {};
    if (::ioctl(m_fd, TCGETS2, &t) != 0) {
        return false;
    }
    // Raw bytes, no echo, no signals, no translation; reads never wait in the driver.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &=
        ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD);
    // CREAD turns the receiver on and CLOCAL makes the modem lines irrelevant to reads; the speed
    // constant goes in the CBAUD bits.
    t.c_cflag |= CREAD | CLOCAL | sizeFlag(s.byteSize) | speed;
    // With CIBAUD clear the input speed follows the output speed; c_ispeed and c_ospeed carry the
    // rate as a number as well.
    t.c_cflag &= ~static_cast<tcflag_t>(CIBAUD);
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
    // Even parity sets PARENB only, odd adds PARODD, mark adds PARODD and CMSPAR, space adds
    // CMSPAR; INPCK makes the receiver check it.
    if (s.parity != NOPARITY) {
        t.c_cflag |= PARENB;
        t.c_iflag |= INPCK;
        if (s.parity == ODDPARITY || s.parity == MARKPARITY) {
            t.c_cflag |= PARODD;
        }
        if (s.parity == MARKPARITY || s.parity == SPACEPARITY) {
            t.c_cflag |= CMSPAR;
        }
    }
    // Two stop bits; with five data bits the UART makes them one and a half.
    if (s.stopBits != ONESTOPBIT) {
        t.c_cflag |= CSTOPB;
    }
    // Either setting gives hardware flow control, in which case the kernel drives RTS itself.
    if (s.rtsControl == RTS_CONTROL_HANDSHAKE || s.outxCtsFlow) {
        t.c_cflag |= CRTSCTS;
    }
    // With VMIN and VTIME zero a read returns what is queued, or nothing, at once.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::ioctl(m_fd, TCSETS2, &t) != 0) {
        return false;
    }
    // A pseudo-terminal has no modem lines: failures here change nothing.
    setModemLine(TIOCM_DTR, s.dtrControl != DTR_CONTROL_DISABLE);
    // Under RTS handshake RTS belongs to the flow control and is left alone.
    if (s.rtsControl != RTS_CONTROL_HANDSHAKE) {
        setModemLine(TIOCM_RTS, s.rtsControl != RTS_CONTROL_DISABLE);
    }
    // Bytes received at the old settings are dropped.
    flushQueues(m_fd, TCIOFLUSH);
    return true;
}

ReadResult TermiosSerialLine::readByte(std::uint32_t timeoutMs, std::uint8_t& byte)
{
    if (m_fd < 0) {
        return ReadResult::Failed;
    }
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeoutMs));
    if (ready < 0) {
        // A signal during the wait counts as a time-out and sets no error flag.
        if (errno == EINTR) {
            return ReadResult::TimedOut;
        }
        m_errors |= CE_IOE;
        return ReadResult::Failed;
    }
    if (ready == 0) {
        return ReadResult::TimedOut;
    }
    // poll said ready, so a read of nothing (a hang-up) or a hard error is a failure: the counters
    // are collected and CE_IOE added.
    const ssize_t n = ::read(m_fd, &byte, 1);
    if (n == 1) {
        return ReadResult::Byte;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return ReadResult::TimedOut;
    }
    collectLineErrors();
    m_errors |= CE_IOE;
    return ReadResult::Failed;
}

bool TermiosSerialLine::waitForInput(std::uint32_t timeoutMs)
{
    if (m_fd < 0) {
        return false;
    }
    // poll takes an int, so longer waits are clamped to INT_MAX milliseconds.
    const int timeout = static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // A look leaves a wake to the wait it is meant to end.
    const nfds_t count = timeout > 0 && m_wakeFd >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, timeout);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return false;
    }
    bool woken = false;
    // A pending wake is consumed here, so it ends only this wait and not the next one.
    if (count == 2 && (fds[1].revents & POLLIN) != 0) {
        takeWake();
        woken = true;
    }
    // A failed poll other than EINTR is handled like an error on the line.
    const short line = ready > 0 ? fds[0].revents : POLLERR;
    if ((line & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
        return (line & POLLIN) != 0;
    }
    // Hung up (the far side of a pseudo-terminal closed, an adapter unplugged) or failed: poll
    // says so at once every time, and a read fails. What is still queued can be read; after that
    // the wait takes its time, so that the caller does not spin on a dead line.
    int queued = 0;
    // FIONREAD is not asked of a descriptor poll called invalid.
    if ((line & POLLNVAL) == 0 && ::ioctl(m_fd, FIONREAD, &queued) == 0 && queued > 0) {
        return true;
    }
    // waitForWake still ends early if wake() is called meanwhile.
    if (!woken && timeout > 0) {
        waitForWake(timeout);
    }
    return false;
}

// The eventfd adds up writes; takeWake reads the whole count, so several wakes before a wait end
// just one.
void TermiosSerialLine::wake()
{
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void TermiosSerialLine::waitForWake(int timeoutMs)
{
    if (m_wakeFd < 0) {
        // Without an eventfd the full time is slept and wake cannot shorten it.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    pollfd p{m_wakeFd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) > 0) {
        takeWake();
    }
}

void TermiosSerialLine::takeWake()
{
    std::uint64_t count = 0;
    // Reading an eventfd returns its counter and resets it to zero; being non-blocking, it fails
    // with EAGAIN when nothing is pending.
    [[maybe_unused]] const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
}

WriteResult TermiosSerialLine::write(const std::uint8_t* bytes, std::size_t count,
                                     std::uint32_t limitMs)
{
    WriteResult result;
    if (m_fd < 0) {
        return result;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers both queuing the bytes and waiting for them to leave.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    auto remainingMs = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };
    std::size_t queued = 0;
    while (queued < count) {
        // The kernel may take part of the block; the loop goes on from where it stopped.
        const ssize_t n = ::write(m_fd, bytes + queued, count - queued);
        if (n > 0) {
            queued += static_cast<std::size_t>(n);
            continue;
        }
        // A hard error drops what was queued and returns with callSucceeded left unset.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            collectLineErrors();
            m_errors |= CE_IOE;
            flushQueues(m_fd, TCOFLUSH);
            return result;
        }
        // A full output queue or a signal waits for room, up to what is left of the deadline.
        const int left = remainingMs();
        if (left == 0) {
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    // Done only when the block has left the output queue: held back by CTS past the limit, the
    // rest is discarded so that half a frame never goes out late.
    int pending = 0;
    // The output queue is looked at every millisecond until it is empty or the deadline passes.
    while (::ioctl(m_fd, TIOCOUTQ, &pending) == 0 && pending > 0 && remainingMs() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Example: 100 bytes queued with 30 still pending at the deadline are flushed, giving written
    // = 70.
    if (pending > 0 || queued < count) {
        flushQueues(m_fd, TCOFLUSH);
        const std::size_t unsent = static_cast<std::size_t>(pending > 0 ? pending : 0);
        result.written = queued > unsent ? queued - unsent : 0;
    } else {
        result.written = count;
    }
    // The call succeeds even when fewer bytes went out; callers compare written with count.
    result.callSucceeded = true;
    return result;
}

bool TermiosSerialLine::getModemStatus(ModemStatus& status)
{
    if (m_fd < 0) {
        return false;
    }
    int bits = 0;
    // Refused once as unknown, the status is not asked for again: a caller that watches DSR in a
    // loop would otherwise make two failing system calls on every look.
    if (m_noModemLines || ::ioctl(m_fd, TIOCMGET, &bits) != 0) {
        // errno is read straight after the ioctl; when the lines are already known missing the
        // ioctl is skipped, yet each look still adds CE_IOE.
        if (!m_noModemLines && notSupported(errno)) {
            m_noModemLines = true;
        }
        collectLineErrors();
        m_errors |= CE_IOE;
        return false;
    }
    status.cts = (bits & TIOCM_CTS) != 0;
    status.dsr = (bits & TIOCM_DSR) != 0;
    status.ring = (bits & TIOCM_RI) != 0;
    // RLSD is reported from carrier detect.
    status.rlsd = (bits & TIOCM_CD) != 0;
    return true;
}

bool TermiosSerialLine::setModemLine(int bit, bool on)
{
    if (m_fd < 0) {
        return false;
    }
    // TIOCMBIS raises and TIOCMBIC drops the lines in bit.
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool TermiosSerialLine::setDtr(bool on)
{
    return setModemLine(TIOCM_DTR, on);
}

bool TermiosSerialLine::setRts(bool on)
{
    return setModemLine(TIOCM_RTS, on);
}

bool TermiosSerialLine::purge()
{
    return m_fd >= 0 && flushQueues(m_fd, TCIOFLUSH) == 0;
}

// Only changes are flagged: a frame count going from 3 to 5 sets CE_FRAME once, however many
// errors there were.
void TermiosSerialLine::collectLineErrors()
{
    serial_icounter_struct now{};
    if (m_fd < 0 || m_noLineCounts) {
        return;
    }
    if (::ioctl(m_fd, TIOCGICOUNT, &now) != 0) {
        // ENOTTY or EINVAL stops the asking until the next open; any other failure is tried again
        // on the next call.
        m_noLineCounts = notSupported(errno);
        return;
    }
    if (m_haveCounts) {
        if (now.frame != m_counts.frame) {
            m_errors |= CE_FRAME;
        }
        if (now.overrun != m_counts.overrun) {
            m_errors |= CE_OVERRUN;
        }
        if (now.parity != m_counts.parity) {
            m_errors |= CE_RXPARITY;
        }
        if (now.brk != m_counts.brk) {
            m_errors |= CE_BREAK;
        }
        if (now.buf_overrun != m_counts.bufferOverrun) {
            m_errors |= CE_RXOVER;
        }
    }
    m_counts = {now.frame, now.overrun, now.parity, now.brk, now.buf_overrun};
    m_haveCounts = true;
}

std::uint32_t TermiosSerialLine::takeCommErrors()
{
    // Counts are collected first, so changes since the last call are included.
    collectLineErrors();
    const std::uint32_t errors = m_errors;
    m_errors = 0;
    return errors;
}

// ---- FakeSerialLine

void FakeSerialLine::record(std::string call)
{
    // Every caller holds m_mutex.
    m_calls.push_back(std::move(call));
}

bool FakeSerialLine::open(std::uint32_t port)
{
    std::lock_guard lock(m_mutex);
    record("open " + std::to_string(port));
    m_port = port;
    // Success comes from setOpenResult; the port number is kept even when the open fails.
    m_open = m_opens;
    if (m_open) {
        m_dtr = false;
        m_rts = false;
    }
    return m_open;
}

bool FakeSerialLine::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

int FakeSerialLine::close()
{
    std::lock_guard lock(m_mutex);
    // Recorded even when already closed; notify ends any wait in waitForInput.
    record("close");
    if (!m_open) {
        return -1;
    }
    m_open = false;
    m_inputChanged.notify_all();
    return 0;
}

bool FakeSerialLine::configure(const SerialSettings& settings)
{
    std::lock_guard lock(m_mutex);
    // Recorded even when closed, with the rate only.
    record("configure " + std::to_string(settings.baudRate));
    if (!m_open) {
        return false;
    }
    m_settings = settings;
    m_dtr = settings.dtrControl != DTR_CONTROL_DISABLE;
    if (settings.rtsControl != RTS_CONTROL_HANDSHAKE) {
        m_rts = settings.rtsControl != RTS_CONTROL_DISABLE;
    }
    return true;
}

ReadResult FakeSerialLine::readByte(std::uint32_t, std::uint8_t& byte)
{
    std::lock_guard lock(m_mutex);
    if (!m_open) {
        return ReadResult::Failed;
    }
    // Queued failures come before queued bytes; each fails one read and adds its errors.
    if (!m_readFailures.empty()) {
        m_errors |= m_readFailures.front();
        m_readFailures.pop_front();
        return ReadResult::Failed;
    }
    if (m_receive.empty()) {
        return ReadResult::TimedOut;
    }
    byte = m_receive.front();
    m_receive.pop_front();
    return ReadResult::Byte;
}

bool FakeSerialLine::inputReady() const
{
    // The caller holds m_mutex.
    return m_open && (!m_receive.empty() || !m_readFailures.empty());
}

bool FakeSerialLine::waitForInput(std::uint32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // A zero time-out only looks: it is not recorded in m_waits, never blocks and leaves a pending
    // wake for the next wait.
    if (timeoutMs == 0) {
        return inputReady();
    }
    m_waits.push_back(timeoutMs);
    // Under a test's tick source time moves by hand: a wait for a span of it must not block.
    if (!inputReady() && m_open && !m_woken && ticksAreReal()) {
        m_inputChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return inputReady() || !m_open || m_woken; });
    }
    // A wake is used up by this wait whether or not it ended it; one given before a wait ends that
    // wait at once.
    m_woken = false;
    return inputReady();
}

void FakeSerialLine::wake()
{
    std::lock_guard lock(m_mutex);
    ++m_wakes;
    m_woken = true;
    m_inputChanged.notify_all();
}

WriteResult FakeSerialLine::write(const std::uint8_t* bytes, std::size_t count, std::uint32_t)
{
    std::lock_guard lock(m_mutex);
    record("write " + std::to_string(count));
    if (!m_open) {
        return {};
    }
    m_writes.emplace_back(bytes, bytes + count);
    // With no queued results the whole block counts as written; otherwise results are used in
    // order and their errors added.
    if (m_writeResults.empty()) {
        return {true, count};
    }
    auto [result, errors] = m_writeResults.front();
    m_writeResults.pop_front();
    m_errors |= errors;
    return result;
}

bool FakeSerialLine::getModemStatus(ModemStatus& status)
{
    std::lock_guard lock(m_mutex);
    if (!m_open) {
        return false;
    }
    // While set, each look fails and adds the given errors again.
    if (m_modemFails) {
        m_errors |= m_modemErrors;
        return false;
    }
    status = m_modem;
    return true;
}

bool FakeSerialLine::setDtr(bool on)
{
    std::lock_guard lock(m_mutex);
    record(on ? "setDtr 1" : "setDtr 0");
    // The line changes even when closed; the result reports only whether the line is open.
    m_dtr = on;
    return m_open;
}

bool FakeSerialLine::setRts(bool on)
{
    std::lock_guard lock(m_mutex);
    record(on ? "setRts 1" : "setRts 0");
    m_rts = on;
    return m_open;
}

bool FakeSerialLine::purge()
{
    std::lock_guard lock(m_mutex);
    record("purge");
    if (!m_open) {
        return false;
    }
    // Only received bytes go; queued read failures stay.
    m_receive.clear();
    return true;
}

std::uint32_t FakeSerialLine::takeCommErrors()
{
    std::lock_guard lock(m_mutex);
    const std::uint32_t errors = m_errors;
    m_errors = 0;
    return errors;
}

void FakeSerialLine::setOpenResult(bool opens)
{
    std::lock_guard lock(m_mutex);
    m_opens = opens;
}

void FakeSerialLine::receive(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(m_mutex);
    m_receive.insert(m_receive.end(), bytes.begin(), bytes.end());
    // Wakes any waitForInput, which then finds the new bytes.
    m_inputChanged.notify_all();
}

void FakeSerialLine::failNextRead(std::uint32_t commErrors)
{
    std::lock_guard lock(m_mutex);
    m_readFailures.push_back(commErrors);
    m_inputChanged.notify_all();
}

void FakeSerialLine::setModemStatus(const ModemStatus& status)
{
    std::lock_guard lock(m_mutex);
    m_modem = status;
}

void FakeSerialLine::setDsr(bool on)
{
    std::lock_guard lock(m_mutex);
    m_modem.dsr = on;
}

void FakeSerialLine::setModemReadFails(bool fails, std::uint32_t commErrors)
{
    std::lock_guard lock(m_mutex);
    m_modemFails = fails;
    m_modemErrors = commErrors;
}

void FakeSerialLine::queueWriteResult(const WriteResult& result, std::uint32_t commErrors)
{
    std::lock_guard lock(m_mutex);
    m_writeResults.emplace_back(result, commErrors);
}

std::vector<std::string> FakeSerialLine::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeSerialLine::clearCalls()
{
    std::lock_guard lock(m_mutex);
    // Recorded writes stay; only calls, waits and the wake count are reset.
    m_calls.clear();
    m_waits.clear();
    m_wakes = 0;
}

std::vector<std::uint32_t> FakeSerialLine::waits() const
{
    std::lock_guard lock(m_mutex);
    return m_waits;
}

std::size_t FakeSerialLine::wakes() const
{
    std::lock_guard lock(m_mutex);
    return m_wakes;
}

std::vector<std::vector<std::uint8_t>> FakeSerialLine::writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

SerialSettings FakeSerialLine::lastSettings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

std::uint32_t FakeSerialLine::openedPort() const
{
    std::lock_guard lock(m_mutex);
    return m_port;
}

bool FakeSerialLine::dtr() const
{
    std::lock_guard lock(m_mutex);
    return m_dtr;
}

bool FakeSerialLine::rts() const
{
    std::lock_guard lock(m_mutex);
    return m_rts;
}

std::size_t FakeSerialLine::pendingReceive() const
{
    std::lock_guard lock(m_mutex);
    return m_receive.size();
}

}  // namespace platform
