#pragma once

#include <cstdint>
#include <string>

// One IPv4 TCP or UDP socket. Addresses and ports are in host byte order. Failures leave an error
// number for getLastError in the numbering the IP stations compare (would block is 10035).
class Socket {
public:
    static constexpr int Stream = 1;  // any other type is a datagram socket

    // Error numbers reported by getLastError.
    static constexpr int ErrorInterrupted = 10004;
    static constexpr int ErrorAccessDenied = 10013;
    static constexpr int ErrorInvalidArgument = 10022;
    static constexpr int ErrorTooManySockets = 10024;
    static constexpr int ErrorWouldBlock = 10035;
    static constexpr int ErrorAlreadyInProgress = 10037;
    static constexpr int ErrorNotSocket = 10038;
    static constexpr int ErrorMessageSize = 10040;
    static constexpr int ErrorAddressInUse = 10048;
    static constexpr int ErrorAddressNotAvailable = 10049;
    static constexpr int ErrorNetworkDown = 10050;
    static constexpr int ErrorNetworkUnreachable = 10051;
    static constexpr int ErrorConnectionAborted = 10053;
    static constexpr int ErrorConnectionReset = 10054;
    static constexpr int ErrorNoBuffers = 10055;
    static constexpr int ErrorAlreadyConnected = 10056;
    static constexpr int ErrorNotConnected = 10057;
    static constexpr int ErrorShutDown = 10058;
    static constexpr int ErrorTimedOut = 10060;
    static constexpr int ErrorConnectionRefused = 10061;
    static constexpr int ErrorHostUnreachable = 10065;
    static constexpr int ErrorNotInitialised = 10093;

    Socket() = default;
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Bound to any local address, port 0. The bind result, or -1 when no socket could be made.
    int create(int type);
    // Closes what it held first. The bind result, or -1 when no socket could be made.
    int createBound(std::uint32_t address, std::uint16_t port, int type);
    // -1 without a socket.
    int close();
    // 0 when connected (the last error then reads already connected); -1 with the last error
    // telling would block, already in progress, refused, ... on a non-blocking socket.
    int connect(std::uint32_t address, std::uint16_t port);
    int listen(int backlog);
    // Closes what target held and moves one pending connection into it. The new socket is
    // non-blocking when this one is.
    bool accept(Socket& target);
    // Bytes sent; 0 without a socket or on failure. A closed peer never raises a signal.
    int write(const std::uint8_t* bytes, int count);
    // Bytes received; 0 when the peer closed or without a socket; -1 on error.
    int read(std::uint8_t* buffer, int capacity);
    // Zero-wait polls. A connect that failed makes neither true.
    bool isReadable();
    bool isWritable();
    bool setNonBlocking(bool on);
    // Keep-alive with 10000 ms before the first probe and 1000 ms between probes; the result of
    // switching it, -1 without a socket.
    int setKeepAlive(bool on);
    // The peer's dotted address, and its address and port; empty and the outs untouched when
    // there is no IPv4 peer.
    std::string getPeerAddress(std::uint32_t& address, std::uint16_t& port) const;
    std::string getPeerAddress() const;
    // The local port the socket is bound to, 0 when there is none.
    std::uint16_t getLocalPort() const;

    bool isOpen() const { return m_handle != -1; }
    int handle() const { return m_handle; }

    // Process-wide start and end of socket use; cleanup without a matching startup fails.
    static int startup(std::uint16_t version);
    static int cleanup();
    // The last socket error of the calling thread.
    static int getLastError();

private:
    bool pollFor(short events, short& revents) const;

    int m_handle = -1;
    bool m_connecting = false;  // a non-blocking connect has not finished yet
};

// a.b.c.d in host order.
std::uint32_t makeIpAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
// The first IPv4 address of the local host name, dotted.
bool getLocalHostAddress(std::string& address);
// "a.b.c.d:port": four fields of 1 to 3 digits below 256, a port of 1 to 5 digits below 65536.
// The outs are untouched on failure.
bool parseAddressAndPort(std::string text, std::uint32_t& address, std::uint16_t& port);
// "a.b.c.d": four fields of 1 to 3 digits below 256. The out is untouched on failure.
bool parseIpAddress(std::string text, std::uint32_t& address);
// The dotted text of a host-order address.
std::string formatIpAddress(std::uint32_t address);
