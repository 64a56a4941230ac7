/*
 * Carries out the Microgate serial calls over either a virtual line or a SyncLink device opened
 * under the N_HDLC line discipline. SerialApi maps handles to shared Port objects. Each Port keeps
 * its parameter record and state under its own mutex and owns a Backend that does the set-up,
 * sending and receiving. A worker thread per port sends queued frames; between frames it waits on
 * the backend and a wake eventfd, then moves arrived frames into a pending receive request or a
 * bounded FIFO. Transmit and cancel calls coordinate with the worker through the queued and
 * started flags and a condition variable.
 */
#include "Utility/Microgate/MicrogateSerialApi.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/synclink.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace mgsl {

namespace {

// Reads a little-endian 32-bit value: the bytes 0x80 0x25 0x00 0x00 give 0x2580, which is 9600.
std::uint32_t getU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Little-endian 16-bit read. The bytes are promoted to int before shifting, so p[1] << 8 cannot
// overflow before the cast.
std::uint16_t getU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Writes the least significant byte first, the inverse of getU32; 9600 is stored as 0x80 0x25 0x00
// 0x00.
void putU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One frame taken from a backend, with its receive status. Status starts as good, so a backend
// that only reports good frames need not set it.
struct Received {
    std::uint32_t status = kRxGood;
    std::vector<std::uint8_t> bytes;
};

// What carries a port's frames: the virtual line or a SyncLink card. The set-up calls answer
// false when the card refused them (the port's call then fails with kDeviceError).
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool setParams(const std::uint8_t* record) = 0;
    virtual bool setInterface(std::uint32_t interface, bool receiverOn) = 0;
    virtual bool setIdleMode(std::uint32_t mode) = 0;
    virtual bool setSerialSignals(std::uint8_t signals) = 0;
    virtual bool enableTransmitter(bool on) = 0;
    virtual bool enableReceiver(bool on, std::uint32_t interface) = 0;
    // Sends one frame; on the timed line it lasts the frame's time. kSuccess when it went out
    // whole, kCancelled when a cancel cut it short, kDeviceError when it failed.
    virtual std::uint32_t transmit(const std::vector<std::uint8_t>& bytes) = 0;
    // When true, Port::transmit sends on the caller's thread, so the failure comes back as the
    // call's own result.
    virtual bool failsNextTransmit() { return false; }
    // Whether a cancel now reaches the frame being sent.
    virtual bool isTransmitting() { return true; }
    // Port::cancelTransmit turns Failed into kDeviceError, and only after Reached does it wait for
    // the frame to end.
    enum class Cancel {
        Failed,   // the card refused it
        Reached,  // the frame being sent ends at once
        Missed,   // nothing was under way, or the frame goes on to its end
    };
    virtual Cancel cancelTransmit() = 0;
    // Waits at most timeoutMs for a frame or for the wake descriptor.
    virtual void wait(int wakeFd, int timeoutMs) = 0;
    // The next frame that has arrived, without waiting.
    virtual bool take(Received& frame) = 0;
};

// Carries frames over a vline::VirtualLinePort. Idle mode, serial signals and transmitter enable
// have no effect on the line, and every set-up call here answers true.
class LineBackend : public Backend {
public:
    vline::VirtualLinePort port;

