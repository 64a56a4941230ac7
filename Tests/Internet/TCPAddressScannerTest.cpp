/*
 * Tests TCPAddressScanner against TestPeer listeners bound to distinct 127.x.y.z addresses that
 * all share one port, and separately checks range parsing and scanFieldError. A scan runs on the
 * scanner's own thread: setRange, start and beginScan begin it, and the test waits until it stops
 * running. The test then drains the UI queue so each progress message reaches the handler on the
 * test's thread. Results hold one line per address and port that accepted a connection, joined
 * with "\r\n" and marked Responding only for a peer that sent an extended status reply. Progress
 * arrives as a percentage in each message's lParam.
 */
#include "Internet/TCPAddressScanner.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Comms/Ip/IpMessagePacketizer.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Support/WaitFor.h"

namespace {

// How a listening peer treats the scanner.
enum class Peer {
    AnswersProbe,      // an extended status reply to the probe
    GreetsUnasked,     // an extended status reply at once, before any probe
    AnswersOtherCode,  // a valid frame whose message is not an extended status reply
    AnswersNoise,      // bytes that make no frame
    Silent,
};

// The message is the code followed by 0x00, 0x01, framed as outstation links frame it. The peers
// send 0x21 as the extended status reply and 0x22 as some other code.
ByteSequence frameOf(std::uint8_t code)
{
    return IpMessagePacketizer(ByteSequence{code, 0x00, 0x01},
                               IpMessagePacketizer::ProtocolOutstation)
        .getFrame();
}

// A TCP listener on one loopback address, serving one connection at a time on its own thread.
class TestPeer {
public:
    TestPeer(std::uint32_t address, std::uint16_t port, Peer kind) : m_kind(kind)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // SO_REUSEADDR lets the port found in SetUp be bound again at once after its probe peer
        // closes.
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(address);
        local.sin_port = htons(port);
        // A peer that fails to bind or listen starts no thread, which is why tests check bound().
        m_bound = ::bind(m_listener, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                  ::listen(m_listener, 5) == 0;
        socklen_t size = sizeof local;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &size);
        // Reads back the real port when 0 asked the system to pick one.
        m_port = ntohs(local.sin_port);
        if (m_bound)
            m_thread = std::thread([this] { serve(); });
    }
    ~TestPeer()
    {
        // serve polls in 10 ms steps, so it sees the stop within about that long and the join does
        // not hang.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    bool bound() const { return m_bound; }
    std::uint16_t port() const { return m_port; }
    int probesSeen() const { return m_probes.load(); }
    int connections() const { return m_connections.load(); }

private:
    // Returns true once fd is readable, or false only when m_stop is set.
    bool waitReadable(int fd)
    {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0)
                return true;
        }
        return false;
    }

    void send(int fd, const ByteSequence& bytes)
    {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    void serve()
    {
        while (waitReadable(m_listener)) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            // A failed accept is ignored and the loop waits again.
            if (client < 0)
                continue;
            ++m_connections;
            if (m_kind == Peer::GreetsUnasked)
                send(client, frameOf(0x21));
            std::uint8_t buffer[512];
            while (waitReadable(client)) {
                const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
                // Zero means the scanner closed the connection; the peer then goes back to waiting
                // for the next one.
                if (count <= 0)
                    break;
                // Each successful recv counts as one probe, so a probe that arrives in two reads
                // counts twice.
                ++m_probes;
                if (m_kind == Peer::AnswersProbe)
                    send(client, frameOf(0x21));
                else if (m_kind == Peer::AnswersOtherCode)
                    send(client, frameOf(0x22));
                else if (m_kind == Peer::AnswersNoise)
                    send(client, ByteSequence{0x21, 0x21, 0x21, 0x21, 0x21});
            }
            ::close(client);
        }
    }

    Peer m_kind;
    int m_listener = -1;
    bool m_bound = false;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_probes{0};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

constexpr std::uint32_t loopback(std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return (127u << 24) | (static_cast<std::uint32_t>(b) << 16) |
           (static_cast<std::uint32_t>(c) << 8) | d;
}

class TCPAddressScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One free port, used on every address of the test.
        TestPeer probe(loopback(0, 0, 1), 0, Peer::Silent);
        // The probe peer closes at the end of SetUp, freeing the port for the peers each test
        // binds on other addresses.
        ASSERT_TRUE(probe.bound());
        m_port = probe.port();
        // Every drained message must be a scan progress message with wParam 0, and its lParam
        // percentage is kept in order.
        m_queue.setHandler([this](const platform::UiMessage& message) {
            EXPECT_EQ(message.id, WM_VESK_SCAN_PROGRESS);
            EXPECT_EQ(message.wParam, 0u);
            m_progress.push_back(static_cast<int>(message.lParam));
            return std::intptr_t{0};
        });
    }

    std::unique_ptr<TestPeer> listen(std::uint8_t b, std::uint8_t c, std::uint8_t d, Peer kind,
                                     std::uint16_t port = 0)
    {
        // Port 0 here stands for the shared fixture port.
        auto peer = std::make_unique<TestPeer>(loopback(b, c, d), port ? port : m_port, kind);
        EXPECT_TRUE(peer->bound());
        return peer;
    }

    // Runs one scan to its end and drains the progress by hand.
    std::string scan(const std::string& first, const std::string& last, const std::string& port1,
                     const std::string& port2, ScanTimings timings = {2000, 100, 2000})
    {
        TCPAddressScanner scanner(&m_queue, timings);
        scanner.setRange(first, last, port1, port2);
        EXPECT_TRUE(scanner.start());
        scanner.beginScan();
        // Allows up to 30 s, since a silent peer makes the scanner wait out its reply time.
        EXPECT_TRUE(testsupport::waitFor([&] { return !scanner.isRunning(0); },
                                         std::chrono::milliseconds(30000)));
        EXPECT_EQ(scanner.getState(), ScanIdle);
        // Progress messages wait in the queue until this drain delivers them to the handler.
        m_queue.drain();
        return scanner.getResults();
    }

    std::string port() const { return std::to_string(m_port); }
    std::string line(const std::string& address, bool responding) const
    {
        return "Outstation " + address + ":" + port() +
               (responding ? " Connected, Responding" : " Connected, Not Responding");
    }

    std::uint16_t m_port = 0;
    platform::UiEventQueue m_queue;
    std::vector<int> m_progress;
};

