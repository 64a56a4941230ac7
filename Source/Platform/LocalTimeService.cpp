/*
 * Answers SNTP requests on a UDP socket from the system clock. requestStart binds the socket,
 * picks the stratum from the AnnounceFlags registry value and starts a thread in serve. serve
 * polls in short slices so it notices m_stop, builds each reply with sntpReply and ntpTimeNow, and
 * counts the replies it sends. requestStop and the destructor call stopResponder under m_mutex,
 * which joins the thread before closing the socket; the constructor only creates missing registry
 * keys.
 */
#include "Platform/LocalTimeService.h"

#include <ctime>
#include <exception>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Assert.h"

namespace platform {

namespace {

// Seconds from the NTP era start in 1900 to the Unix epoch in 1970, added to tv_sec to get NTP
// seconds.
constexpr std::uint64_t kUnixToNtpSeconds = 2208988800ULL;
constexpr std::size_t kPacketSize = 48;
constexpr std::uint32_t kReliableFlag = 0x4;  // AnnounceFlags: always a reliable time server
// How often the responder looks at its stop flag.
constexpr int kPollSliceMs = 50;

// Writes value big-endian, the byte order of NTP packets: 0x00000010 at 8 gives bytes 00 00 00 10
// at 8..11.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

void putStamp(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t stamp)
{
    putWord(bytes, at, static_cast<std::uint32_t>(stamp >> 32));
    putWord(bytes, at + 4, static_cast<std::uint32_t>(stamp));
}

}  // namespace

std::uint64_t ntpTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t seconds = static_cast<std::uint64_t>(now.tv_sec) + kUnixToNtpSeconds;
    // Scales nanoseconds to units of 2^-32 s; tv_nsec is below 10^9 < 2^30, so the shift fits in
    // 64 bits. Example: 500000000 ns gives 0x80000000, half a second.
    const std::uint64_t fraction = (static_cast<std::uint64_t>(now.tv_nsec) << 32) / 1000000000ULL;
    return (seconds << 32) | (fraction & 0xFFFFFFFFULL);
}

std::vector<std::uint8_t> sntpReply(const std::uint8_t* request, std::size_t size,
                                    std::uint64_t receiveTime, std::uint64_t transmitTime,
                                    std::uint8_t stratum)
{
    // Mode is the low three bits of byte 0, and only mode 3, a client request, is answered, so
    // other servers' replies reaching the socket get no answer. Example: 0x23 is version 4, mode
    // 3, and gives reply byte 0 of 0x24.
    if (request == nullptr || size < kPacketSize || (request[0] & 0x07) != 3)
        return {};
    const std::uint8_t version = (request[0] >> 3) & 0x07;
    std::vector<std::uint8_t> reply(kPacketSize, 0);
    reply[0] = static_cast<std::uint8_t>((version << 3) | 4);  // no leap warning, server
    reply[1] = stratum;
    reply[2] = request[2];                      // poll
    reply[3] = static_cast<std::uint8_t>(-20);  // precision about a microsecond
    putWord(reply, 8, 0x00000010);              // root dispersion: 1/4096 s
    reply[12] = 'L';                            // reference: the local clock
    reply[13] = 'O';
    reply[14] = 'C';
    reply[15] = 'L';
    putStamp(reply, 16, receiveTime);    // reference time
    // Bytes 40..47 of the request are its transmit stamp, copied as raw bytes so the client can
    // match the reply to its request.
    for (std::size_t i = 0; i < 8; ++i)  // originate = the client's transmit
        reply[24 + i] = request[40 + i];
    putStamp(reply, 32, receiveTime);
    putStamp(reply, 40, transmitTime);
    return reply;
}

LocalTimeService::LocalTimeService(RegistryStore& registry, std::uint32_t address,
                                   std::uint16_t port)
    : m_registry(registry),
      m_address(address),
      m_port(port)
{
    for (const char* key : {kTimeParametersKey, kTimeConfigKey})
        if (!m_registry.keyExists(RegistryRoot::LocalMachine, key))
            m_registry.createKey(RegistryRoot::LocalMachine, key);
}

LocalTimeService::~LocalTimeService()
{
    // stopResponder expects m_mutex to be held; because it joins the thread, destruction waits
    // about one poll slice at most.
    std::lock_guard<std::mutex> lock(m_mutex);
    stopResponder();
}

bool LocalTimeService::queryState(std::int32_t& state)
{
    state = m_state;
    return true;
}

bool LocalTimeService::requestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == ServiceStopped)
        return false;
    stopResponder();
    return true;
}

bool LocalTimeService::requestStart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == ServiceRunning)
        return false;
    const int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(m_address);
    local.sin_port = htons(m_port);
    // On a bind failure the socket is closed and the state stays stopped.
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(handle);
        return false;
    }
    // Reads back the bound port, so for port 0 boundPort reports the port the system chose.
    socklen_t size = sizeof local;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&local), &size);
    m_boundPort = ntohs(local.sin_port);

    const auto flags =
        m_registry.readDword(RegistryRoot::LocalMachine, kTimeConfigKey, "AnnounceFlags");
    // Stratum 1 only when the value exists and has bit 0x4; a missing value gives 2. Example: 0x5
    // gives 1, 0xA gives 2.
    const std::uint8_t stratum = flags && (*flags & kReliableFlag) ? 1 : 2;
    m_handle = handle;
    // Cleared before the thread starts, so a flag left by an earlier stop does not end the new
    // thread at once.
    m_stop = false;
    m_state = ServiceRunning;
    m_thread = std::thread([this, handle, stratum] { serve(handle, stratum); });
    return true;
}

void LocalTimeService::stopResponder()
{
    // serve checks m_stop once per poll slice, so the join returns within about kPollSliceMs plus
    // one reply.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, so the thread never uses a closed or reused descriptor.
    if (m_handle != -1)
        ::close(m_handle);
    m_handle = -1;
    m_boundPort = 0;
    m_state = ServiceStopped;
}

void LocalTimeService::serve(int handle, std::uint8_t stratum)
{
    try {
        // Longer datagrams are truncated; the first 48 bytes are enough for a reply.
        std::uint8_t request[512];
        while (!m_stop) {
            pollfd p{handle, POLLIN, 0};
            // Timeouts and poll errors both loop back to the stop check rather than ending the
            // thread.
            if (::poll(&p, 1, kPollSliceMs) <= 0)
                continue;
            sockaddr_in peer{};
            socklen_t peerSize = sizeof peer;
            const ssize_t count = ::recvfrom(handle, request, sizeof request, MSG_DONTWAIT,
                                             reinterpret_cast<sockaddr*>(&peer), &peerSize);
            if (count <= 0)
                continue;
            // Receive time is taken right after the read; transmit time is taken as the reply is
            // built.
            const std::uint64_t received = ntpTimeNow();
            const auto reply = sntpReply(request, static_cast<std::size_t>(count), received,
                                         ntpTimeNow(), stratum);
            if (reply.empty())
                continue;  // not a client request
            if (::sendto(handle, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&peer), peerSize) > 0)
                ++m_answered;
        }
    } catch (const std::exception& error) {
        reportThreadException(0, error.what());
    }
}

std::unique_ptr<LocalServiceControl> makeLocalServiceControl(RegistryStore& registry,
                                                             std::uint16_t ntpPort)
{
    auto control = std::make_unique<LocalServiceControl>();
    control->install(kTimeServiceName, std::make_shared<LocalTimeService>(
                                           registry, LocalTimeService::kAnyAddress, ntpPort));
    return control;
}

}  // namespace platform
