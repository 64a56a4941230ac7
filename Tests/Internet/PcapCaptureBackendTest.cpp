/*
 * Tests PcapCaptureBackend inside IpMonitorDriver, first by replaying a capture file written by
 * the test, then by capturing live on the loopback device. The file test writes a pcap file of TCP
 * packets built with the monitor test support. It starts the driver with a filter for one
 * configured outstation and compares the router calls and the number of monitor log records with
 * fixed expectations. The live test opens a real connection on loopback, sends one protocol frame
 * each way and checks the first "to" and "from" calls. It is skipped when no loopback device can
 * be found or opened.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Comms/OwnedServices.h"
#include "Internet/IpMonitorDriver.h"
#include "Internet/PcapCaptureBackend.h"
#include "IpMonitorTestSupport.h"
#include "Logger/LogEntry.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"

using namespace monitortest;

namespace {

// Appends the value least significant byte first, the byte order that the magic number written
// first declares for the whole file.
void putLe32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// A capture file in the classic format: Ethernet, microsecond times.
std::string captureFile(const std::vector<Bytes>& packets, std::uint32_t firstSecond)
{
    std::string out;
    // Global header fields: magic number, version, time zone offset and timestamp accuracy (both
    // zero), snapshot length 65535 and link type 1.
    putLe32(out, 0xA1B2C3D4);
    out += std::string("\x02\x00\x04\x00", 4);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 65535);
    putLe32(out, 1);
    std::uint32_t second = firstSecond;
    // Per-packet header: seconds, microseconds, captured length and original length. Each packet
    // comes one second after the one before it and is stored whole.
    for (const Bytes& packet : packets) {
        putLe32(out, second++);
        putLe32(out, 0);
        putLe32(out, static_cast<std::uint32_t>(packet.size()));
        putLe32(out, static_cast<std::uint32_t>(packet.size()));
        out.append(packet.begin(), packet.end());
    }
    return out;
}

// Counts the cached event-log entries of the IP monitor frame type.
std::size_t monitorRecords(OwnedServices& services)
{
    std::size_t count = 0;
    for (const auto& entry : services.eventLog().cachedEntries())
        count += entry->getType() == LogType::IpMonitorFrame ? 1 : 0;
    return count;
}

TEST(PcapCaptureBackendTest, ACaptureFileBecomesRecordsAndRouterCalls)
{
    const std::uint32_t os = ip(10, 1, 0, 7);
    const std::uint32_t instation = ip(10, 1, 0, 1);
    const std::vector<Bytes> packets = {
        tcp(instation, 40000, os, 10001, SYN),
        tcp(os, 10001, instation, 40000, SYN | ACK),
        tcp(instation, 40000, os, 10001, PSH | ACK, frameOf({0x11})),
        // Not the monitored outstation: the filter drops it.
        tcp(ip(10, 1, 0, 50), 80, instation, 40001, PSH | ACK, {1, 2, 3}),
        tcp(os, 10001, instation, 40000, PSH | ACK, frameOf({0x21, 1, 2})),
        tcp(os, 10001, instation, 40000, FIN | ACK),
    };
    testsupport::TemporaryFolder folder;
    // Packet timestamps start at second 1000.
    const std::string file = folder.write("monitor.pcap", captureFile(packets, 1000));

    auto backend = std::make_unique<PcapCaptureBackend>();
    std::string error;
    ASSERT_TRUE(backend->openOffline(file, error)) << error;
    OwnedServices services;
    FakeMonitorRouter router;
    FakeOutstations outstations;
    // The place in every expected call is this endpoint text, exactly as given to the outstation.
    outstations.add(7, "10.1.0.7:10001");
    IpMonitorDriver monitor(router, services.services(), std::move(backend));
    monitor.setFilter(&outstations, true);
    ASSERT_TRUE(monitor.start());
    // In order: the instation-to-outstation payload becomes a "to" call and the reverse a "from"
    // call. Both carry address 7 and the frame's inner message, and the FIN ends the list with
    // "down".
    const std::vector<FakeMonitorRouter::Call> expected = {
        {"up", 0, "10.1.0.7:10001", {}, 0}, {"to", 7, "10.1.0.7:10001", {0x11}, 0},
        {"up", 0, "10.1.0.7:10001", {}, 0}, {"from", 7, "10.1.0.7:10001", {0x21, 1, 2}, 0},
        {"up", 0, "10.1.0.7:10001", {}, 0}, {"down", 0, "10.1.0.7:10001", {}, 0},
    };
    // The driver reads on its own thread; waiting for the count keeps the comparison from racing
    // it.
    EXPECT_TRUE(testsupport::waitFor([&] { return router.count() >= expected.size(); }));
    EXPECT_TRUE(monitor.stop());
    EXPECT_EQ(router.calls(), expected);
    // Five, the same as the number of packets on the monitored connection.
    EXPECT_EQ(monitorRecords(services), 5u);
    // Once the offline file has been replayed and the driver stopped, the capture is closed.
    EXPECT_FALSE(monitor.isCaptureOpen());
}

TEST(PcapCaptureBackendTest, AMissingFileGivesTheLibrarysError)
{
    PcapCaptureBackend backend;
    std::string error;
    EXPECT_FALSE(backend.openOffline("/nonexistent/monitor.pcap", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(backend.isOpen());
    CaptureHeader header;
    const std::uint8_t* data = nullptr;
    // A backend that never opened reports ReadError when asked for a packet.
    EXPECT_EQ(backend.next(header, data), CaptureBackend::ReadError);
}

// ---- Live capture on the loopback device ----

int listenOnLoopback(std::uint16_t& port)
{
    // Binding port 0 lets the system pick a free port, which getsockname then reads back.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 1) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket);
        // On any failure the socket is closed and -1 is returned, with port left unchanged.
        return -1;
    }
    port = ntohs(address.sin_port);
    return socket;
}

bool sendAll(int socket, const Bytes& bytes)
{
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A short send
    // counts as a failure.
    return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// About two seconds: libpcap hands packets over when its 1000 ms read time-out ends, and the stop
// waits for the read in progress.
TEST(PcapCaptureBackendTest, LiveCaptureOnLoopbackFollowsAClientAndAStation)
{
    OwnedServices services;
    FakeMonitorRouter router;
    IpMonitorDriver monitor(router, services.services());
    ASSERT_EQ(monitor.listDevices(), IpMonitorDriver::CaptureOk) << monitor.getStatusText();
    const CaptureDevice* loopback = nullptr;
    // Device positions run from 1 to getDeviceCount(), and the last device named "lo" is the one
    // kept.
    for (int position = 1; position <= monitor.getDeviceCount(); ++position)
        if (monitor.findDevice(position)->name == "lo")
            loopback = monitor.findDevice(position);
    if (loopback == nullptr)
        GTEST_SKIP() << "no loopback capture device";
    ASSERT_EQ(monitor.selectDevice(loopback), IpMonitorDriver::CaptureOk);
    if (monitor.openCapture() != IpMonitorDriver::CaptureOk)
        GTEST_SKIP() << monitor.getStatusText();

    std::uint16_t port = 0;
    const int listener = listenOnLoopback(port);
    ASSERT_GE(listener, 0);
    FakeOutstations outstations;
    // The filter follows the listener's endpoint, so the client's ephemeral port does not matter.
    outstations.add(9, "127.0.0.1:" + std::to_string(port));
    monitor.setFilter(&outstations, true);
    ASSERT_TRUE(monitor.start());

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int station = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(station, 0);
    // The instation asks, the simulated station answers.
    ASSERT_TRUE(sendAll(client, frameOf({0x11})));
    std::uint8_t request[64];
    // Each side reads what the other sent before answering, so the two frames cross the link in
    // order.
    ASSERT_GT(::recv(station, request, sizeof request, 0), 0);
    ASSERT_TRUE(sendAll(station, frameOf({0x21, 0, 1})));
    ASSERT_GT(::recv(client, request, sizeof request, 0), 0);

    const std::string place = "127.0.0.1:" + std::to_string(port);
    // The wait has a bound, since the captured packets are only handed over when a read time-out
    // ends.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return !router.callsOf("to").empty() && !router.callsOf("from").empty(); }));
    ::close(client);
    ::close(station);
    ::close(listener);
    // Only the first "to" and "from" calls are checked, so calls from closing the sockets do not
    // affect the result.
    EXPECT_TRUE(monitor.stop());
    const auto to = router.callsOf("to");
    const auto from = router.callsOf("from");
    ASSERT_FALSE(to.empty());
    ASSERT_FALSE(from.empty());
    EXPECT_EQ(to[0], (FakeMonitorRouter::Call{"to", 9, place, {0x11}, 0}));
    EXPECT_EQ(from[0], (FakeMonitorRouter::Call{"from", 9, place, {0x21, 0, 1}, 0}));
}

}  // namespace
