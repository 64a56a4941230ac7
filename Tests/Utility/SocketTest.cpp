/*
 * Checks the Socket wrapper against real loopback sockets: creating, binding, listening,
 * non-blocking connects and accepts, reads and writes, peer close, keep-alive settings and port
 * reuse. It also checks parsing and formatting of dotted IPv4 addresses. Errors are read through
 * Socket::getLastError, so each check of it sits right after the call it judges. Tests that depend
 * on the network use waitFor to poll until the expected state appears.
 */
#include "Utility/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include "Support/WaitFor.h"

namespace {

// Built with makeIpAddress so the tests compare against the same form the parsers return.
const std::uint32_t Loopback = makeIpAddress(127, 0, 0, 1);

// Real sockets need real time: the tests wait for the outcome.
using testsupport::waitFor;

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort()
{
    // Binding to port 0 lets the system pick a free port; the probe never listens, so a connect to
    // that port is refused.
    Socket probe;
    EXPECT_EQ(probe.createBound(Loopback, 0, Socket::Stream), 0);
    return probe.getLocalPort();
}

struct Connection {
    Socket listener;
    Socket client;
    Socket server;
};

// Leaves listener, client and server all non-blocking and connected; the ASSERT macros inside need
// this void return.
void connectOverLoopback(Connection& c, std::uint16_t port = 0)
{
    ASSERT_EQ(c.listener.createBound(Loopback, port, Socket::Stream), 0);
    ASSERT_TRUE(c.listener.setNonBlocking(true));
    ASSERT_EQ(c.listener.listen(5), 0);
    // A non-blocking listener with no pending connection fails accept with ErrorWouldBlock.
    EXPECT_FALSE(c.listener.accept(c.server)) << "nothing pending yet";
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorWouldBlock);

    ASSERT_EQ(c.client.create(Socket::Stream), 0);
    ASSERT_TRUE(c.client.setNonBlocking(true));
    EXPECT_EQ(c.client.setKeepAlive(true), 0);
    const int result = c.client.connect(Loopback, c.listener.getLocalPort());
    // A non-blocking connect may finish at once or stay in progress, and in the second case the
    // last error is ErrorWouldBlock.
    if (result != 0) {
        EXPECT_EQ(Socket::getLastError(), Socket::ErrorWouldBlock);
    }
    // The way the stations poll a connect: call it again until the last error says connected.
    ASSERT_TRUE(waitFor([&] {
        c.client.connect(Loopback, c.listener.getLocalPort());
        return Socket::getLastError() == Socket::ErrorAlreadyConnected;
    }));
    // Once ErrorAlreadyConnected is seen, the client can be written to.
    EXPECT_TRUE(c.client.isWritable());
    ASSERT_TRUE(waitFor([&] { return c.listener.isReadable(); }));
    ASSERT_TRUE(c.listener.accept(c.server));
}

}  // namespace

TEST(Socket, WithoutASocketNothingHappens)
{
    Socket s;
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    // The sentinels 77 and 88 show that getPeerAddress leaves its outputs untouched without a
    // socket; every other call fails with -1, 0 or false as checked.
    std::uint32_t address = 77;
    std::uint16_t port = 88;
    Socket target;
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.close(), -1);
    EXPECT_EQ(s.connect(Loopback, 1), -1);
    EXPECT_EQ(s.listen(5), -1);
    EXPECT_FALSE(s.accept(target));
    EXPECT_EQ(s.write(buffer, 4), 0);
    EXPECT_EQ(s.read(buffer, 4), 0);
    EXPECT_FALSE(s.isReadable());
    EXPECT_FALSE(s.isWritable());
    EXPECT_FALSE(s.setNonBlocking(true));
    EXPECT_EQ(s.setKeepAlive(true), -1);
    EXPECT_EQ(s.getPeerAddress(address, port), "");
    EXPECT_EQ(address, 77u);
    EXPECT_EQ(port, 88);
}

TEST(Socket, CloseTwice)
{
    Socket s;
    ASSERT_EQ(s.create(Socket::Stream), 0);
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(s.close(), 0);
    // A second close reports -1, and the handle stays -1 after the first.
    EXPECT_EQ(s.close(), -1);
    EXPECT_EQ(s.handle(), -1);
}