    bool setParams(const std::uint8_t* record) override
    {
        // Only the rate, encoding and preamble length reach the line; Port keeps the other fields
        // of the record but they do not change what the line does.
        port.setRate(getU32(record + kParamRate));
        const std::uint8_t encoding = record[kParamEncoding];
        // Encoding 0 maps to NRZ and 3 to NRZI; every other value maps to no encoding.
        port.setEncoding(encoding == 0   ? vline::kNrz
                         : encoding == 3 ? vline::kNrzi
                                         : vline::kNoEncoding);
        port.setPreambleBytes(record[kParamPreambleLength]);
        return true;
    }
    bool setInterface(std::uint32_t interface, bool receiverOn) override
    {
        // The port hears its own frames only on the two-wire interface with the receiver on;
        // RS-232, off, or a disabled receiver all turn self-hearing off.
        port.setHearsItself(interface == kInterfaceTwoWire && receiverOn);
        return true;
    }
    bool setIdleMode(std::uint32_t) override { return true; }
    bool setSerialSignals(std::uint8_t) override { return true; }
    bool enableTransmitter(bool) override { return true; }
    bool enableReceiver(bool on, std::uint32_t interface) override
    {
        // Enabling or disabling the receiver reuses the self-hearing setting with the port's
        // current interface.
        return setInterface(interface, on);
    }
    std::uint32_t transmit(const std::vector<std::uint8_t>& bytes) override
    {
        switch (port.transmit(bytes)) {
        case vline::TransmitResult::Sent:
            return kSuccess;
        case vline::TransmitResult::Aborted:
            return kCancelled;
        case vline::TransmitResult::Failed:
            break;
        }
        return kDeviceError;
    }
    bool failsNextTransmit() override { return port.failsNextTransmit(); }
    bool isTransmitting() override { return port.isTransmitting(); }
    Cancel cancelTransmit() override
    {
        // The line never refuses a cancel, so this backend never answers Failed.
        return port.cancelTransmit() ? Cancel::Reached : Cancel::Missed;
    }
    void wait(int wakeFd, int timeoutMs) override
    {
        // Returns when the line's descriptor or the wake eventfd becomes readable, or when the
        // timeout ends. The poll result is ignored because the worker calls take next in every
        // case.
        pollfd fds[2] = {{port.descriptor(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
    }
    bool take(Received& frame) override
    {
        vline::LineFrame line;
        // Asks the line with a zero wait, because take must not block. The worker and receive
        // callers call it while holding m_mutex.
        if (!port.receive(line, 0)) {
            return false;
        }
        // Aborted wins over the check sequence: an aborted frame with a bad FCS is reported as
        // kRxAborted, not kRxCrcError.
        frame.status = line.aborted ? kRxAborted : line.fcsGood ? kRxGood : kRxCrcError;
        frame.bytes = std::move(line.bytes);
        return true;
    }
};

// Carries frames over a SyncLink descriptor. Every system call goes through the shared SyncLinkIo,
// and the descriptor is closed when the backend is destroyed.
class SyncLinkBackend : public Backend {
public:
    SyncLinkBackend(std::shared_ptr<SyncLinkIo> io, int fd) : m_io(std::move(io)), m_fd(fd) {}
    ~SyncLinkBackend() override { m_io->close(m_fd); }

    bool setParams(const std::uint8_t* record) override
    {
        // Copies each field from the byte record into the driver's structure. Value-initialising
        // first leaves any field the record does not supply at zero.
        MGSL_PARAMS params{};
        params.mode = getU32(record + kParamMode);
        params.loopback = record[kParamLoopback];
        params.flags = getU16(record + kParamFlags);
        params.encoding = record[kParamEncoding];
        params.clock_speed = getU32(record + kParamRate);
        params.addr_filter = record[kParamAddressFilter];
        params.crc_type = getU16(record + kParamCrcType);
        params.preamble_length = record[kParamPreambleLength];
        params.preamble = record[kParamPreamble];
        // Succeeds only when the ioctl returns 0.
        return control(MGSL_IOCSPARAMS, reinterpret_cast<std::uintptr_t>(&params));
    }
    bool setInterface(std::uint32_t interface, bool) override
    {
        return control(MGSL_IOCSIF, interface);
    }
    bool setIdleMode(std::uint32_t mode) override { return control(MGSL_IOCSTXIDLE, mode); }
    bool setSerialSignals(std::uint8_t signals) override
    {
        // Each of RTS and DTR lands in exactly one mask. For example, signals 0x20 puts RTS in
        // raise and DTR in drop, which takes two ioctls.
        int raise = 0;
        int drop = 0;
        ((signals & 0x20) ? raise : drop) |= TIOCM_RTS;
        ((signals & 0x80) ? raise : drop) |= TIOCM_DTR;
        bool ok = true;
        if (raise) {
            // control is called before the && with ok, so the drop request is still sent after a
            // failed raise, and any failure makes the result false.
            ok = control(TIOCMBIS, reinterpret_cast<std::uintptr_t>(&raise)) && ok;
        }
        if (drop) {
            ok = control(TIOCMBIC, reinterpret_cast<std::uintptr_t>(&drop)) && ok;
        }
        return ok;
    }
    bool enableTransmitter(bool on) override { return control(MGSL_IOCTXENABLE, on ? 1 : 0); }
    bool enableReceiver(bool on, std::uint32_t) override
    {
        return control(MGSL_IOCRXENABLE, on ? 1 : 0);
    }
    std::uint32_t transmit(const std::vector<std::uint8_t>& bytes) override
    {
        // Bounded at 1000 attempts, each waiting up to 10 ms for POLLOUT. If the driver's buffers
        // stay full, this takes roughly ten seconds before answering kDeviceError.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const ssize_t written = m_io->write(m_fd, bytes.data(), bytes.size());
            if (written == static_cast<ssize_t>(bytes.size())) {
                return kSuccess;
            }
            const int error = m_io->error();
            // A partial write (any non-negative count short of the frame) fails at once. Any error
            // other than EAGAIN or EINTR also fails; only those two are retried.
            if (written >= 0 || (error != EAGAIN && error != EINTR)) {
                return kDeviceError;
            }
            // The driver's transmit buffers are full: wait until one is free.
            pollfd out{m_fd, POLLOUT, 0};
            m_io->poll(&out, 1, 10);
        }
        return kDeviceError;
    }
    Cancel cancelTransmit() override
    {
        // Any successful abort ioctl counts as Reached, so Port::cancelTransmit then waits for the
        // worker's frame to end.
        return control(MGSL_IOCTXABORT, 0) ? Cancel::Reached : Cancel::Failed;
    }
    void wait(int wakeFd, int timeoutMs) override
    {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Same wait as the line backend, on the device descriptor and the wake eventfd.
        m_io->poll(fds, 2, timeoutMs);
    }
    bool take(Received& frame) override
    {
        // The buffer is sized for the largest HDLC frame so that one read takes a whole frame. On
        // the non-blocking descriptor, a read with nothing waiting returns -1, which counts as no
        // frame.
        frame.bytes.resize(HDLC_MAX_FRAME_SIZE);
        const ssize_t got = m_io->read(m_fd, frame.bytes.data(), frame.bytes.size());
        if (got <= 0) {
            return false;
        }
        // Under N_HDLC the driver hands over good frames only, without check sequence.
        frame.bytes.resize(static_cast<std::size_t>(got));
        frame.status = kRxGood;
        return true;
    }

private:
    // Wraps an ioctl on this port's descriptor; true only when it returns 0.
    bool control(unsigned long request, std::uintptr_t argument)
    {
        return m_io->ioctl(m_fd, request, argument) == 0;
    }

    std::shared_ptr<SyncLinkIo> m_io;
    int m_fd;
};

// The parameter record a port starts with: HDLC, no address filter, CCITT check sequence,
// 9600 bit/s.
void defaultParams(std::uint8_t* record)
{
    // Zeroing first leaves loopback, flags, encoding (0, which the line maps to NRZ) and the
    // preamble fields at 0.
    std::memset(record, 0, kParamsBytes);
    record[kParamMode] = 2;
    record[kParamAddressFilter] = 0xFF;
    record[kParamCrcType] = 1;
    putU32(record + kParamRate, 9600);
}

}  // namespace

// One open port: its state, its backend and the worker thread that sends and receives. m_state,
// m_fifo, the receive request and the transmit fields are read and changed only under m_mutex.
class SerialApi::Port {
public:
    // The backend has taken the default parameters already.
    Port(std::uint32_t number, std::unique_ptr<Backend> backend, bool synchronousTransmit)
        : m_number(number),
          m_backend(std::move(backend)),
          m_synchronous(synchronousTransmit)
    {
        // The port keeps its own copy of the same defaults MgslOpen already gave the backend, and
        // starts on RS-232.
        defaultParams(m_state.params);
        m_state.interface = kInterfaceRs232;
        // Non-blocking, so the worker's read after each wait returns at once when nothing was
        // written. If eventfd fails, m_wake stays negative and wake writes simply fail.
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Started last, once every field run reads has been set; from here on the worker competes
        // for m_mutex.
        m_worker = std::thread([this] { run(); });
    }

