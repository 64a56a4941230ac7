/*
 * Wraps one IPv4 socket descriptor behind calls that report failure through a per-thread error
 * number, which mapError translates from errno so callers compare one numbering. Each Socket owns
 * its descriptor: create, createBound and accept close whatever it held before reusing it, and the
 * destructor closes it too. A non-blocking connect sets m_connecting. The zero-wait polls in
 * isReadable and isWritable clear that flag once the socket becomes ready, and while it is set
 * they report a failed connect as neither readable nor writable. Free helpers build, format and
 * parse dotted addresses in host order, and both parsers share parseDottedFields.
 */
#include "Utility/Socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Kept per thread, so a failure on one worker never overwrites the error another thread is about
// to read through getLastError.
thread_local int t_lastError = 0;
// Counts startup calls less successful cleanup calls across all threads; only those two functions
// touch it.
std::atomic<int> g_startupCount{0};

// setLaterKeepAlive passes these as TCP_KEEPIDLE and TCP_KEEPINTVL, both of which are in seconds.
constexpr int KeepAliveIdleSeconds = 10;     // 10000 ms before the first probe
constexpr int KeepAliveIntervalSeconds = 1;  // 1000 ms between probes

// errno to the numbering the stations compare.
int mapError(int error)
{
    // Known errno values map to the named numbers in Socket.h or to a few bare numbers in the same
    // range. A value of 0 stays 0, so a success leaves no error.
    switch (error) {
    case 0:
        return 0;
    case EINTR:
        return Socket::ErrorInterrupted;
    case EACCES:
    case EPERM:
        return Socket::ErrorAccessDenied;
    case EFAULT:
        return 10014;
    case EINVAL:
        return Socket::ErrorInvalidArgument;
    case EMFILE:
    case ENFILE:
        return Socket::ErrorTooManySockets;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    // A non-blocking connect that is still in progress also reads as would block, which is the
    // value callers poll for.
    case EINPROGRESS:
        return Socket::ErrorWouldBlock;
    case EALREADY:
        return Socket::ErrorAlreadyInProgress;
    case EBADF:
    case ENOTSOCK:
        return Socket::ErrorNotSocket;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return Socket::ErrorMessageSize;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return Socket::ErrorAddressInUse;
    case EADDRNOTAVAIL:
        return Socket::ErrorAddressNotAvailable;
    case ENETDOWN:
        return Socket::ErrorNetworkDown;
    case ENETUNREACH:
        return Socket::ErrorNetworkUnreachable;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return Socket::ErrorConnectionAborted;
    case ECONNRESET:
    // Under MSG_NOSIGNAL a send to a closed peer fails with EPIPE, and that reads the same as a
    // reset.
    case EPIPE:
        return Socket::ErrorConnectionReset;
    case ENOBUFS:
    case ENOMEM:
        return Socket::ErrorNoBuffers;
    case EISCONN:
        return Socket::ErrorAlreadyConnected;
    case ENOTCONN:
        return Socket::ErrorNotConnected;
    case ESHUTDOWN:
        return Socket::ErrorShutDown;
    case ETIMEDOUT:
        return Socket::ErrorTimedOut;
    case ECONNREFUSED:
        return Socket::ErrorConnectionRefused;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return Socket::ErrorHostUnreachable;
    default:
        return error;  // below 10000, so never mistaken for one of the numbers above
    }
}

void setLastErrorFromErrno()
{
    // This must run straight after the failing call, before anything else can change errno.
    t_lastError = mapError(errno);
}