TEST(Socket, ConnectSendReceiveAndPeerClose)
{
    Connection c;
    connectOverLoopback(c);

    std::uint32_t address = 0;
    std::uint16_t port = 0;
    // The server side's peer is the client, so the port matches the client's local port.
    EXPECT_EQ(c.server.getPeerAddress(address, port), "127.0.0.1");
    EXPECT_EQ(address, Loopback);
    EXPECT_EQ(port, c.client.getLocalPort());
    EXPECT_EQ(c.client.getPeerAddress(), "127.0.0.1");

    // The accepted socket is non-blocking like its listener: nothing there yet.
    std::uint8_t buffer[512];
    EXPECT_FALSE(c.server.isReadable());
    // Non-blocking is inherited from the listener, so an empty read fails with ErrorWouldBlock
    // instead of waiting.
    EXPECT_EQ(c.server.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorWouldBlock);

    const std::uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(c.client.write(hello, 5), 5);
    ASSERT_TRUE(waitFor([&] { return c.server.isReadable(); }));
    ASSERT_EQ(c.server.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 5),
              std::vector<std::uint8_t>(hello, hello + 5));

    // The peer closes: readable, and the read gives 0.
    EXPECT_EQ(c.client.close(), 0);
    ASSERT_TRUE(waitFor([&] { return c.server.isReadable(); }));
    // A read of 0 after the peer closed marks the end of the stream, distinct from the -1 of an
    // empty non-blocking read.
    EXPECT_EQ(c.server.read(buffer, sizeof buffer), 0);

    // Writing to a closed peer fails with an error number, never with a signal.
    bool failed = waitFor([&] {
        if (c.server.write(hello, 5) == 0)
            return true;
        return false;
    });
    EXPECT_TRUE(failed);
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorConnectionReset);
}

TEST(Socket, ARefusedConnection)
{
    const std::uint16_t port = closedPort();

    Socket blocking;
    ASSERT_EQ(blocking.create(Socket::Stream), 0);
    // A blocking connect to the closed port fails at once with ErrorConnectionRefused.
    EXPECT_EQ(blocking.connect(Loopback, port), -1);
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorConnectionRefused);

    // Non-blocking: in progress, then neither readable nor writable, then refused.
    Socket s;
    ASSERT_EQ(s.create(Socket::Stream), 0);
    ASSERT_TRUE(s.setNonBlocking(true));
    const int first = s.connect(Loopback, port);
    ASSERT_EQ(first, -1);
    const int firstError = Socket::getLastError();
    // On loopback the refusal may already be known at the first connect; otherwise the connect is
    // in progress.
    if (firstError != Socket::ErrorConnectionRefused) {
        EXPECT_EQ(firstError, Socket::ErrorWouldBlock);
        // Wait until the system has an outcome for the connect, then look.
        ASSERT_TRUE(waitFor([&] {
            pollfd p{s.handle(), POLLIN | POLLOUT, 0};
            return ::poll(&p, 1, 0) > 0;
        }));
        // poll has reported an event, yet the socket counts as neither writable nor readable, so
        // these checks treat a failed connect as not ready.
        EXPECT_FALSE(s.isWritable());
        EXPECT_FALSE(s.isReadable());
        // Repeating connect is how the outcome is collected: the last error becomes
        // ErrorConnectionRefused.
        ASSERT_TRUE(waitFor([&] {
            s.connect(Loopback, port);
            return Socket::getLastError() == Socket::ErrorConnectionRefused;
        }));
    }
}