    ~Port()
    {
        // Shutdown comes before closing the eventfd because the worker may still be polling it.
        shutdown();
        if (m_wake >= 0) {
            ::close(m_wake);
        }
    }

    // Cancels what is pending and ends the worker; nothing is touched afterwards.
    void shutdown()
    {
        {
            // Set under the lock, so the worker sees m_stop at its next loop check.
            std::lock_guard<std::mutex> hold(m_mutex);
            cancelReceiveLocked();
            m_stop = true;
        }
        // Ends a queued frame or cuts short one on the line, so the worker's transmit returns and
        // join does not wait for a whole frame.
        cancelTransmit();
        // Ends the worker's wait at once instead of after up to 100 ms.
        wake();
        // joinable makes a second shutdown, such as the one from ~Port after MgslClose or
        // ~SerialApi, skip the join.
        if (m_worker.joinable()) {
            m_worker.join();
        }
        std::lock_guard<std::mutex> hold(m_mutex);
        // Any transmit still unfinished once the worker has ended is completed as cancelled, so
        // whoever waits on its event is released.
        if (m_transmitOverlapped != nullptr) {
            finishTransmitLocked(kCancelled);
        }
    }

    std::uint32_t getParams(std::uint8_t* record)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::memcpy(record, m_state.params, kParamsBytes);
        return kSuccess;
    }

    std::uint32_t setParams(const std::uint8_t* record)
    {
        // Only mode 2, CRC type 1 and a nonzero rate are accepted. The record is stored only after
        // the backend takes it, so getParams returns the last accepted record.
        if (getU32(record + kParamMode) != 2 || getU16(record + kParamCrcType) != 1 ||
            getU32(record + kParamRate) == 0) {
            return kInvalidParameter;
        }
        std::lock_guard<std::mutex> hold(m_mutex);
        if (!m_backend->setParams(record)) {
            return kDeviceError;
        }
        std::memcpy(m_state.params, record, kParamsBytes);
        return kSuccess;
    }