TEST_F(TCPAddressScannerTest, EachKindOfPeerGivesItsLine)
{
    const auto answering = listen(0, 0, 11, Peer::AnswersProbe);
    const auto otherCode = listen(0, 0, 12, Peer::AnswersOtherCode);
    const auto noise = listen(0, 0, 13, Peer::AnswersNoise);
    const auto silent = listen(0, 0, 14, Peer::Silent);
    // 127.0.0.15 refuses: it gives no line.

    // The peers that answer do so at once; only the silent one lets the reply wait run out.
    const std::string results =
        scan("127.0.0.11", "127.0.0.15", port(), port(), ScanTimings{2000, 100, 1000});

    // There is no trailing separator, and the refusing address leaves no gap between lines.
    EXPECT_EQ(results, line("127.0.0.11", true) + "\r\n" + line("127.0.0.12", false) + "\r\n" +
                           line("127.0.0.13", false) + "\r\n" + line("127.0.0.14", false));
    EXPECT_EQ(answering->probesSeen(), 1);
    // The silent peer still got one probe; it just never replied.
    EXPECT_EQ(silent->probesSeen(), 1);
    // Five addresses on one port make each address a fifth of the scan: 20, 40, 60, 80, 100.
    EXPECT_EQ(m_progress, (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST_F(TCPAddressScannerTest, AGreetingReplyNeedsNoProbe)
{
    const auto greeting = listen(0, 0, 16, Peer::GreetsUnasked);
    const std::string results =
        scan("127.0.0.16", "127.0.0.16", port(), port(), ScanTimings{2000, 5000, 1000});
    EXPECT_EQ(results, line("127.0.0.16", true));
    EXPECT_EQ(greeting->connections(), 1);
    // The greeting served as the reply, so the scanner connected once and sent nothing.
    EXPECT_EQ(greeting->probesSeen(), 0);
}

TEST_F(TCPAddressScannerTest, TwoPortsOnOneAddressLowerFirst)
{
    // The higher port is bound first on a port the system picks, then the port just below it is
    // tried. The scan must list the lower port first whatever order the peers were made in.
    TestPeer second(loopback(0, 0, 21), 0, Peer::AnswersProbe);
    ASSERT_TRUE(second.bound());
    const std::uint16_t high = second.port();
    const auto low = listen(0, 0, 21, Peer::AnswersOtherCode, static_cast<std::uint16_t>(high - 1));
    if (!low->bound())
        GTEST_SKIP() << "port " << high - 1 << " is taken";

    const std::string results = scan("127.0.0.21", "127.0.0.21", std::to_string(high - 1),
                                     std::to_string(high), ScanTimings{2000, 100, 2000});

    EXPECT_EQ(results, "Outstation 127.0.0.21:" + std::to_string(high - 1) +
                           " Connected, Not Responding\r\nOutstation 127.0.0.21:" +
                           std::to_string(high) + " Connected, Responding");
    // Two address-port pairs, each half of the scan.
    EXPECT_EQ(m_progress, (std::vector<int>{50, 100}));
}

TEST_F(TCPAddressScannerTest, RangeAcrossAnOctetBoundaryInAscendingOrder)
{
    const auto before = listen(0, 0, 254, Peer::AnswersProbe);
    const auto after = listen(0, 1, 1, Peer::AnswersProbe);

    const std::string results = scan("127.0.0.250", "127.0.1.5", port(), port());

    EXPECT_EQ(results, line("127.0.0.254", true) + "\r\n" + line("127.0.1.1", true));
    ASSERT_EQ(m_progress.size(), 12u);
    // Integer percentages (i + 1) * 100 / 12 give 8, 16, 25, 33, 41, 50, 58, 66, 75, 83, 91, 100.
    for (std::size_t i = 0; i < m_progress.size(); ++i)
        EXPECT_EQ(m_progress[i], static_cast<int>((i + 1) * 100 / 12)) << i;
}

TEST_F(TCPAddressScannerTest, NothingConnectsGivesAnEmptyTextAndAHundred)
{
    // One address with no listener: the connection is refused, no line is written, and progress
    // goes straight to 100.
    EXPECT_EQ(scan("127.0.2.1", "127.0.2.1", port(), port()), "");
    EXPECT_EQ(m_progress, std::vector<int>{100});
}

TEST_F(TCPAddressScannerTest, AStopMidScanKeepsTheLinesFound)
{
    const auto first = listen(0, 3, 0, Peer::AnswersProbe);
    TCPAddressScanner scanner(&m_queue, ScanTimings{2000, 100, 2000});
    // Far more refusing addresses than the test waits for.
    scanner.setRange("127.0.3.0", "127.0.255.255", port(), port());
    ASSERT_TRUE(scanner.start());
    scanner.beginScan();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_queue.pending() >= 2; }));

    // Gives the thread up to 10000 ms to end; lines already found survive the stop.
    EXPECT_TRUE(scanner.stop(10000));
    EXPECT_EQ(scanner.getState(), ScanIdle);
    EXPECT_EQ(scanner.getResults(), line("127.0.3.0", true));
    m_queue.drain();
    ASSERT_GE(m_progress.size(), 2u);
    // The scan ended early, so the last progress value is under 100.
    EXPECT_LT(m_progress.back(), 100);
}

TEST_F(TCPAddressScannerTest, BeginScanNeedsARangeAndAnIdleScanner)
{
    TCPAddressScanner scanner(&m_queue);
    // No range is set yet, so beginScan leaves the scanner idle.
    scanner.beginScan();
    EXPECT_EQ(scanner.getState(), ScanIdle);
    scanner.setRange("127.0.0.1", "127.0.0.1", "1", "1");
    scanner.setState(ScanReport);
    // beginScan is ignored in any state but idle.
    scanner.beginScan();
    EXPECT_EQ(scanner.getState(), ScanReport);
    scanner.setState(ScanIdle);
    scanner.beginScan();
    // Idle with a range set: beginScan moves the state to ScanStart.
    EXPECT_EQ(scanner.getState(), ScanStart);
    // Stopping is final while the thread runs.
    scanner.setState(ScanStopping);
    scanner.setState(ScanConnect);
    EXPECT_EQ(scanner.getState(), ScanStopping);
}