sockaddr_in makeSocketAddress(std::uint32_t address, std::uint16_t port)
{
    // Zero-filled so the unused bytes of sockaddr_in are zero. Address and port are converted from
    // host to network order.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

int openSocket(int type)
{
    // SOCK_CLOEXEC keeps the descriptor from leaking into any program started with exec.
    const int kind = (type == Socket::Stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
    const int handle = ::socket(AF_INET, kind, 0);
    if (handle == -1)
        setLastErrorFromErrno();
    return handle;
}

// Reads 1 to maxDigits decimal digits at text[i]; false for none or too many.
bool readField(const std::string& text, std::size_t& i, int maxDigits, std::uint32_t& value)
{
    // For "192.168" with maxDigits 3, this reads 192 and leaves i on the dot. For "1234" it fails
    // on the fourth digit.
    std::uint32_t v = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (++digits > maxDigits)
            return false;
        v = v * 10 + std::uint32_t(text[i] - '0');
        ++i;
    }
    // A separator or the end of text at i counts as an empty field and fails.
    if (digits == 0)
        return false;
    value = v;
    return true;
}

bool parseDottedFields(const std::string& text, std::size_t& i, char lastSeparator,
                       std::uint32_t& address)
{
    // Reads four fields from i, each 0 to 255, and consumes the separator after each one. It stops
    // just past what was read, so the caller decides what may follow.
    std::uint32_t fields[4];
    for (int f = 0; f < 4; ++f) {
        if (!readField(text, i, 3, fields[f]) || fields[f] > 255)
            return false;
        // Fields one to three must be followed by '.'. The fourth must be followed by
        // lastSeparator, which is ':' when a port follows and '\0' when no separator is checked at
        // all.
        const char separator = f < 3 ? '.' : lastSeparator;
        if (separator == '\0')
            continue;
        // Running out of text where a separator is due fails. For example, "10.0.0" fails at the
        // dot expected after its third field.
        if (i >= text.size() || text[i] != separator)
            return false;
        ++i;
    }
    // Each field was checked to be at most 255 above, so the byte casts lose nothing.
    address = makeIpAddress(std::uint8_t(fields[0]), std::uint8_t(fields[1]),
                            std::uint8_t(fields[2]), std::uint8_t(fields[3]));
    return true;
}

}  // namespace

Socket::~Socket()
{
    close();
}

int Socket::create(int type)
{
    close();  // never leak a socket the caller forgot about
    m_handle = openSocket(type);
    if (m_handle == -1)
        return -1;
    // Binding to port 0 lets the system pick a free local port, which getLocalPort can then
    // report.
    const sockaddr_in any = makeSocketAddress(INADDR_ANY, 0);
    const int result = ::bind(m_handle, reinterpret_cast<const sockaddr*>(&any), sizeof any);
    if (result != 0)
        setLastErrorFromErrno();
    return result;
}