    std::uint32_t setOption(std::uint32_t option, std::uint32_t value)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Stored as given, whatever the value, and never passed to the backend.
        if (option == kOptionTwenty) {
            m_state.optionTwenty = value;
            return kSuccess;
        }
        // Any other option, and any interface value besides off, RS-232 and two-wire, is rejected.
        if (option != kOptionInterface ||
            (value != kInterfaceOff && value != kInterfaceRs232 && value != kInterfaceTwoWire)) {
            return kInvalidParameter;
        }
        // The backend is told the current receiver state, so on the virtual line, switching to
        // two-wire with the receiver already on starts self-hearing at once.
        if (!m_backend->setInterface(value, m_state.receiverOn)) {
            return kDeviceError;
        }
        m_state.interface = value;
        return kSuccess;
    }

    std::uint32_t setIdleMode(std::uint32_t mode)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (!m_backend->setIdleMode(mode)) {
            return kDeviceError;
        }
        m_state.idleMode = mode;
        return kSuccess;
    }

    std::uint32_t setSerialSignals(std::uint8_t signals)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (!m_backend->setSerialSignals(signals)) {
            return kDeviceError;
        }
        m_state.serialSignals = signals;
        return kSuccess;
    }

    std::uint32_t enableReceiver(bool on)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (on == m_state.receiverOn) {
            return kSuccess;  // keeps what is buffered
        }
        const bool done = m_backend->enableReceiver(on, m_state.interface);
        // A refused enable leaves the receiver state as it was.
        if (!done && on) {
            return kDeviceError;
        }
        // Off is off for the program whatever the card said.
        m_state.receiverOn = on;
        if (!on) {
            // Turning the receiver off drops buffered frames and completes any pending receive as
            // cancelled.
            m_fifo.clear();
            cancelReceiveLocked();
        }
        // A refused disable still reports kDeviceError, even though the port now counts the
        // receiver as off.
        return done ? kSuccess : kDeviceError;
    }

    std::uint32_t enableTransmitter(bool on)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Unlike enableReceiver, the backend is called even when the state would not change.
        const bool done = m_backend->enableTransmitter(on);
        if (!done && on) {
            return kDeviceError;
        }
        m_state.transmitterOn = on;
        return done ? kSuccess : kDeviceError;
    }

    std::uint32_t transmit(const std::uint8_t* data, std::uint32_t length, Overlapped* overlapped)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        // One transmit at a time: busy lasts from acceptance until the synchronous send returns or
        // finishTransmitLocked runs.
        if (m_transmitBusy) {
            return kBusy;
        }
        // A null pointer is allowed with length 0; the frame is then empty.
        if (length > kMaxTransmitBytes || (data == nullptr && length > 0)) {
            return kInvalidParameter;
        }
        if (!m_state.transmitterOn || m_state.interface == kInterfaceOff) {
            return kDeviceError;
        }
        std::vector<std::uint8_t> bytes(data, data + length);
        // Synchronous path: the frame is sent on the caller's thread with the lock released. Busy
        // stays set meanwhile, so a second transmit gets kBusy. Any outcome other than kSuccess,
        // kCancelled included, is reported as kDeviceError.
        if (m_synchronous || m_backend->failsNextTransmit()) {
            m_transmitBusy = true;
            hold.unlock();
            const std::uint32_t sent = m_backend->transmit(bytes);
            hold.lock();
            m_transmitBusy = false;
            const std::uint32_t result = sent == kSuccess ? kSuccess : kDeviceError;
            if (overlapped != nullptr) {
                overlapped->status.store(result);
            }
            return result;
        }
        // Asynchronous path: the worker takes the frame from m_transmitFrame. The caller's
        // overlapped must stay valid until finishTransmitLocked clears m_transmitOverlapped.
        m_transmitFrame = std::move(bytes);
        m_transmitQueued = true;
        m_transmitBusy = true;
        m_transmitOverlapped = overlapped;
        if (overlapped != nullptr) {
            // As an overlapped request begins, its event is reset: a completion seen later is
            // this one's.
            overlapped->status.store(kPending);
            if (overlapped->event != nullptr) {
                overlapped->event->reset();
            }
        }
        hold.unlock();
        // The wake lets the worker take the frame at once instead of after its 100 ms wait.
        wake();
        // A card starts on a frame as it is given one: pending means under way, so a cancel
        // from now on meets the frame on the line.
        hold.lock();
        // Waits up to one second for the worker to take the frame, and answers kPending whether or
        // not it did.
        m_transmitChanged.wait_for(hold, std::chrono::seconds(1),
                                   [this] { return !m_transmitQueued; });
        return kPending;
    }

    std::uint32_t cancelTransmit()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        // Queued means the worker has not taken it; this wins over the worker only because both
        // sides check and clear the flag under m_mutex.
        if (m_transmitQueued) {
            // Not started yet: it never reaches the line.
            m_transmitQueued = false;
            m_transmitFrame.clear();
            finishTransmitLocked(kCancelled);
            return kSuccess;
        }
        if (!m_transmitStarted) {
            // A card may still be sending what the driver took; the line has nothing under way.
            return m_backend->cancelTransmit() == Backend::Cancel::Failed ? kDeviceError : kSuccess;
        }
        hold.unlock();
        // The worker has taken the frame: wait until the line has it under way, so the cancel
        // is not lost between the two.
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // The worker holds the frame, but the line may not report it under way yet. This spins
        // with yield until the line does, until the frame has already ended (nothing left to
        // cancel, so success), or until the one-second deadline.
        while (!m_backend->isTransmitting() && std::chrono::steady_clock::now() < giveUpAt) {
            hold.lock();
            const bool stillSending = m_transmitStarted;
            hold.unlock();
            if (!stillSending) {
                return kSuccess;
            }
            std::this_thread::yield();
        }
        const Backend::Cancel cancel = m_backend->cancelTransmit();
        if (cancel == Backend::Cancel::Failed) {
            return kDeviceError;
        }
        // After Missed, the call returns without waiting and the frame finishes in its own time.
        if (cancel == Backend::Cancel::Reached) {
            // The frame ends at once, aborted or whole: its outcome is known when this returns.
            hold.lock();
            // Uses the same deadline as the spin above, so the whole cancel is bounded by about
            // one second.
            m_transmitChanged.wait_until(hold, giveUpAt, [this] { return !m_transmitStarted; });
        }
        return kSuccess;
    }

    std::uint32_t receive(ReceiveRequest* request, Overlapped* overlapped)
    {
        // m_taking before m_mutex, the same order as the worker, so the two never deadlock.
        std::lock_guard<std::mutex> taking(m_taking);
        std::lock_guard<std::mutex> hold(m_mutex);
        // Only one receive may be outstanding; a second one gets kBusy until the first completes
        // or is cancelled.
        if (m_request != nullptr) {
            return kBusy;
        }
        if (request == nullptr) {
            return kInvalidParameter;
        }
        if (!m_state.receiverOn) {
            return kDeviceError;
        }
        // Frames waiting in the backend are queued first, so the request gets the oldest frame
        // rather than one that overtook them.
        takeArrivedLocked();
        platform::ManualResetEvent* event = overlapped != nullptr ? overlapped->event : nullptr;
        // A buffered frame completes the call at once with kSuccess, and the overlapped event is
        // still set for callers that wait on it.
        if (!m_fifo.empty()) {
            fill(*request, m_fifo.front());
            m_fifo.pop_front();
            if (event != nullptr) {
                event->set();
            }
            return kSuccess;
        }
        // The request and event are kept as raw pointers and must stay valid until accept or
        // cancelReceiveLocked completes them.
        m_request = request;
        m_receiveEvent = event;
        return kPending;
    }

    std::uint32_t cancelReceive()
    {
        std::lock_guard<std::mutex> taking(m_taking);
        std::lock_guard<std::mutex> hold(m_mutex);
        // A frame that reached the port first has completed the request, as on a card; the
        // caller finds it there instead of the cancelled status.
        if (m_request != nullptr) {
            takeArrivedLocked();
        }
        cancelReceiveLocked();
        return kSuccess;
    }

    SerialApi::PortState state()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        SerialApi::PortState state = m_state;
        // The buffered-frame count is taken at the moment of the call, under the same lock as the
        // copied state.
        state.bufferedFrames = m_fifo.size();
        return state;
    }

    // Lets linePort reach the virtual line behind an open port.
    Backend& backend() { return *m_backend; }
    std::uint32_t number() const { return m_number; }