TEST_F(TCPAddressScannerTest, AnInvalidRangeEndsTheScanAtOnce)
{
    // Start after end: the scan ends before sending any progress message.
    EXPECT_EQ(scan("127.0.0.9", "127.0.0.1", port(), port()), "");
    EXPECT_TRUE(m_progress.empty());
    // Port 70000 is out of range, so again no progress is sent.
    EXPECT_EQ(scan("127.0.0.1", "127.0.0.1", "70000", "70000"), "");
    EXPECT_TRUE(m_progress.empty());
}

TEST(TCPAddressScannerRange, CountsInSixtyFourBits)
{
    struct Case {
        const char* first;
        const char* last;
        const char* port1;
        const char* port2;
        std::int64_t count;
    };
    // The count is addresses times ports. The last case has 4294967295 addresses times 65536
    // ports, about 2.8 × 10^14, which needs a 64-bit count.
    const Case cases[] = {
        {"192.168.0.0", "192.168.0.255", "10001", "10001", 256},
        {"192.168.0.250", "192.168.1.5", "10001", "10001", 12},
        {"10.0.0.1", "10.0.0.1", "10001", "10002", 2},
        {"0.0.0.0", "255.255.255.254", "0", "65535", 4294967295LL * 65536},
    };
    for (const Case& c : cases) {
        // A null queue is enough here, since only parsing and counting run and no scan starts.
        TCPAddressScanner scanner(nullptr);
        scanner.setRange(c.first, c.last, c.port1, c.port2);
        ASSERT_TRUE(scanner.parseRange()) << c.first;
        EXPECT_EQ(scanner.addressCount(), c.count) << c.first;
    }
}

TEST(TCPAddressScannerRange, StepsWrapAsTheScanExpects)
{
    TCPAddressScanner scanner(nullptr);
    // Spaces inside an octet are accepted and dropped from the text; 65535 is the highest port
    // allowed.
    scanner.setRange("192.168. 0 .255", "192.168.1.0", "65535", "65535");
    ASSERT_TRUE(scanner.parseRange());
    EXPECT_EQ(scanner.currentIpText(), "192.168.0.255");
    // The last octet wraps from 255 to 0 and carries into the third.
    scanner.nextIp();
    EXPECT_EQ(scanner.currentIpText(), "192.168.1.0");
}

TEST(ScanFieldCheck, GivesTheTextOfTheFirstFailingCheck)
{
    struct Case {
        const char* first;
        const char* last;
        const char* port1;
        const char* port2;
        const char* error;
    };
    const Case cases[] = {
        {"192.168. 0 . 0 ", "192.168. 0 .255", "10001", "10001", ""},
        {"192.168.0.1", "192.168.0.1", "0", "65535", ""},
        {"192.168.0.", "192.168.0.255", "10001", "10001", "One or both address are invalid. "},
        {"192.168.0.0", "255.255.255.255", "10001", "10001", "One or both address are invalid. "},
        {"192.168.008.001", "192.168.0.255", "1", "1", "One or both address are invalid. "},
        {"192.168.1.0", "192.168.0.255", "99999", "1",
         "IP Range Start is larger than IP Range End. "},
        {"192.168.0.0", "192.168.0.255", "65536", "1", "One or both ports are larger than 65535. "},
        {"192.168.0.0", "192.168.0.255", "1", "99999", "One or both ports are larger than 65535. "},
        {"192.168.0.0", "192.168.0.255", "10002", "10001",
         "Port Range Start is larger than Port Range End. "},
        {"192.168.0.0", "192.168.0.255", "  ", "10001", "One or both ports are not numbers. "},
        {"192.168.0.0", "192.168.0.255", "1", "x", "One or both ports are not numbers. "},
    };
    // Each expected text ends with a space, so comparisons are exact to the last character.
    for (const Case& c : cases)
        EXPECT_EQ(scanFieldError(c.first, c.last, c.port1, c.port2), c.error)
            << c.first << " " << c.last << " " << c.port1 << " " << c.port2;
}

}  // namespace
