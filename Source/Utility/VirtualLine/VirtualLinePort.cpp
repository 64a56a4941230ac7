/*
 * Carries frames among processes over one folder of Unix datagram sockets, one socket per attached
 * port. buildDatagram and parseDatagram fix the wire form: an 18-byte header, the sender's name,
 * then the frame bytes. A transmit optionally waits out the frame's line time, then sends one
 * datagram to every socket in the folder. A receive reads one datagram, parses it, applies any
 * pending injected fault and judges the frame against this port's rate and encoding. Atomic
 * counters carry fault requests and cancels between threads; a mutex keeps transmits one at a
 * time.
 */
#include "Utility/VirtualLine/VirtualLinePort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/Clock.h"
#include "Platform/UserFolders.h"
#include "Utility/Checksums.h"

namespace vline {

namespace {

// Header layout: bytes 0-3 magic, 4 flags, 5 encoding (0xFF for none), 6 name length, 7 always
// zero, 8-11 rate, 12-13 check sequence low byte first, 14-17 frame length; multi-byte fields are
// little-endian.
constexpr std::uint8_t kMagic[4] = {'V', 'K', 'L', '1'};
constexpr std::size_t kHeaderBytes = 18;
// The only flag bit parseDatagram accepts; any other set bit rejects the datagram.
constexpr std::uint8_t kFlagAborted = 0x01;
constexpr const char* kSocketSuffix = ".sock";
// One mebibyte is asked for both socket buffers so a burst of frames can queue before senders have
// to wait.
constexpr int kSocketBufferBytes = 1 << 20;
// How long a sender waits for a receiver whose queue is full before the frame is lost to it.
constexpr auto kFullReceiverPatience = std::chrono::seconds(2);

// Writes little-endian: 9600 (0x2580) becomes 0x80, 0x25, 0x00, 0x00 at out[at..at+3]; the caller
// must have sized out to hold them.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t getU32(const std::uint8_t* in)
{
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// Keeps the low 16 bits of calculateFcs's result, the width the header carries.
std::uint16_t fcsOf(const std::uint8_t* data, std::size_t length)
{
    return static_cast<std::uint16_t>(calculateFcs(data, data + length));
}

// Zeroes the address first, then copies the path with its terminating NUL; false when path and NUL
// do not fit sun_path, so a long folder path makes attach fail.
bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string text = path.string();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Whether a live process holds the socket; removes it when its process has ended.
bool socketIsLive(const std::filesystem::path& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        return false;
    }
    // A datagram connect succeeds only when a process has the path bound; ECONNREFUSED means the
    // file outlived its process, so it is removed.
    const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return true;  // cannot tell: leave it alone
    }
    const int result = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int error = errno;
    ::close(probe);
    if (result == 0) {
        return true;
    }
    if (error == ECONNREFUSED) {
        ::unlink(path.c_str());
        return false;
    }
    // ENOENT means nothing is there; any other error counts as live, so the file is left alone.
    return error != ENOENT;
}

// Within 2 % of the receiver's rate: at 9600 the allowed difference is 192, so 9792 matches and
// 9793 does not. The larger value is subtracted first so the unsigned difference cannot wrap.
bool rateMatches(std::uint32_t sender, std::uint32_t receiver)
{
    if (sender == kAnyRate || receiver == kAnyRate) {
        return true;
    }
    const double difference = sender > receiver ? sender - receiver : receiver - sender;
    return difference <= 0.02 * receiver;
}

}  // namespace

std::vector<std::uint8_t> LineFrame::withFcs() const
{
    std::vector<std::uint8_t> out(bytes);
    out.push_back(static_cast<std::uint8_t>(fcs >> 8));
    out.push_back(static_cast<std::uint8_t>(fcs));
    return out;
}