private:
    void wake()
    {
        // Adds 1 to the eventfd counter, so several wakes before the worker reads fold into one
        // read.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
    }

    static void fill(ReceiveRequest& request, const Received& frame)
    {
        // Capacity is the request's dataLength, clipped to the data array. With dataLength 100, a
        // 150-byte frame copies 100 bytes and reports kRxTooLong. A 40-byte frame copies 40 bytes,
        // sets dataLength to 40 and keeps the frame's status.
        const std::size_t capacity = std::min<std::size_t>(request.dataLength, sizeof request.data);
        const std::size_t length = std::min(capacity, frame.bytes.size());
        if (length > 0) {
            std::memcpy(request.data, frame.bytes.data(), length);
        }
        request.dataLength = static_cast<std::uint32_t>(length);
        request.status = frame.bytes.size() > capacity ? kRxTooLong : frame.status;
    }

    // Clears busy even with no overlapped, so the next transmit is accepted; the overlapped gets
    // its status before its event is set.
    void finishTransmitLocked(std::uint32_t status)
    {
        m_transmitBusy = false;
        if (m_transmitOverlapped != nullptr) {
            m_transmitOverlapped->status.store(status);
            if (m_transmitOverlapped->event != nullptr) {
                m_transmitOverlapped->event->set();
            }
            m_transmitOverlapped = nullptr;
        }
    }

    // A cancelled request is left with no data and kRxCancelled, and its event is set so any
    // waiter wakes.
    void cancelReceiveLocked()
    {
        if (m_request == nullptr) {
            return;
        }
        m_request->status = kRxCancelled;
        m_request->dataLength = 0;
        m_request = nullptr;
        if (m_receiveEvent != nullptr) {
            m_receiveEvent->set();
            m_receiveEvent = nullptr;
        }
    }

    // Hands every frame that has reached the port to the request or the queue. Called with
    // m_taking and m_mutex held, so that frames keep their order whoever takes them.
    void takeArrivedLocked()
    {
        // The frame is reset after each move so the next take starts from good status and an empty
        // buffer.
        Received frame;
        while (m_backend->take(frame)) {
            accept(std::move(frame));
            frame = Received();
        }
    }

    void accept(Received&& frame)
    {
        // Frames that arrive while the receiver or interface is off are still taken from the
        // backend, so they do not pile up, and then dropped.
        if (!m_state.receiverOn || m_state.interface == kInterfaceOff) {
            return;
        }
        if (m_request != nullptr) {
            fill(*m_request, frame);
            m_request = nullptr;
            if (m_receiveEvent != nullptr) {
                m_receiveEvent->set();
                m_receiveEvent = nullptr;
            }
            return;
        }
        // The FIFO holds at most kReceiveFifoFrames; a further frame is dropped and marks the
        // newest kept one.
        if (m_fifo.size() >= kReceiveFifoFrames) {
            // The frame is lost; the last one kept tells of the overrun.
            m_fifo.back().status = kRxOverrun;
            return;
        }
        m_fifo.push_back(std::move(frame));
    }

    // Holds m_mutex except while a frame is being sent and while waiting, so callers can reach the
    // port during both.
    void run()
    {
        try {
            std::unique_lock<std::mutex> hold(m_mutex);
            while (!m_stop) {
                // A queued frame is sent before arrived frames are collected; receiving resumes
                // once the send returns.
                if (m_transmitQueued) {
                    std::vector<std::uint8_t> bytes = std::move(m_transmitFrame);
                    m_transmitQueued = false;
                    // Setting started and notifying releases transmit's one-second wait, and tells
                    // cancelTransmit that the frame is now with the backend.
                    m_transmitStarted = true;
                    m_transmitChanged.notify_all();
                    hold.unlock();
                    const std::uint32_t outcome = m_backend->transmit(bytes);
                    hold.lock();
                    // The backend's outcome (kSuccess, kCancelled or kDeviceError) completes the
                    // overlapped. The notify releases a cancelTransmit waiting for the frame to
                    // end.
                    m_transmitStarted = false;
                    finishTransmitLocked(outcome);
                    m_transmitChanged.notify_all();
                    continue;
                }
                hold.unlock();
                m_backend->wait(m_wake, 100);
                std::uint64_t count = 0;
                // Drains the eventfd counter so the next wait blocks again; when no wake was
                // written, the non-blocking read simply fails.
                [[maybe_unused]] const ssize_t ignored = ::read(m_wake, &count, sizeof count);
                // hold is already unlocked here, so m_taking is taken before m_mutex, the same
                // order as receive and cancelReceive.
                std::lock_guard<std::mutex> taking(m_taking);
                hold.lock();
                takeArrivedLocked();
            }
        } catch (...) {
            // The port stops receiving; its owner sees requests time out.
        }
    }

    const std::uint32_t m_number;
    std::unique_ptr<Backend> m_backend;
    const bool m_synchronous;
    // Taken before m_mutex by whoever takes frames from the backend: the worker, and a receive
    // or cancel that first takes what has arrived.
    std::mutex m_taking;
    std::mutex m_mutex;
    SerialApi::PortState m_state;
    std::deque<Received> m_fifo;
    // The caller's pending receive; not owned, and null when none is outstanding.
    ReceiveRequest* m_request = nullptr;
    platform::ManualResetEvent* m_receiveEvent = nullptr;
    std::vector<std::uint8_t> m_transmitFrame;
    // Queued: a frame waits for the worker. Busy: a transmit was accepted and has not finished.
    // Started: the worker is inside the backend's transmit.
    bool m_transmitQueued = false;
    bool m_transmitBusy = false;
    bool m_transmitStarted = false;
    std::condition_variable m_transmitChanged;
    // The caller's overlapped for the asynchronous transmit in flight; finishTransmitLocked
    // completes it and clears this pointer.
    Overlapped* m_transmitOverlapped = nullptr;
    bool m_stop = false;
    int m_wake = -1;
    std::thread m_worker;
};