int Socket::createBound(std::uint32_t address, std::uint16_t port, int type)
{
    // Reusing a Socket for a new bound socket first drops the descriptor it held.
    close();
    m_handle = openSocket(type);
    if (m_handle == -1)
        return -1;
    // Only stream sockets with a fixed port get SO_REUSEADDR. If setting it fails, the failure is
    // ignored and the bind result decides.
    if (type == Stream && port != 0) {
        // Listening again on a port whose last connection is still in TIME_WAIT must work.
        const int on = 1;
        ::setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sockaddr_in local = makeSocketAddress(address, port);
    const int result = ::bind(m_handle, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    if (result != 0)
        setLastErrorFromErrno();
    return result;
}

int Socket::close()
{
    if (m_handle == -1)
        return -1;
    const int result = ::close(m_handle);
    if (result != 0)
        setLastErrorFromErrno();
    // Linux releases the descriptor even when close reports an error; never close it twice.
    m_handle = -1;
    // A closed socket has no pending connect, so a later descriptor does not inherit the state.
    m_connecting = false;
    return result;
}

int Socket::connect(std::uint32_t address, std::uint16_t port)
{
    // Without a descriptor the call fails with the not-socket number instead of passing -1 to the
    // system.
    if (m_handle == -1) {
        t_lastError = ErrorNotSocket;
        return -1;
    }
    const sockaddr_in remote = makeSocketAddress(address, port);
    const int result =
        ::connect(m_handle, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    if (result == 0) {
        // Linux reports a finished non-blocking connect once as success; callers polling by the
        // last error look for "already connected", as they would see it on the next call.
        m_connecting = false;
        t_lastError = ErrorAlreadyConnected;
        return 0;
    }
    // Saved once, so the mapped error and the pending test below both use the value connect left.
    const int error = errno;
    t_lastError = mapError(error);
    // Only these three errors mean the connect is still under way; any other, such as refused,
    // clears the pending state. For example, a first non-blocking call gets EINPROGRESS, so the
    // last error reads would block and the socket stays pending.
    m_connecting = error == EINPROGRESS || error == EALREADY || error == EINTR;
    return -1;
}

int Socket::listen(int backlog)
{
    if (m_handle == -1) {
        t_lastError = ErrorNotSocket;
        return -1;
    }
    const int result = ::listen(m_handle, backlog);
    if (result != 0)
        setLastErrorFromErrno();
    return result;
}

bool Socket::accept(Socket& target)
{
    if (m_handle == -1) {
        t_lastError = ErrorNotSocket;
        return false;
    }
    // target is closed before accepting, so even a failed accept leaves it without a socket.
    target.close();
    const int flags = ::fcntl(m_handle, F_GETFL);
    // On Linux, accept4 does not copy O_NONBLOCK from the listening socket, so it is requested
    // explicitly. If F_GETFL fails, the new socket is blocking.
    const int inherit = (flags != -1 && (flags & O_NONBLOCK)) ? SOCK_NONBLOCK : 0;
    // The peer address is not collected here; getPeerAddress on target reads it later.
    const int handle = ::accept4(m_handle, nullptr, nullptr, SOCK_CLOEXEC | inherit);
    if (handle == -1) {
        setLastErrorFromErrno();
        return false;
    }
    target.m_handle = handle;
    target.m_connecting = false;
    return true;
}

int Socket::write(const std::uint8_t* bytes, int count)
{
    if (m_handle == -1) {
        t_lastError = ErrorNotSocket;
        return 0;
    }
    // A zero or negative count, or a null buffer, returns 0 and leaves the last error as it was.
    if (count <= 0 || !bytes)
        return 0;
    ssize_t sent;
    // A send that a signal interrupted before anything went out is retried.
    do {
        // One send may take fewer than count bytes; the number actually sent is returned, and the
        // caller must send the rest.
        sent = ::send(m_handle, bytes, static_cast<std::size_t>(count), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        setLastErrorFromErrno();
        return 0;
    }
    return static_cast<int>(sent);
}

int Socket::read(std::uint8_t* buffer, int capacity)
{
    if (m_handle == -1) {
        t_lastError = ErrorNotSocket;
        return 0;
    }
    // Unlike write, bad arguments here are an error: -1 with the invalid-argument number.
    if (capacity <= 0 || !buffer) {
        t_lastError = ErrorInvalidArgument;
        return -1;
    }
    ssize_t received;
    do {
        received = ::recv(m_handle, buffer, static_cast<std::size_t>(capacity), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        setLastErrorFromErrno();
        return -1;
    }
    // 0 here means the peer closed in an orderly way. A non-blocking socket with no data gives -1
    // and would block instead.
    return static_cast<int>(received);
}

bool Socket::pollFor(short events, short& revents) const
{
    // A zero timeout makes poll only sample the current state. revents is set to 0 when nothing is
    // ready.
    pollfd p{m_handle, events, 0};
    const int result = ::poll(&p, 1, 0);
    if (result < 0) {
        setLastErrorFromErrno();
        return false;
    }
    revents = result == 0 ? 0 : p.revents;
    return true;
}

bool Socket::isReadable()
{
    if (m_handle == -1)
        return false;
    short revents = 0;
    if (!pollFor(POLLIN, revents))
        return false;
    // While a connect is pending, POLLIN means it finished, so the pending flag clears. POLLERR or
    // POLLHUP means it failed.
    if (m_connecting) {
        // A failed connect is an exception, not readable; the next connect call reports why.
        if (revents & (POLLERR | POLLHUP))
            return false;
        if (revents & POLLIN)
            m_connecting = false;
    }
    // Otherwise a hang-up or an error counts as readable, so the reader calls read and sees 0 or
    // -1.
    return (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool Socket::isWritable()
{
    if (m_handle == -1)
        return false;
    short revents = 0;
    if (!pollFor(POLLOUT, revents))
        return false;
    // The same rule as in isReadable: becoming writable after a pending connect means the connect
    // succeeded.
    if (m_connecting) {
        if (revents & (POLLERR | POLLHUP))
            return false;
        if (revents & POLLOUT)
            m_connecting = false;
    }
    // Unlike isReadable, an error or a hang-up on its own does not count as writable.
    return (revents & POLLOUT) != 0;
}

bool Socket::setNonBlocking(bool on)
{
    if (m_handle == -1)
        return false;
    // Read, change and write back, so the other file status flags are kept.
    const int flags = ::fcntl(m_handle, F_GETFL);
    if (flags == -1) {
        setLastErrorFromErrno();
        return false;
    }
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(m_handle, F_SETFL, wanted) == -1) {
        setLastErrorFromErrno();
        return false;
    }
    return true;
}

int Socket::setKeepAlive(bool on)
{
    if (m_handle == -1)
        return -1;
    const int flag = on ? 1 : 0;
    // Switching keep-alive off still sets the timing options below; they take effect only while
    // keep-alive is on.
    const int result = ::setsockopt(m_handle, SOL_SOCKET, SO_KEEPALIVE, &flag, sizeof flag);
    if (result != 0)
        setLastErrorFromErrno();
    // The timing applies to stream sockets only; whether it took is not reported.
    const int idle = KeepAliveIdleSeconds;
    const int interval = KeepAliveIntervalSeconds;
    ::setsockopt(m_handle, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(m_handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    return result;
}

std::string Socket::getPeerAddress(std::uint32_t& address, std::uint16_t& port) const
{
    if (m_handle == -1)
        return std::string();
    // sockaddr_storage holds any address family, so a non-IPv4 peer is read whole and then refused
    // below rather than cut short.
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(m_handle, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
        setLastErrorFromErrno();
        return std::string();
    }
    // A non-IPv4 peer returns empty without setting the last error.
    if (peer.ss_family != AF_INET)
        return std::string();
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
    // Converted to host order so the value matches makeIpAddress and formatIpAddress.
    address = ntohl(v4->sin_addr.s_addr);
    port = ntohs(v4->sin_port);
    return formatIpAddress(address);
}

std::string Socket::getPeerAddress() const
{
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    // These outs are thrown away; this form is for callers that want only the dotted text.
    return getPeerAddress(address, port);
}

std::uint16_t Socket::getLocalPort() const
{
    if (m_handle == -1)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // A failure returns 0, the same as an unbound socket, and does not set the last error.
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        local.sin_family != AF_INET)
        return 0;
    return ntohs(local.sin_port);
}

int Socket::startup(std::uint16_t version)
{
    // Each call adds one to the count that cleanup takes back, and the call always succeeds.
    ++g_startupCount;
    return 0;
}

int Socket::cleanup()
{
    int count = g_startupCount.load();
    // The count is decremented only while it is above zero. On a failed exchange,
    // compare_exchange_weak reloads count, so a race with another thread retries against the fresh
    // value. For example, after one startup the first cleanup moves 1 to 0 and succeeds, and a
    // second sees 0 and fails.
    while (count > 0 && !g_startupCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) {
        t_lastError = ErrorNotInitialised;
        return -1;
    }
    return 0;
}

int Socket::getLastError()
{
    return t_lastError;
}

std::uint32_t makeIpAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    // For example, 192, 168, 1, 20 gives 0xC0A80114, with a in the top byte.
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) |
           std::uint32_t(d);
}

std::string formatIpAddress(std::uint32_t address)
{
    // The top byte comes first, so 0xC0A80114 prints as 192.168.1.20.
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

bool getLocalHostAddress(std::string& address)
{
    char name[256] = {};
    // One byte is held back and the buffer starts zeroed, so a name cut off at the buffer size
    // still ends in a terminator.
    if (::gethostname(name, sizeof name - 1) != 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    // The hints ask for IPv4 only, yet each entry's family is checked again; the first IPv4 entry
    // wins.
    for (const addrinfo* p = found; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
            address = formatIpAddress(ntohl(v4->sin_addr.s_addr));
            ok = true;
            break;
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

bool parseIpAddress(std::string text, std::uint32_t& address)
{
    std::size_t i = 0;
    std::uint32_t parsed = 0;
    if (!parseDottedFields(text, i, '\0', parsed) || i != text.size())
        return false;
    address = parsed;
    return true;
}

bool parseAddressAndPort(std::string text, std::uint32_t& address, std::uint16_t& port)
{
    std::size_t i = 0;
    std::uint32_t parsedAddress = 0;
    std::uint32_t parsedPort = 0;
    if (!parseDottedFields(text, i, ':', parsedAddress))
        return false;
    if (!readField(text, i, 5, parsedPort) || i != text.size() || parsedPort > 65535)
        return false;
    address = parsedAddress;
    port = static_cast<std::uint16_t>(parsedPort);
    return true;
}