// Example: 100 bytes at 9600 bit/s with no preamble is (100 + 4) * 8 = 832 bits, 832,000,000 /
// 9600 = 86666 µs after truncation. The 64-bit product cannot overflow at kMaxFrameBytes.
std::uint64_t frameTimeUs(std::size_t frameBytes, std::uint32_t rate, std::uint32_t preambleBytes)
{
    if (rate == 0) {
        return 0;
    }
    // Opening and closing flag, two check-sequence bytes, the preamble.
    const std::uint64_t bits = (static_cast<std::uint64_t>(frameBytes) + 4 + preambleBytes) * 8;
    return bits * 1000000u / rate;
}

// The name becomes a path component and a socket file name, so only these characters are allowed;
// "." and ".." would name the folder itself or its parent.
bool isValidLineName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

// The root folder is checked before the line's own folder; the first problem found is the cause
// returned, and no folder path is returned with it.
std::filesystem::path lineFolderIn(const std::filesystem::path& runtimeFolder,
                                   const std::string& lineName, std::string* cause)
{
    const auto refuse = [cause](std::string why) {
        if (cause != nullptr) {
            *cause = std::move(why);
        }
        return std::filesystem::path();
    };
    if (!isValidLineName(lineName)) {
        return refuse("\"" + lineName + "\" is not a usable line name");
    }
    // Every port of the line hears every other: a folder someone else owns or can enter would
    // let them listen in or put ports of their own on the line.
    const std::filesystem::path root = runtimeFolder / "vesk-lines";
    if (std::string problem =
            platform::makePrivateFolder(root, "the lines folder " + root.string());
        !problem.empty()) {
        return refuse(std::move(problem));
    }
    const std::filesystem::path folder = root / lineName;
    if (std::string problem =
            platform::makePrivateFolder(folder, "the folder of line " + folder.string());
        !problem.empty()) {
        return refuse(std::move(problem));
    }
    return folder;
}

std::filesystem::path lineFolder(const std::string& lineName, std::string* cause)
{
    // When no runtime folder can be found, its stated problem becomes the cause.
    const platform::RuntimeFolder runtime = platform::runtimeFolder();
    if (runtime.folder.empty()) {
        if (cause != nullptr) {
            *cause = runtime.problem;
        }
        return {};
    }
    return lineFolderIn(runtime.folder, lineName, cause);
}

// The name is cut to 255 bytes to fit its one-byte length, and a negative encoding travels as
// 0xFF. The frame is copied only when length is non-zero, so data may be null for an empty frame.
std::vector<std::uint8_t> buildDatagram(const std::string& sender, std::uint32_t rate, int encoding,
                                        bool aborted, std::uint16_t fcs, const std::uint8_t* data,
                                        std::size_t length)
{
    const std::size_t nameLength = std::min<std::size_t>(sender.size(), 255);
    std::vector<std::uint8_t> out(kHeaderBytes + nameLength + length);
    std::memcpy(out.data(), kMagic, 4);
    out[4] = aborted ? kFlagAborted : 0;
    out[5] = encoding < 0 ? 0xFF : static_cast<std::uint8_t>(encoding);
    out[6] = static_cast<std::uint8_t>(nameLength);
    out[7] = 0;
    putU32(out, 8, rate);
    out[12] = static_cast<std::uint8_t>(fcs);
    out[13] = static_cast<std::uint8_t>(fcs >> 8);
    putU32(out, 14, static_cast<std::uint32_t>(length));
    std::memcpy(out.data() + kHeaderBytes, sender.data(), nameLength);
    if (length > 0) {
        std::memcpy(out.data() + kHeaderBytes + nameLength, data, length);
    }
    return out;
}