// Uses the system SyncLinkIo when none is given.
SerialApi::SerialApi(const vline::LinesFile& lines, std::unique_ptr<SyncLinkIo> io,
                     vline::Delivery delivery)
    : m_lines(lines),
      m_io(io ? std::move(io) : makeSystemSyncLinkIo()),
      m_delivery(delivery)
{
}

SerialApi::~SerialApi()
{
    // The map is swapped out under the lock and the ports are shut down outside it, so joining
    // workers does not hold the API mutex.
    std::map<Handle, std::shared_ptr<Port>> ports;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        ports.swap(m_ports);
    }
    for (auto& entry : ports) {
        entry.second->shutdown();
    }
}

// Returns a shared copy, so a port stays alive through a call even if another thread closes its
// handle meanwhile.
std::shared_ptr<SerialApi::Port> SerialApi::find(Handle handle) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto it = m_ports.find(handle);
    return it == m_ports.end() ? nullptr : it->second;
}

std::uint32_t SerialApi::MgslOpen(std::uint32_t portNumber, Handle* handle)
{
    if (handle == nullptr) {
        return kInvalidParameter;
    }
    const vline::LineEntry* entry = m_lines.findMicrogate(portNumber);
    if (entry == nullptr) {
        return kPortAbsent;
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    // Each open attempt clears the problem recorded for this port by an earlier attempt.
    m_lineProblems.erase(portNumber);
    // A port number may be open through only one handle at a time.
    for (const auto& open : m_ports) {
        if (open.second->number() == portNumber) {
            return kPortInUse;
        }
    }
    std::unique_ptr<Backend> backend;
    bool synchronous = false;
    if (entry->isSyncLinkDevice()) {
        // Non-blocking, so reads return at once when no frame is waiting and writes report EAGAIN
        // when buffers are full, which transmit retries.
        const int fd = m_io->open(entry->line.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            const int error = m_io->error();
            // ENOENT, ENODEV and ENXIO mean no such port, EBUSY means in use, and any other error
            // is a device error.
            return error == ENOENT || error == ENODEV || error == ENXIO ? kPortAbsent
                   : error == EBUSY                                     ? kPortInUse
                                                                        : kDeviceError;
        }
        int discipline = N_HDLC;
        // Exclusive use first, then N_HDLC, so each read or write on the descriptor carries one
        // whole frame.
        if (m_io->ioctl(fd, TIOCEXCL, 0) != 0 ||
            m_io->ioctl(fd, TIOCSETD, reinterpret_cast<std::uintptr_t>(&discipline)) != 0) {
            const int error = m_io->error();
            // No backend owns the descriptor yet, so it is closed here.
            m_io->close(fd);
            return error == EBUSY ? kPortInUse : kDeviceError;
        }
        backend = std::make_unique<SyncLinkBackend>(m_io, fd);
    } else {
        std::string cause;
        const std::filesystem::path folder = m_lines.folderOf(*entry, &cause);
        // A cause with no folder is recorded for lineProblem; an empty folder without a cause goes
        // on to the attach.
        if (folder.empty() && !cause.empty()) {
            m_lineProblems[portNumber] = std::move(cause);
            return kDeviceError;
        }
        auto line = std::make_unique<LineBackend>();
        vline::PortOptions options;
        options.delivery = m_delivery;
        const vline::AttachResult attached =
            line->port.attach(folder, "mgsl-" + std::to_string(portNumber), options);
        if (attached != vline::AttachResult::Attached) {
            return attached == vline::AttachResult::InUse ? kPortInUse : kDeviceError;
        }
        backend = std::move(line);
        // With instant delivery, virtual-line transmits run on the caller's thread.
        synchronous = m_delivery == vline::Delivery::Instant;
    }
    // A card that refuses its first settings is no port to use.
    std::uint8_t params[kParamsBytes];
    defaultParams(params);
    // On refusal, the backend is destroyed here, which closes a SyncLink descriptor.
    if (!backend->setParams(params)) {
        return kDeviceError;
    }
    // Handles count up from m_nextHandle and are not reused after close.
    const Handle newHandle = m_nextHandle++;
    m_ports[newHandle] = std::make_shared<Port>(portNumber, std::move(backend), synchronous);
    *handle = newHandle;
    return kSuccess;
}

// Empty when the last open attempt for the port recorded no problem.
std::string SerialApi::lineProblem(std::uint32_t port) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const auto it = m_lineProblems.find(port);
    return it == m_lineProblems.end() ? std::string() : it->second;
}

