/*
 * Feeds hand-built Ethernet packets through IpMonitorDriver and checks what it produces: capture
 * filter texts, one log record per packet with hex detail and a TCP flag summary, per-outstation
 * statistics, and calls on a fake router for connections going up and down and for frames
 * delivered or reported bad. The fixture owns the driver but keeps a raw pointer to its fake
 * capture backend, through which tests script devices, failures and queued packets. Packets go in
 * through decode, which fills a capture header at a fixed time. Most tests call configure first,
 * so that the two fixture outstations define both the filter and the address lookups.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comms/CommsStatistics.h"
#include "Comms/OwnedServices.h"
#include "Internet/FakeCaptureBackend.h"
#include "Internet/IpMonitorDriver.h"
#include "IpMonitorTestSupport.h"
#include "Logger/LogEntry.h"
#include "Platform/Clock.h"
#include "Support/WaitFor.h"

using namespace monitortest;

namespace {

// 10:20:30 UTC; the fixture's time zone is two hours east, so the record shows 12:20:30.
constexpr std::int64_t PacketSeconds = 10 * 3600 + 20 * 60 + 30;

// Os1 and Os2 are the endpoints the fixture registers as outstations 3 and 4 on port 10001;
// Instation is the other end, on port 50000 in most packets.
const std::uint32_t Os1 = ip(192, 168, 0, 10);
const std::uint32_t Os2 = ip(192, 168, 0, 11);
const std::uint32_t Instation = ip(192, 168, 0, 1);

// Each test gets a fresh driver, services and fakes, while the time zone is changed once for the
// whole suite.
class IpMonitorDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* zone = std::getenv("TZ");
        // nullopt records that TZ was unset, so that teardown unsets it instead of setting it to
        // an empty value.
        savedZone() = zone ? std::optional<std::string>(zone) : std::nullopt;
        // The POSIX zone text XST-2 puts local time two hours east of UTC, and tzset makes the C
        // library reread TZ.
        setenv("TZ", "XST-2", 1);
        tzset();
    }
    // The rest of the program's suites see the zone they started with.
    static void TearDownTestSuite()
    {
        if (savedZone())
            setenv("TZ", savedZone()->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A function-local static, since the suite hooks are static and must share the saved value.
    static std::optional<std::string>& savedZone()
    {
        static std::optional<std::string> zone;
        return zone;
    }

    IpMonitorDriverTest()
    {
        auto backend = std::make_unique<FakeCaptureBackend>();
        // The backend is moved into the driver, so the raw pointer is taken first; it stays usable
        // while monitor lives.
        capture = backend.get();
        capture->devices = {{"eth0", "First card", 0xFFFF0000u}, {"lo", "", std::nullopt}};
        monitor =
            std::make_unique<IpMonitorDriver>(router, services.services(), std::move(backend));
        // Addresses 3 and 4 are what the statistics and router calls report for Os1 and Os2.
        outstations.add(3, "192.168.0.10:10001");
        outstations.add(4, "192.168.0.11:10001");
    }

    void configure() { monitor->setFilter(&outstations, true); }

    // The default 0xFFFFFFFF means the whole packet was captured. Any other value shortens the
    // captured length while wireLength stays at the full size, which is how tests imitate a
    // cut-off capture.
    void decode(const Bytes& packet, std::uint32_t captured = 0xFFFFFFFF)
    {
        CaptureHeader header;
        header.seconds = PacketSeconds;
        header.capturedLength =
            captured == 0xFFFFFFFF ? static_cast<std::uint32_t>(packet.size()) : captured;
        header.wireLength = static_cast<std::uint32_t>(packet.size());
        monitor->decodePacket(packet.data(), header);
    }

    // Only frame records are kept, since the event log may hold other entries. Each call rereads
    // the log, so back() is the newest record.
    std::vector<std::shared_ptr<const LogEntry>> records()
    {
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getType() == LogType::IpMonitorFrame)
                found.push_back(entry);
        return found;
    }

    // Declared before monitor, so services and router are built before it and destroyed after it,
    // because members are destroyed in reverse order and the driver was handed both.
    OwnedServices services;
    FakeMonitorRouter router;
    FakeOutstations outstations;
    FakeCaptureBackend* capture = nullptr;
    std::unique_ptr<IpMonitorDriver> monitor;
};

// ---- Filter ----

TEST_F(IpMonitorDriverTest, FilterTexts)
{
    // Each outstation gives one term, terms are joined by ||, and the text ends with a space.
    configure();
    EXPECT_EQ(monitor->getFilterText(),
              "(host 192.168.0.10 && port 10001) || (host 192.168.0.11 && port 10001) ");
    EXPECT_TRUE(monitor->isConfigured());

    // An empty outstation list gives an empty filter, not the port-only one.
    FakeOutstations none;
    monitor->setFilter(&none, true);
    EXPECT_EQ(monitor->getFilterText(), "");

    // Unconfigured monitoring falls back to the outstation port alone.
    monitor->setFilter(nullptr, false);
    EXPECT_EQ(monitor->getFilterText(), "port 10001");
    EXPECT_FALSE(monitor->isConfigured());

    // Configured without a transponder is monitoring without a configuration.
    monitor->setFilter(nullptr, true);
    EXPECT_EQ(monitor->getFilterText(), "port 10001");
    EXPECT_FALSE(monitor->isConfigured());
}

TEST_F(IpMonitorDriverTest, FilterLeavesOutEndpointsThatDoNotParse)
{
    // Each endpoint that does not parse is dropped whole: the one carrying extra filter syntax,
    // the one without a port and the one with an octet of 300. Only outstation 6 remains, with its
    // own port 10002.
    FakeOutstations odd;
    odd.add(1, "10.0.0.1:10001) || (host 10.9.9.9");
    odd.add(2, "10.0.0.2");
    odd.add(5, "10.0.0.300:10001");
    odd.add(6, "10.0.0.6:10002");
    monitor->setFilter(&odd, true);
    EXPECT_EQ(monitor->getFilterText(), "(host 10.0.0.6 && port 10002) ");
}

TEST_F(IpMonitorDriverTest, FilterIsAppliedToTheOpenCaptureWithTheDevicesNetmask)
{
    ASSERT_EQ(monitor->listDevices(), IpMonitorDriver::CaptureOk);
    // Position 1 picks eth0, whose netmask is 0xFFFF0000.
    ASSERT_EQ(monitor->selectDevice(monitor->findDevice(1)), IpMonitorDriver::CaptureOk);
    ASSERT_EQ(monitor->openCapture(), IpMonitorDriver::CaptureOk);
    configure();
    // Two filters reached the backend: the empty one set when the capture opened before configure,
    // then the configured text.
    ASSERT_EQ(capture->filters().size(), 2u);
    EXPECT_EQ(capture->filters()[0], "");
    EXPECT_EQ(capture->filters()[1], monitor->getFilterText());
    EXPECT_EQ(capture->lastNetmask(), 0xFFFF0000u);

    // A device without an address filters with 255.255.255.0.
    ASSERT_EQ(monitor->selectDevice(monitor->findDevice(2)), IpMonitorDriver::CaptureOk);
    ASSERT_EQ(monitor->openCapture(), IpMonitorDriver::CaptureOk);
    EXPECT_EQ(capture->lastNetmask(), 0xFFFFFF00u);
}

// ---- Records ----

struct SummaryCase {
    const char* name;
    Bytes packet;
    const char* summary;
};

TEST_F(IpMonitorDriverTest, SummaryNamesTheTcpFlags)
{
    // 0x3F sets all six flag bits, and they are named in this fixed order.
    const std::vector<SummaryCase> cases = {
        {"SYN and ACK", tcp(Os1, 10001, Instation, 50000, SYN | ACK), "[SYN, ACK]"},
        {"FIN and ACK", tcp(Os1, 10001, Instation, 50000, FIN | ACK), "[FIN, ACK]"},
        {"none", tcp(Os1, 10001, Instation, 50000, 0), "[]"},
        {"all", tcp(Os1, 10001, Instation, 50000, 0x3F), "[FIN, SYN, RST, PSH, ACK, URG]"},
        // The byte where TCP keeps its flags is UDP payload here: no flags.
        {"UDP", udp(Os1, 10001, Instation, 50000, {1, 2, 3, 4, 5, 6, 0x13, 0x13}), "[]"},
    };
    configure();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        decode(c.packet);
        ASSERT_FALSE(records().empty());
        EXPECT_EQ(records().back()->getSummaryText(), c.summary);
    }
}

// Each byte becomes two lowercase digits and a space, so {0xAB} gives "ab " and n bytes give 3n
// characters. Tests use this to cut the detail just after the 5 characters of "Hex: ".
std::string hexOf(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

TEST_F(IpMonitorDriverTest, DetailHoldsEveryByteTheLocalTimeAndTheEndpoints)
{
    configure();
    // Unpaused so that the counts checked below are taken.
    services.statistics().setPaused(false);
    const Bytes packet = tcp(Os1, 10001, Instation, 50000, ACK, {0xAB});
    decode(packet);
    ASSERT_EQ(records().size(), 1u);
    const auto& record = *records()[0];
    EXPECT_EQ(record.getDetail(),
              "Hex: " + hexOf(packet) +
                  "\r\n\r\nTimestamp: 12:20:30; Src IP: 192.168.0.10; Src Port: 10001; "
                  "Dest IP: 192.168.0.1; Dest Port: 50000");
    // A packet sent by the outstation takes its source as the place, and it gets the outstation's
    // address 3.
    EXPECT_EQ(record.getPlaceName(), "192.168.0.10:10001");
    EXPECT_EQ(record.getAddress(), 3);

    // The other way the place is the destination, the outstation.
    decode(tcp(Instation, 50000, Os2, 10001, ACK));
    EXPECT_EQ(records().back()->getPlaceName(), "192.168.0.11:10001");
    EXPECT_EQ(records().back()->getAddress(), 4);
    // Each packet of a configured outstation is counted for it, every packet in the total.
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Received, 3), 1u);
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Received, 4), 1u);
    // Neither end of this packet is configured, so it adds to the total of 3 but to no
    // outstation's count.
    decode(tcp(ip(10, 0, 0, 1), 50000, ip(10, 0, 0, 2), 10001, ACK));
    EXPECT_EQ(services.statistics().getRxCount(), 3u);
}

TEST_F(IpMonitorDriverTest, LargePacketsKeepTheirWholeHexText)
{
    configure();
    const Bytes packet = tcp(Instation, 50000, Os1, 10001, ACK, Bytes(3000, 0x5A));
    decode(packet);
    ASSERT_EQ(records().size(), 1u);
    // 3000 bytes of payload plus headers: the prefix must match the hex of the whole packet, with
    // nothing cut off.
    EXPECT_EQ(records()[0]->getDetail().substr(0, 5 + packet.size() * 3), "Hex: " + hexOf(packet));
}

struct BrokenCase {
    const char* name;
    Bytes packet;
    std::uint32_t captured;
    const char* endpoints;
};

TEST_F(IpMonitorDriverTest, ShortAndForeignPacketsAreLoggedAndFeedNothing)
{
    Bytes arp = tcp(Os1, 10001, Instation, 50000, PSH | ACK, frameOf({0x21}));
    // An EtherType of 0x0806 at offset 12 makes the frame something other than IPv4.
    put16(arp, 12, 0x0806);
    Bytes ipv6 = tcp(Os1, 10001, Instation, 50000, PSH | ACK, frameOf({0x21}));
    // 0x65 puts version 6 in the high nibble of the first IP byte.
    ipv6[14] = 0x65;
    const Bytes whole = tcp(Os1, 10001, Instation, 50000, PSH | ACK, frameOf({0x21}));
    Bytes shortHeader = whole;
    shortHeader[46] = 0x40;  // a TCP header of 16 bytes
    // No layer could be read, so every field stays zero.
    const char* none = "Src IP: 0.0.0.0; Src Port: 0; Dest IP: 0.0.0.0; Dest Port: 0";
    // The IP header was read but the TCP header was not, so the addresses appear and the ports
    // stay zero.
    const char* addressesOnly =
        "Src IP: 192.168.0.10; Src Port: 0; Dest IP: 192.168.0.1; Dest Port: 0";
    // Ten bytes fall short of the 14-byte Ethernet header. Thirty captured bytes cover the
    // Ethernet header but not the 20-byte IP header. 14 + 20 + 10 leaves only 10 of the 20 TCP
    // header bytes.
    const std::vector<BrokenCase> cases = {
        {"ten bytes", Bytes(10, 0x45), 10, none},
        {"no IP header", whole, 30, none},
        {"not IPv4", arp, static_cast<std::uint32_t>(arp.size()), none},
        {"IP version 6", ipv6, static_cast<std::uint32_t>(ipv6.size()), none},
        {"TCP header cut off", whole, 14 + 20 + 10, addressesOnly},
        {"TCP header too short", shortHeader, static_cast<std::uint32_t>(shortHeader.size()),
         addressesOnly},
    };
    configure();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count checked below belongs to this packet alone.
        router.clear();
        decode(c.packet, c.captured);
        ASSERT_FALSE(records().empty());
        const auto& record = *records().back();
        // Only the captured bytes appear in the hex.
        EXPECT_EQ(record.getDetail().substr(0, 5 + c.captured * 3),
                  "Hex: " + hexOf(Bytes(c.packet.begin(), c.packet.begin() + c.captured)));
        EXPECT_NE(record.getDetail().find(c.endpoints), std::string::npos) << record.getDetail();
        EXPECT_EQ(record.getSummaryText(), "[]");
        // Broken packets are only logged: no flags, no address and no router call.
        EXPECT_EQ(record.getAddress(), 0);
        EXPECT_EQ(router.count(), 0u);
    }
}

TEST_F(IpMonitorDriverTest, PayloadIsClampedToTheCapturedBytes)
{
    configure();
    const Bytes frame = frameOf({0x21, 1, 2, 3});
    const Bytes packet = tcp(Os1, 10001, Instation, 50000, PSH | ACK, frame);
    // The IP length promises the whole frame; only part of it was captured.
    decode(packet, static_cast<std::uint32_t>(packet.size() - 10));
    // No frame is delivered and none is reported bad, yet the packet is still logged.
    EXPECT_TRUE(router.callsOf("from").empty());
    EXPECT_TRUE(router.callsOf("bad").empty());
    ASSERT_EQ(records().size(), 1u);
}

TEST_F(IpMonitorDriverTest, WithoutConfigurationPacketsAreLoggedByTheOutstationPortOnly)
{
    // nullptr with false leaves the monitor unconfigured.
    monitor->setFilter(nullptr, false);
    decode(tcp(Os1, 10001, Instation, 50000, PSH | ACK, frameOf({0x21})));
    decode(tcp(Instation, 50000, Os1, 10001, PSH | ACK, frameOf({0x11})));
    decode(tcp(Instation, 50000, Os1, 10002, SYN | ACK));
    const auto logged = records();
    ASSERT_EQ(logged.size(), 3u);
    // In each packet the place is the Os1 end, whichever way the packet goes, and the third shows
    // it even on port 10002; no address is known, so each record has 0 and nothing is routed.
    EXPECT_EQ(logged[0]->getPlaceName(), "192.168.0.10:10001");
    EXPECT_EQ(logged[1]->getPlaceName(), "192.168.0.10:10001");
    EXPECT_EQ(logged[2]->getPlaceName(), "192.168.0.10:10002");
    for (const auto& record : logged)
        EXPECT_EQ(record->getAddress(), 0);
    EXPECT_EQ(router.count(), 0u);
}

TEST_F(IpMonitorDriverTest, ANearMissOfAConfiguredEndpointIsNoOutstation)
{
    FakeOutstations near;
    near.add(5, "10.0.0.5:10001");
    monitor->setFilter(&near, true);
    // 10.0.0.5 port 1000: its text is the start of the configured term.
    decode(tcp(ip(10, 0, 0, 5), 1000, ip(10, 0, 0, 1), 50000, PSH | ACK, frameOf({0x21})));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->getPlaceName(), "10.0.0.1:50000");
    EXPECT_EQ(records()[0]->getAddress(), 0);
    EXPECT_EQ(router.count(), 0u);
}

TEST_F(IpMonitorDriverTest, UdpNeverReportsConnections)
{
    configure();
    // Flag values carried in UDP payload never report a connection, and both packets are still
    // logged.
    decode(udp(Os1, 10001, Instation, 50000, {0, 0, 0, 0, 0, 0, 0, FIN | ACK}));
    decode(udp(Os1, 10001, Instation, 50000, {0, 0, 0, 0, 0, 0, 0, SYN | ACK}));
    EXPECT_EQ(router.count(), 0u);
    EXPECT_EQ(records().size(), 2u);
}

// ---- Connections and streams ----

TEST_F(IpMonitorDriverTest, ConnectionStatesFollowTheFlags)
{
    configure();
    decode(tcp(Os1, 10001, Instation, 50000, SYN | ACK));
    decode(tcp(Os1, 10001, Instation, 50000, ACK));
    decode(tcp(Instation, 50000, Os1, 10001, FIN | ACK));
    decode(tcp(Os2, 10001, Instation, 50000, RST));
    decode(tcp(Instation, 50000, Os2, 10001, SYN));
    // SYN|ACK from Os1 brings it up, and a plain ACK changes nothing. A FIN from the instation and
    // an RST from Os2 bring those connections down. A bare SYN from the instation reports nothing.
    const std::vector<FakeMonitorRouter::Call> expected = {
        {"up", 0, "192.168.0.10:10001", {}, 0},
        {"down", 0, "192.168.0.10:10001", {}, 0},
        {"down", 0, "192.168.0.11:10001", {}, 0},
    };
    EXPECT_EQ(router.calls(), expected);
}

TEST_F(IpMonitorDriverTest, AFrameOverTwoSegmentsIsDeliveredOnceAfterTheSecond)
{
    configure();
    const Bytes frame = frameOf({0x21, 0x01, 0x02, 0x03});
    // The frame is split after its tenth byte.
    const Bytes first(frame.begin(), frame.begin() + 10);
    const Bytes second(frame.begin() + 10, frame.end());
    // The first segment is not pushed: its bytes still belong to the stream.
    decode(tcp(Os1, 10001, Instation, 50000, ACK, first));
    EXPECT_TRUE(router.callsOf("from").empty());
    // Only the pushed second segment completes the frame, which is delivered once with outstation
    // address 3.
    decode(tcp(Os1, 10001, Instation, 50000, PSH | ACK, second));
    const std::vector<FakeMonitorRouter::Call> expected = {
        {"up", 0, "192.168.0.10:10001", {}, 0},
        {"from", 3, "192.168.0.10:10001", {0x21, 0x01, 0x02, 0x03}, 0},
        {"up", 0, "192.168.0.10:10001", {}, 0},
    };
    EXPECT_EQ(router.calls(), expected);
}

TEST_F(IpMonitorDriverTest, TwoFramesInOneSegmentAreDeliveredInOrderEachWay)
{
    configure();
    // Frames from the instation come as to calls and frames from the outstation as from calls,
    // each in stream order.
    decode(tcp(Instation, 50000, Os2, 10001, PSH | ACK, concat(frameOf({0x11}), frameOf({0x10}))));
    decode(tcp(Os2, 10001, Instation, 50000, PSH | ACK | FIN,
               concat(frameOf({0x21, 0}), frameOf({0x20, 1, 2}))));
    const std::vector<FakeMonitorRouter::Call> expected = {
        {"to", 4, "192.168.0.11:10001", {0x11}, 0},
        {"to", 4, "192.168.0.11:10001", {0x10}, 0},
        {"up", 0, "192.168.0.11:10001", {}, 0},
        {"from", 4, "192.168.0.11:10001", {0x21, 0}, 0},
        {"from", 4, "192.168.0.11:10001", {0x20, 1, 2}, 0},
        // The last data came with the close.
        {"down", 0, "192.168.0.11:10001", {}, 0},
    };
    EXPECT_EQ(router.calls(), expected);
}

struct BadFrameCase {
    const char* name;
    Bytes bytes;
    std::int32_t reason;
    // reported is the number of bad bytes the router is expected to receive.
    std::size_t reported;
};

TEST_F(IpMonitorDriverTest, BadFramesAreReportedAndTheStreamGoesOn)
{
    const Bytes early{0x00, 0x00, 0x00, 0x1E, 1, 2, 3, 4, 5, 6, 0x9B, 0x40, 0x64, 0x4F};
    Bytes noDelimiter{0x00, 0x00, 0x00, 0x10};
    noDelimiter.resize(1100, 0x00);
    Bytes md5 = frameOf({0x21});
    md5[10] = 0x01;
    const ByteSequence lccFrame =
        IpMessagePacketizer(ByteSequence{0x21}, IpMessagePacketizer::ProtocolLcc).getFrame();
    const Bytes wrongProtocol(lccFrame.data(), lccFrame.data() + lccFrame.size());
    // The reason codes are compared as plain numbers. The run without a delimiter is reported
    // after 1024 of its 1100 bytes.
    const std::vector<BadFrameCase> cases = {
        {"delimiter too early", early, 6, early.size()},
        {"no delimiter in 1100 bytes", noDelimiter, 6, 1024},
        {"digest not zero", md5, 4, md5.size()},
        {"instation-LCC protocol identifier", wrongProtocol, 7, wrongProtocol.size()},
    };
    std::uint8_t address = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOutstations one;
        const std::string endpoint = "10.0.0." + std::to_string(address) + ":10001";
        one.add(address, endpoint);
        monitor->setFilter(&one, true);
        router.clear();
        // The bad bytes, then two frames: what is left of the bad bytes goes up to the next
        // delimiter, and the frame after that arrives.
        const Bytes frames = concat(frameOf({0x41}), frameOf({0x42}));
        // The bad bytes arrive without PSH, then the two good frames arrive with it.
        decode(tcp(ip(10, 0, 0, address), 10001, Instation, 50000, ACK, c.bytes));
        decode(tcp(ip(10, 0, 0, address), 10001, Instation, 50000, PSH | ACK, frames));
        const auto bad = router.callsOf("bad");
        ASSERT_FALSE(bad.empty());
        EXPECT_EQ(bad[0].reason, c.reason);
        EXPECT_EQ(bad[0].bytes.size(), c.reported);
        EXPECT_EQ(bad[0].place, endpoint);
        const auto delivered = router.callsOf("from");
        ASSERT_FALSE(delivered.empty());
        // The last delivered frame is the second good one, under this case's address.
        EXPECT_EQ(delivered.back().bytes, ByteSequence{0x42});
        EXPECT_EQ(delivered.back().address, address);
        ++address;
    }
    // None of these cases sets the fake router's truncatedSeen.
    EXPECT_FALSE(router.truncatedSeen);
}

TEST_F(IpMonitorDriverTest, AnIdleStreamIsHandedOverRawAfterItsTimeout)
{
    // Ticks start at 1000 ms.
    platform::ScopedFakeTicks ticks(1000);
    // A monitor built under the fake ticks.
    auto backend = std::make_unique<FakeCaptureBackend>();
    IpMonitorDriver idle(router, services.services(), std::move(backend));
    idle.setFilter(&outstations, true);
    const Bytes frame = frameOf({0x21, 1, 2});
    // Twelve bytes, only part of the frame, so the Os1 stream is left waiting from tick 1000.
    const Bytes half(frame.begin(), frame.begin() + 12);
    CaptureHeader header;
    const Bytes first = tcp(Os1, 10001, Instation, 50000, PSH | ACK, half);
    header.capturedLength = static_cast<std::uint32_t>(first.size());
    idle.decodePacket(first.data(), header);
    const Bytes toOs = tcp(Instation, 50000, Os2, 10001, PSH | ACK, {0x00, 0x00});
    header.capturedLength = static_cast<std::uint32_t>(toOs.size());
    // The two bytes to Os2 arrive at tick 2000, which starts that stream's own wait.
    ticks.fake.advance(1000);
    idle.decodePacket(toOs.data(), header);
    router.clear();

    // At 3999, 2999 ms after the Os1 bytes, nothing is handed over. At 4000, 3000 ms after, the
    // Os1 bytes go raw to the router, with address 3 and an empty place name.
    ticks.fake.advance(1999);
    idle.checkStreamTimeouts();
    EXPECT_EQ(router.count(), 0u);
    ticks.fake.advance(1);
    idle.checkStreamTimeouts();
    std::vector<FakeMonitorRouter::Call> expected = {
        {"from", 3, "", ByteSequence(half.data(), half.size()), 0}};
    EXPECT_EQ(router.calls(), expected);

    // At 5000 the Os2 stream, idle for 3000 ms since tick 2000, goes up as a to call.
    ticks.fake.advance(1000);
    idle.checkStreamTimeouts();
    expected.push_back({"to", 4, "", {0x00, 0x00}, 0});
    EXPECT_EQ(router.calls(), expected);

    // Handed over and emptied: nothing more, and the stream starts afresh.
    ticks.fake.advance(10000);
    idle.checkStreamTimeouts();
    EXPECT_EQ(router.calls(), expected);
    // A complete frame now decodes on its own, with no leftover half in front of it.
    const Bytes whole = tcp(Os1, 10001, Instation, 50000, PSH | ACK, frame);
    header.capturedLength = static_cast<std::uint32_t>(whole.size());
    idle.decodePacket(whole.data(), header);
    EXPECT_EQ(router.callsOf("from").back().bytes, (ByteSequence{0x21, 1, 2}));
}

// ---- Devices, capture and thread ----

TEST_F(IpMonitorDriverTest, DeviceListAndPositions)
{
    ASSERT_EQ(monitor->listDevices(), IpMonitorDriver::CaptureOk);
    EXPECT_EQ(monitor->getDeviceCount(), 2);
    // Positions 0 and 1 both give eth0, 2 gives lo, and a position past the end gives nullptr.
    EXPECT_EQ(monitor->findDevice(0)->name, "eth0");
    EXPECT_EQ(monitor->findDevice(1)->name, "eth0");
    EXPECT_EQ(monitor->findDevice(2)->name, "lo");
    EXPECT_EQ(monitor->findDevice(3), nullptr);
    std::string name;
    std::string description;
    EXPECT_EQ(monitor->getDeviceInfo(2, name, description), IpMonitorDriver::CaptureOk);
    EXPECT_EQ(name, "lo");
    EXPECT_EQ(description, "");
    EXPECT_EQ(monitor->getDeviceInfo(3, name, description), IpMonitorDriver::NoSuchDevice);

    // A failed listing empties the list and puts the backend's error text into the status.
    capture->listFails = true;
    capture->errorText = "permission denied";
    EXPECT_EQ(monitor->listDevices(), IpMonitorDriver::DeviceListFailed);
    EXPECT_EQ(monitor->getDeviceCount(), 0);
    EXPECT_EQ(monitor->findDevice(1), nullptr);
    EXPECT_EQ(monitor->getStatusText(),
              "The capture devices could not be listed: permission denied");
}

TEST_F(IpMonitorDriverTest, OpeningTheCaptureGivesItsStatus)
{
    // Opening needs a selected device, and selecting nullptr is refused with the same status.
    EXPECT_EQ(monitor->openCapture(), IpMonitorDriver::NoDeviceGiven);
    EXPECT_EQ(monitor->selectDevice(nullptr), IpMonitorDriver::NoDeviceGiven);
    ASSERT_EQ(monitor->listDevices(), IpMonitorDriver::CaptureOk);
    ASSERT_EQ(monitor->selectDevice(monitor->findDevice(1)), IpMonitorDriver::CaptureOk);
    // The choice outlives the list.
    monitor->freeDevices();

    capture->openFails = true;
    capture->errorText = "eth0: You don't have permission to capture on that device";
    EXPECT_EQ(monitor->openCapture(), IpMonitorDriver::OpenFailed);
    EXPECT_EQ(monitor->getStatusText(), "The capture device could not be opened: eth0: You "
                                        "don't have permission to capture on that device");
    EXPECT_FALSE(monitor->isCaptureOpen());

    capture->openFails = false;
    // Link type 113 is refused as NotEthernet, while type 1 passes.
    capture->linkType = 113;
    EXPECT_EQ(monitor->openCapture(), IpMonitorDriver::NotEthernet);
    capture->linkType = 1;
    capture->filterFails = true;
    capture->errorText = "syntax error";
    EXPECT_EQ(monitor->openCapture(), IpMonitorDriver::FilterFailed);
    EXPECT_EQ(monitor->getStatusText(), "The capture filter could not be applied: syntax error");
    capture->filterFails = false;
    EXPECT_EQ(monitor->openCapture(), IpMonitorDriver::CaptureOk);
    EXPECT_EQ(monitor->getStatusText(), "Capture open");

    // All four attempts reached the backend's open, including the three that failed. The last one
    // shows the parameters the driver opens with.
    const auto opens = capture->opens();
    ASSERT_EQ(opens.size(), 4u);
    EXPECT_EQ(opens.back().device, "eth0");
    EXPECT_EQ(opens.back().snapshotLength, 65536);
    EXPECT_TRUE(opens.back().promiscuous);
    EXPECT_EQ(opens.back().readTimeoutMs, 1000);

    EXPECT_EQ(monitor->closeCapture(), IpMonitorDriver::CaptureOk);
    // A second close finds nothing open.
    EXPECT_EQ(monitor->closeCapture(), IpMonitorDriver::NotOpen);
}

TEST_F(IpMonitorDriverTest, WithoutAnOpenCaptureNothingRuns)
{
    // Without an open capture the thread does not start, and pollOnce returns true without
    // decoding anything.
    EXPECT_FALSE(monitor->start());
    EXPECT_TRUE(monitor->pollOnce());
    EXPECT_TRUE(records().empty());
}

TEST_F(IpMonitorDriverTest, TheThreadReadsUntilStoppedThenClosesTheCapture)
{
    ASSERT_EQ(monitor->listDevices(), IpMonitorDriver::CaptureOk);
    ASSERT_EQ(monitor->selectDevice(monitor->findDevice(1)), IpMonitorDriver::CaptureOk);
    ASSERT_EQ(monitor->openCapture(), IpMonitorDriver::CaptureOk);
    configure();
    ASSERT_TRUE(monitor->start());
    // A second start while the thread is running is refused.
    EXPECT_FALSE(monitor->start());
    capture->push(tcp(Os1, 10001, Instation, 50000, SYN | ACK), PacketSeconds);
    capture->push(tcp(Os1, 10001, Instation, 50000, PSH | ACK, frameOf({0x21, 7})), PacketSeconds);
    // The packets go to the fake backend and the driver's thread reads them; the test waits until
    // the data frame has been routed.
    ASSERT_TRUE(testsupport::waitFor([&] { return router.callsOf("from").size() == 1; }));
    // Stopping also closes the capture and frees the device list.
    EXPECT_TRUE(monitor->stop());
    EXPECT_FALSE(monitor->isCaptureOpen());
    EXPECT_EQ(monitor->getDeviceCount(), 0);
    // Both packets are logged, the SYN|ACK as well as the data.
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(router.callsOf("from")[0].bytes, (ByteSequence{0x21, 7}));
}

}  // namespace