TEST(Socket, KeepAliveTimes)
{
    Socket s;
    ASSERT_EQ(s.create(Socket::Stream), 0);
    // Turning keep-alive on also sets the idle time to 10 seconds and the probe interval to 1
    // second; turning it off clears SO_KEEPALIVE.
    EXPECT_EQ(s.setKeepAlive(true), 0);
    int value = 0;
    socklen_t size = sizeof value;
    ASSERT_EQ(::getsockopt(s.handle(), SOL_SOCKET, SO_KEEPALIVE, &value, &size), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(::getsockopt(s.handle(), IPPROTO_TCP, TCP_KEEPIDLE, &value, &size), 0);
    EXPECT_EQ(value, 10);
    ASSERT_EQ(::getsockopt(s.handle(), IPPROTO_TCP, TCP_KEEPINTVL, &value, &size), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(s.setKeepAlive(false), 0);
    ASSERT_EQ(::getsockopt(s.handle(), SOL_SOCKET, SO_KEEPALIVE, &value, &size), 0);
    EXPECT_EQ(value, 0);
}

TEST(Socket, ListeningAgainOnTheSamePortAfterADrop)
{
    const std::uint16_t port = closedPort();
    {
        Connection c;
        connectOverLoopback(c, port);
        c.server.close();  // this side closes first, so its end lingers in TIME_WAIT
    }
    Socket again;
    // createBound on the same port succeeds although the dropped connection's end lingers there.
    EXPECT_EQ(again.createBound(Loopback, port, Socket::Stream), 0);
    EXPECT_EQ(again.listen(5), 0);
}

TEST(Socket, ABoundAddressInUseIsRefused)
{
    Socket first;
    ASSERT_EQ(first.createBound(Loopback, 0, Socket::Stream), 0);
    ASSERT_EQ(first.listen(5), 0);
    Socket second;
    // Binding to a port that a live socket listens on still fails with ErrorAddressInUse, so the
    // reuse above stops short of that.
    EXPECT_EQ(second.createBound(Loopback, first.getLocalPort(), Socket::Stream), -1);
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorAddressInUse);
}

TEST(Socket, Datagram)
{
    Socket receiver;
    // The 3 bytes the connected sender writes arrive as a single read of 3 on the receiver, into a
    // buffer with room for 8.
    ASSERT_EQ(receiver.createBound(Loopback, 0, 2), 0);
    Socket sender;
    ASSERT_EQ(sender.create(2), 0);
    EXPECT_TRUE(sender.isWritable());
    ASSERT_EQ(sender.connect(Loopback, receiver.getLocalPort()), 0);
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(sender.write(bytes, 3), 3);
    ASSERT_TRUE(waitFor([&] { return receiver.isReadable(); }));
    std::uint8_t buffer[8];
    EXPECT_EQ(receiver.read(buffer, sizeof buffer), 3);
}

TEST(Socket, StartupAndCleanup)
{
    // Calls cleanup until it fails, so earlier startups are undone; one startup then pairs with
    // exactly one successful cleanup.
    while (Socket::cleanup() == 0) {
    }
    EXPECT_EQ(Socket::startup(0x0202), 0);
    EXPECT_EQ(Socket::cleanup(), 0);
    EXPECT_EQ(Socket::cleanup(), -1);
    EXPECT_EQ(Socket::getLastError(), Socket::ErrorNotInitialised);
}

TEST(SocketAddress, ParseIpAddress)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t address;
    };
    // Each part is 0 to 255 with at most three digits, leading zeros allowed, and there are
    // exactly four parts with nothing before or after. The parts fill the bytes from the top: 192,
    // 168, 1 and 20 give C0, A8, 01 and 14, so 0xC0A80114.
    const Case cases[] = {
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"192.168.1.20", true, 0xC0A80114u},
        {"010.001.000.007", true, makeIpAddress(10, 1, 0, 7)},
        {"256.1.1.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1..2.3", false, 0},
        {"1.2.3.4 ", false, 0},
        {" 1.2.3.4", false, 0},
        {"0001.2.3.4", false, 0},
        {"1.2.3.", false, 0},
        {"1.2.3.4:5", false, 0},
        {"a.b.c.d", false, 0},
        {"1.2.-3.4", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // The sentinel shows that a failed parse leaves the output untouched.
        std::uint32_t address = 0x12345678;
        EXPECT_EQ(parseIpAddress(c.text, address), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(address, c.ok ? c.address : 0x12345678u) << '"' << c.text << '"';
    }
}

TEST(SocketAddress, ParseAddressAndPort)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t address;
        std::uint16_t port;
    };
    // The port follows one colon, lies from 0 to 65535 and may carry leading zeros, as in 00080
    // giving 80; a missing port, extra text or a bad address fails.
    const Case cases[] = {
        {"1.2.3.4:0", true, makeIpAddress(1, 2, 3, 4), 0},
        {"1.2.3.4:65535", true, makeIpAddress(1, 2, 3, 4), 65535},
        {"10.0.0.7:5000", true, makeIpAddress(10, 0, 0, 7), 5000},
        {"10.0.0.7:00080", true, makeIpAddress(10, 0, 0, 7), 80},
        {"1.2.3.4:65536", false, 0, 0},
        {"1.2.3.4:123456", false, 0, 0},
        {"1.2.3.4:", false, 0, 0},
        {"1.2.3.4", false, 0, 0},
        {"1.2.3.4:80 ", false, 0, 0},
        {"1.2.3.4:8x", false, 0, 0},
        {"256.2.3.4:80", false, 0, 0},
        {"1.2.3:80", false, 0, 0},
        {"1.2.3.4.5:80", false, 0, 0},
        {":80", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t address = 0x12345678;
        std::uint16_t port = 4321;
        EXPECT_EQ(parseAddressAndPort(c.text, address, port), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(address, c.ok ? c.address : 0x12345678u) << '"' << c.text << '"';
        EXPECT_EQ(port, c.ok ? c.port : 4321) << '"' << c.text << '"';
    }
}

TEST(SocketAddress, LocalHostAddressIsDotted)
{
    std::string text;
    // Skipped rather than failed when the host has no IPv4 address; otherwise the text must
    // survive a parse and format round trip unchanged.
    if (!getLocalHostAddress(text))
        GTEST_SKIP() << "the host name has no IPv4 address here";
    std::uint32_t address = 0;
    EXPECT_TRUE(parseIpAddress(text, address)) << text;
    EXPECT_EQ(formatIpAddress(address), text);
}