std::uint32_t SerialApi::MgslClose(Handle handle)
{
    std::shared_ptr<Port> port;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto it = m_ports.find(handle);
        if (it == m_ports.end()) {
            return kInvalidHandle;
        }
        port = it->second;
        // Erased before shutdown, so new calls get kInvalidHandle. A call that already holds the
        // port from find runs against a port being shut down.
        m_ports.erase(it);
    }
    port->shutdown();
    return kSuccess;
}

// Looks up the handle, answers kInvalidHandle when it is unknown, and otherwise returns the port
// call's result; the shared pointer keeps the port alive until the call returns.
#define VESK_MGSL_PORT_CALL(call)                                                                  \
    const std::shared_ptr<Port> port = find(handle);                                               \
    if (!port) {                                                                                   \
        return kInvalidHandle;                                                                     \
    }                                                                                              \
    return port->call

std::uint32_t SerialApi::MgslGetParams(Handle handle, std::uint8_t* record)
{
    if (record == nullptr) {
        return kInvalidParameter;
    }
    VESK_MGSL_PORT_CALL(getParams(record));
}

std::uint32_t SerialApi::MgslSetParams(Handle handle, const std::uint8_t* record)
{
    if (record == nullptr) {
        return kInvalidParameter;
    }
    VESK_MGSL_PORT_CALL(setParams(record));
}