// A datagram parses only when its size is exactly header + name + frame length; unknown flags, a
// non-zero byte 7 or a frame above kMaxFrameBytes reject it. fcsGood is left false and chunks 1
// for receive to decide.
bool parseDatagram(const std::uint8_t* data, std::size_t length, LineFrame& frame)
{
    if (length < kHeaderBytes || std::memcmp(data, kMagic, 4) != 0 ||
        (data[4] & ~kFlagAborted) != 0 || data[7] != 0) {
        return false;
    }
    const std::size_t nameLength = data[6];
    const std::uint32_t frameLength = getU32(data + 14);
    if (frameLength > kMaxFrameBytes || length != kHeaderBytes + nameLength + frameLength) {
        return false;
    }
    frame.aborted = (data[4] & kFlagAborted) != 0;
    frame.encoding = data[5] == 0xFF ? kNoEncoding : data[5];
    frame.rate = getU32(data + 8);
    frame.fcs = static_cast<std::uint16_t>(data[12] | data[13] << 8);
    frame.sender.assign(reinterpret_cast<const char*>(data + kHeaderBytes), nameLength);
    const std::uint8_t* bytes = data + kHeaderBytes + nameLength;
    frame.bytes.assign(bytes, bytes + frameLength);
    frame.fcsGood = false;
    frame.chunks = 1;
    return true;
}

VirtualLinePort::VirtualLinePort() = default;

VirtualLinePort::~VirtualLinePort()
{
    detach();
}

// Detaches first, so a second attach gives up the old socket. On EADDRINUSE a live holder means
// InUse; otherwise the stale file is removed and the bind retried once. If it is still in use,
// another process bound it in between, which also gives InUse.
AttachResult VirtualLinePort::attach(const std::filesystem::path& folder,
                                     const std::string& portName, const PortOptions& options)
{
    detach();
    if (!isValidLineName(portName) || folder.empty()) {
        return AttachResult::Failed;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path socketPath = folder / (portName + kSocketSuffix);
    sockaddr_un address;
    if (error || !fillAddress(socketPath, address)) {
        return AttachResult::Failed;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return AttachResult::Failed;
    }
    int result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EADDRINUSE) {
        if (socketIsLive(socketPath)) {
            ::close(fd);
            return AttachResult::InUse;
        }
        ::unlink(socketPath.c_str());
        result = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0) {
        const bool inUse = errno == EADDRINUSE;
        ::close(fd);
        return inUse ? AttachResult::InUse : AttachResult::Failed;
    }
    const int size = kSocketBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

    m_fd = fd;
    m_name = portName;
    m_folder = folder;
    m_socketPath = socketPath;
    m_rate.store(options.rate);
    m_encoding.store(options.encoding);
    m_hearsItself.store(options.hearsItself);
    m_delivery.store(options.delivery);
    m_preambleBytes.store(options.preambleBytes);
    // With no known end of an earlier frame, the first timed transmit starts from now.
    m_lineFreeKnown = false;
    // Two bytes larger than the largest datagram that can parse (255 name bytes, kMaxFrameBytes),
    // so a longer datagram that recv cuts to this size still fails parseDatagram's size check.
    m_receiveBuffer.resize(kHeaderBytes + 256 + kMaxFrameBytes + 1);
    return AttachResult::Attached;
}

// Removing the socket file stops other ports from sending here; m_fd at -1 makes transmit and
// receive fail until the next attach.
void VirtualLinePort::detach()
{
    if (m_fd < 0) {
        return;
    }
    ::close(m_fd);
    ::unlink(m_socketPath.c_str());
    m_fd = -1;
}

// Takes one unit from a counter only while it is above zero. A failed compare_exchange_weak
// reloads left, so a concurrent take or store is retried against the new value rather than lost.
bool VirtualLinePort::takeOne(std::atomic<std::uint32_t>& counter)
{
    std::uint32_t left = counter.load();
    while (left > 0) {
        if (counter.compare_exchange_weak(left, left - 1)) {
            return true;
        }
    }
    return false;
}