std::uint32_t SerialApi::MgslSetOption(Handle handle, std::uint32_t option, std::uint32_t value)
{
    VESK_MGSL_PORT_CALL(setOption(option, value));
}

std::uint32_t SerialApi::MgslSetIdleMode(Handle handle, std::uint32_t mode)
{
    VESK_MGSL_PORT_CALL(setIdleMode(mode));
}

std::uint32_t SerialApi::MgslSetSerialSignals(Handle handle, std::uint8_t signals)
{
    VESK_MGSL_PORT_CALL(setSerialSignals(signals));
}

std::uint32_t SerialApi::MgslEnableReceiver(Handle handle, std::uint32_t enable)
{
    VESK_MGSL_PORT_CALL(enableReceiver(enable != 0));
}

std::uint32_t SerialApi::MgslEnableTransmitter(Handle handle, std::uint32_t enable)
{
    VESK_MGSL_PORT_CALL(enableTransmitter(enable != 0));
}

std::uint32_t SerialApi::MgslTransmit(Handle handle, const std::uint8_t* data, std::uint32_t length,
                                      std::uint32_t, Overlapped* overlapped)
{
    // The unnamed fourth argument is ignored.
    VESK_MGSL_PORT_CALL(transmit(data, length, overlapped));
}

std::uint32_t SerialApi::MgslCancelTransmit(Handle handle)
{
    VESK_MGSL_PORT_CALL(cancelTransmit());
}

std::uint32_t SerialApi::MgslReceive(Handle handle, ReceiveRequest* request, Overlapped* overlapped)
{
    VESK_MGSL_PORT_CALL(receive(request, overlapped));
}

std::uint32_t SerialApi::MgslCancelReceive(Handle handle)
{
    VESK_MGSL_PORT_CALL(cancelReceive());
}

#undef VESK_MGSL_PORT_CALL

std::uint32_t SerialApi::MgslEnumeratePorts(std::uint8_t* buffer, std::uint32_t size,
                                            std::uint32_t* count)
{
    if (count == nullptr) {
        return kInvalidParameter;
    }
    std::vector<const vline::LineEntry*> ports;
    for (const vline::LineEntry& entry : m_lines.entries()) {
        if (entry.kind == vline::VendorKind::Microgate) {
            ports.push_back(&entry);
        }
    }
    *count = static_cast<std::uint32_t>(ports.size());
    if (size == 0 || buffer == nullptr) {
        return kSuccess;
    }
    // Each entry is kPortEntryBytes long: a 4-byte little-endian port number, then the name.
    if (size < ports.size() * kPortEntryBytes) {
        return kBufferTooSmall;
    }
    std::memset(buffer, 0, ports.size() * kPortEntryBytes);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        std::uint8_t* entry = buffer + i * kPortEntryBytes;
        putU32(entry, ports[i]->number);
        const std::string name = "SyncLink " + std::to_string(ports[i]->number);
        // The name is cut to kPortEntryBytes − 5 bytes, so after the 4-byte number at least one
        // zero byte from the memset ends it. Port 3 gives the name "SyncLink 3".
        std::memcpy(entry + 4, name.data(),
                    std::min<std::size_t>(name.size(), kPortEntryBytes - 5));
    }
    return kSuccess;
}

bool SerialApi::portState(std::uint32_t portNumber, PortState& state) const
{
    // Takes a port's mutex while holding the API mutex, so the order is always API mutex, then
    // port mutex.
    std::lock_guard<std::mutex> hold(m_mutex);
    for (const auto& open : m_ports) {
        if (open.second->number() == portNumber) {
            state = open.second->state();
            return true;
        }
    }
    return false;
}

// Answers the virtual line only for an open port on a line; it is null for SyncLink ports and
// closed ports. The pointer refers into the port's backend and is valid only while that port stays
// open.
vline::VirtualLinePort* SerialApi::linePort(std::uint32_t portNumber)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    for (const auto& open : m_ports) {
        if (open.second->number() == portNumber) {
            if (auto* line = dynamic_cast<LineBackend*>(&open.second->backend())) {
                return &line->port;
            }
        }
    }
    return nullptr;
}

}  // namespace mgsl