// EINTR retries at once; a full queue (EAGAIN or ENOBUFS) is retried every 100 µs for up to 2 s
// and only then counted as undelivered. ECONNREFUSED removes the dead port's file, and any other
// error gives up without counting.
bool VirtualLinePort::sendTo(const std::filesystem::path& socketPath,
                             const std::vector<std::uint8_t>& datagram)
{
    sockaddr_un address;
    if (!fillAddress(socketPath, address)) {
        return false;
    }
    const auto giveUpAt = std::chrono::steady_clock::now() + kFullReceiverPatience;
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (sent >= 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == ECONNREFUSED) {
            // The socket of an ended process.
            ::unlink(socketPath.c_str());
            return false;
        }
        if (errno != EAGAIN && errno != ENOBUFS) {
            return false;
        }
        // The receiver's queue is full: give it time to read, as a line would hold the frame.
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            m_undelivered.fetch_add(1);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Fault counters are consulted only while a transmission is under way, so a cancel that reaches
// none uses up no missed or late cancel. A missed cancel returns false and the frame runs on; a
// late one sets m_finish so the frame goes out whole.
bool VirtualLinePort::cancelTransmit()
{
    if (!m_transmitting.load() || takeOne(m_missedCancels)) {
        return false;
    }
    if (takeOne(m_lateCancels)) {
        m_finish.store(true);
    } else {
        m_cancel.store(true);
    }
    return true;
}

// The mutex serialises transmits so m_lineFreeAtUs and the cancel flags belong to one frame at a
// time. An injected failure is used up only after the argument checks pass.
TransmitResult VirtualLinePort::transmit(const std::uint8_t* data, std::size_t length)
{
    std::lock_guard<std::mutex> hold(m_transmitMutex);
    m_cancel.store(false);
    m_finish.store(false);
    if (m_fd < 0 || length > kMaxFrameBytes || (length > 0 && data == nullptr)) {
        return TransmitResult::Failed;
    }
    if (takeOne(m_failNext)) {
        return TransmitResult::Failed;
    }
    const std::uint32_t rate = m_rate.load();
    std::size_t sentBytes = length;
    bool aborted = false;
    if (m_delivery.load() == Delivery::Timed && rate != 0) {
        // Chain back-to-back frames on the line's own time, so the rate holds on average.
        const std::uint64_t now = static_cast<std::uint64_t>(platform::tickCount()) * 1000u;
        std::uint64_t start = now;
        // If the previous frame ended no more than 2 ms ago, this one starts at that end. Example:
        // line free at 10000 µs, now 11000 µs, a 5000 µs frame ends at 15000 µs, so only 4000 µs
        // are waited and 1 ms ticks cause no drift.
        if (m_lineFreeKnown && m_lineFreeAtUs <= now + 0 && now - m_lineFreeAtUs < 2000) {
            start = m_lineFreeAtUs;
        }
        const std::uint64_t duration = frameTimeUs(length, rate, m_preambleBytes.load());
        const std::uint64_t end = start + duration;
        std::uint32_t lastTick = platform::tickCount();
        std::uint64_t elapsedUs = now - start;
        m_transmitting.store(true);
        bool finished = false;
        // Time advances by tick differences taken as unsigned 32-bit, so a tick counter that wraps
        // still gives the right step; flags are checked once per 1 ms sleep.
        while (start + elapsedUs < end) {
            if (m_finish.load()) {
                finished = true;
                break;
            }
            if (m_cancel.load()) {
                aborted = true;
                break;
            }
            platform::sleepMs(1);
            const std::uint32_t tick = platform::tickCount();
            elapsedUs += static_cast<std::uint32_t>(tick - lastTick) * 1000u;
            lastTick = tick;
        }
        m_transmitting.store(false);
        m_cancel.store(false);
        m_finish.store(false);
        if (aborted) {
            // The bytes sent are in proportion to the time spent: a 100-byte frame of 86666 µs cut
            // at 43000 µs sends 100 * 43000 / 86666 = 49 bytes.
            sentBytes = duration == 0
                            ? 0
                            : static_cast<std::size_t>(
                                  length * std::min<std::uint64_t>(elapsedUs, duration) / duration);
            m_lineFreeKnown = false;
        } else if (finished) {
            m_lineFreeKnown = false;  // the line's time and the frame's no longer agree
        } else {
            m_lineFreeAtUs = end;
            m_lineFreeKnown = true;
        }
    }
    // The check sequence covers the whole frame even when fewer bytes go out, so an aborted
    // frame's check sequence does not fit its bytes.
    const std::uint16_t fcs = fcsOf(data, length);
    const std::vector<std::uint8_t> datagram =
        buildDatagram(m_name, rate, m_encoding.load(), aborted, fcs, data, sentBytes);

    // The sender's own copy goes first: its receiver hears the frame as it goes out, before any
    // other port can answer it, however long a send to another port may wait.
    if (m_hearsItself.load()) {
        sendTo(m_socketPath, datagram);
    }
    // The folder is read on each transmit, so ports attached since the last frame are found. Only
    // names longer than ".sock" that end with it are sent to, and this port's own socket is
    // skipped here. A failed send does not stop the others or change the result.
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string file = entry->d_name;
            const std::size_t suffix = std::strlen(kSocketSuffix);
            if (file.size() <= suffix ||
                file.compare(file.size() - suffix, suffix, kSocketSuffix)) {
                continue;
            }
            const std::filesystem::path path = m_folder / file;
            if (path == m_socketPath) {
                continue;
            }
            sendTo(path, datagram);
        }
        ::closedir(dir);
    }
    return aborted ? TransmitResult::Aborted : TransmitResult::Sent;
}

bool VirtualLinePort::receive(LineFrame& frame, std::uint32_t timeoutMs)
{
    if (m_fd < 0) {
        return false;
    }
    // With timeoutMs 0 the first empty read already finds the deadline passed, so only a datagram
    // already queued is returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const ssize_t got = ::recv(m_fd, m_receiveBuffer.data(), m_receiveBuffer.size(), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN) {
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return false;
            }
            pollfd wait{m_fd, POLLIN, 0};
            // One millisecond is added because the cast rounds down, so poll never wakes just
            // before the deadline.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            ::poll(&wait, 1, static_cast<int>(left));
            continue;
        }
        if (!parseDatagram(m_receiveBuffer.data(), static_cast<std::size_t>(got), frame)) {
            m_unparsed.fetch_add(1);
            continue;
        }
        // A dropped frame is skipped before it is judged, and the loop reads the next datagram.
        if (takeOne(m_dropNext)) {
            continue;
        }
        const bool fits = fcsOf(frame.bytes.data(), frame.bytes.size()) == frame.fcs;
        const int ownEncoding = m_encoding.load();
        const bool encodingMatches = frame.encoding == kNoEncoding || ownEncoding == kNoEncoding ||
                                     frame.encoding == ownEncoding;
        frame.fcsGood =
            fits && !frame.aborted && encodingMatches && rateMatches(frame.rate, m_rate.load());
        if (takeOne(m_damageNext)) {
            frame.fcsGood = false;
        }
        if (takeOne(m_abortNext)) {
            // Half the bytes, rounded down: a 7-byte frame keeps 3.
            frame.bytes.resize(frame.bytes.size() / 2);
            frame.aborted = true;
            frame.fcsGood = false;
        }
        // A frame judged bad on rate, encoding or injected damage can still have a fitting check
        // sequence; inverting every bit of it guarantees that withFcs shows a mismatch.
        if (!frame.fcsGood && fcsOf(frame.bytes.data(), frame.bytes.size()) == frame.fcs) {
            // What a receiver out of step with the sender computes never fits the bytes.
            frame.fcs = static_cast<std::uint16_t>(frame.fcs ^ 0xFFFF);
        }
        // The exchange uses the split request up on this one frame; 0 and 1 both mean one chunk.
        const std::uint32_t chunks = m_splitNext.exchange(0);
        frame.chunks = chunks == 0 ? 1 : chunks;
        return true;
    }
}

}  // namespace vline
