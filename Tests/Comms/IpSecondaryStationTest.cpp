/*
 * Tests IpSecondaryStation, the client end of a TCP link to a device, against a TestPeer on
 * loopback. A FakeIpRouter records what the station delivers, reports and flags as bad. The
 * fixture drives the station by calling cycle on the test's thread, with time on a fake tick
 * source, so reconnect delays are passed by advancing ticks, and waitFor repeats a cycle until a
 * condition holds. The second group starts the station's own thread on real time and checks that
 * each kind of work wakes it. Debug traces are captured so tests can look for the station's
 * messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Comms/IpSecondaryStation.h"
#include "Comms/OwnedServices.h"
#include "IpStationTestSupport.h"
#include "Platform/Clock.h"
#include "Platform/DebugTrace.h"
#include "Support/WaitFor.h"

using iptest::FakeIpRouter;
using iptest::TestPeer;
using testsupport::waitFor;

namespace {

// A client station driven cycle by cycle on the test's thread against a raw device on loopback,
// with time on the fake tick source.
class IpSecondaryStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the sink that was installed before, so TearDown can restore it. The mutex keeps
        // the sink's appends apart from the reads in traced.
        previousSink = platform::setDebugTraceSink([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(traceMutex);
            traces.push_back(text);
        });
    }
    void TearDown() override { platform::setDebugTraceSink(previousSink); }

    std::unique_ptr<IpSecondaryStation> makeStation(std::uint8_t frameKind = 0)
    {
        IpSecondaryStation::Timings timings;
        timings.idleCloseSleepMs = 0;
        // Frame kind 0 gives a station that sends 0x8001 frames; the LCC test passes 1 and gets
        // 0x8000.
        return std::make_unique<IpSecondaryStation>(endpoint, 7, &router, services.services(),
                                                    frameKind, timings);
    }
    bool cycleUntil(IpSecondaryStation& station, const std::function<bool()>& outcome)
    {
        // Each try runs one cycle before checking, because the station only moves forward inside
        // cycle.
        return waitFor([&] {
            station.cycle();
            return outcome();
        });
    }
    void connect(IpSecondaryStation& station)
    {
        ASSERT_TRUE(peer.listenOn(endpoint));
        ASSERT_TRUE(station.connect());
        // The station's connect only proceeds inside cycle, so the peer cycles it while it waits
        // to accept.
        ASSERT_TRUE(peer.acceptOne([&] { station.cycle(); }));
        ASSERT_TRUE(cycleUntil(station, [&] { return station.isConnected(); }));
    }
    bool traced(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        return std::find(traces.begin(), traces.end(), text) != traces.end();
    }

    // Declared first, so the fake tick source is in place before every other member is built and
    // outlives them all.
    platform::ScopedFakeTicks ticks;
    OwnedServices services;
    FakeIpRouter router;
    std::string endpoint = iptest::freeEndpoint(1);
    TestPeer peer;
    platform::DebugTraceSink previousSink;
    std::mutex traceMutex;
    std::vector<std::string> traces;
};

TEST_F(IpSecondaryStationTest, ExchangesFramesWithTheDevice)
{
    auto station = makeStation();
    connect(*station);
    // The router is told of the link as the pair of the endpoint and true.
    EXPECT_EQ(router.connected().back(), std::make_pair(endpoint, true));

    ASSERT_TRUE(station->send(ByteSequence{0x11}));
    const ByteSequence frame = iptest::frameOf(ByteSequence{0x11});
    // The one-byte message goes out as a 27-byte frame with the outstation identifier.
    EXPECT_EQ(peer.readExactly(frame.size(), [&] { station->cycle(); }), frame);

    ASSERT_TRUE(peer.write(iptest::frameOf(ByteSequence{0x21, 0x01, 0x02})));
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.receivedCount() == 1; }));
    EXPECT_EQ(router.received()[0].second, (ByteSequence{0x21, 0x01, 0x02}));
    EXPECT_EQ(router.received()[0].first, endpoint);
}

TEST_F(IpSecondaryStationTest, SendWhileNotConnectedIsRefusedAndNeverSent)
{
    auto station = makeStation();
    // Refused while idle and not queued: after connecting and twenty cycles, the peer still has
    // nothing to read.
    EXPECT_FALSE(station->send(ByteSequence{0x11}));
    connect(*station);
    for (int i = 0; i < 20; ++i)
        station->cycle();
    EXPECT_TRUE(peer.readAvailable().empty());
}

TEST_F(IpSecondaryStationTest, TwoFramesInOneReadArriveInTwoCycles)
{
    auto station = makeStation();
    connect(*station);
    ASSERT_TRUE(peer.write(
        iptest::concat(iptest::frameOf(ByteSequence{0x01}), iptest::frameOf(ByteSequence{0x02}))));
    // Both frames come in one read, yet only one is delivered per cycle. The wait stops at one,
    // and the next cycle gives the second.
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.receivedCount() >= 1; }));
    EXPECT_EQ(router.receivedCount(), 1u);
    station->cycle();
    ASSERT_EQ(router.receivedCount(), 2u);
    EXPECT_EQ(router.received()[1].second, ByteSequence{0x02});
}

TEST_F(IpSecondaryStationTest, LargestMessageGoesAsOneWholeFrame)
{
    auto station = makeStation();
    connect(*station);
    const ByteSequence message(998, 0x5A);
    ASSERT_TRUE(station->send(message));
    // 998 bytes is the largest message, and its frame is exactly 1024 bytes.
    const ByteSequence frame = peer.readExactly(1024, [&] { station->cycle(); });
    EXPECT_EQ(frame, iptest::frameOf(message));

    ASSERT_TRUE(peer.write(iptest::frameOf(message)));
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.receivedCount() == 1; }));
    EXPECT_EQ(router.received()[0].second, message);
}

TEST_F(IpSecondaryStationTest, ThreeRefusalsReportNotConnectedThenRetryAReconnectTimeLater)
{
    auto station = makeStation();  // nothing listens on the endpoint
    ASSERT_TRUE(station->connect());
    // Nothing listens, so the station gives up, reports the endpoint as not connected once, and
    // waits in Idle.
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.connectedCount(false) == 1; }));
    EXPECT_EQ(station->getState(), IpSecondaryStation::Idle);

    // 2999 ms is one short of the 3000 ms reconnect time, so the station is still Idle and makes
    // no second report.
    ticks.fake.advance(2999);
    for (int i = 0; i < 5; ++i)
        station->cycle();
    EXPECT_EQ(station->getState(), IpSecondaryStation::Idle);
    EXPECT_EQ(router.connectedCount(false), 1u);

    // At 3000 ms the next cycle starts connecting again, and that attempt is refused too.
    ticks.fake.advance(1);
    station->cycle();
    EXPECT_EQ(station->getState(), IpSecondaryStation::Connecting);
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.connectedCount(false) == 2; }));
    EXPECT_EQ(router.connectedCount(true), 0u);
}

TEST_F(IpSecondaryStationTest, EndpointWithoutPortLeavesTheStationIdle)
{
    // Without a port the station never tries: it stays Idle even after 10 s, and the router hears
    // nothing.
    endpoint = "127.0.0.1";
    auto station = makeStation();
    ASSERT_TRUE(station->connect());
    for (int i = 0; i < 5; ++i)
        station->cycle();
    ticks.fake.advance(10000);
    for (int i = 0; i < 5; ++i)
        station->cycle();
    EXPECT_EQ(station->getState(), IpSecondaryStation::Idle);
    EXPECT_TRUE(router.connected().empty());
}

TEST_F(IpSecondaryStationTest, DeviceCloseDropsAndReconnectsAReconnectTimeLater)
{
    auto station = makeStation();
    connect(*station);
    peer.closeConnection();
    ASSERT_TRUE(cycleUntil(*station, [&] { return !station->isConnected(); }));
    EXPECT_TRUE(traced("TCP: TCP connection closed by server"));
    EXPECT_EQ(router.connected().back(), std::make_pair(endpoint, false));

    // After the device drops the link, the station waits the same 3000 ms before reconnecting; the
    // router then counts two connections.
    for (int i = 0; i < 5; ++i)
        station->cycle();
    EXPECT_EQ(station->getState(), IpSecondaryStation::Idle);
    ticks.fake.advance(3000);
    ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
    ASSERT_TRUE(cycleUntil(*station, [&] { return station->isConnected(); }));
    EXPECT_EQ(router.connectedCount(true), 2u);
}

TEST_F(IpSecondaryStationTest, CloseConnectionStaysIdleForceCloseReconnects)
{
    auto station = makeStation();
    connect(*station);
    // A close asked for by the caller stops reconnection: even 60 s later the station stays Idle
    // until connect is called.
    station->closeConnection();
    station->cycle();
    station->cycle();
    EXPECT_FALSE(station->isConnected());
    ticks.fake.advance(60000);
    for (int i = 0; i < 5; ++i)
        station->cycle();
    EXPECT_EQ(station->getState(), IpSecondaryStation::Idle);

    EXPECT_TRUE(station->connect());
    ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
    ASSERT_TRUE(cycleUntil(*station, [&] { return station->isConnected(); }));
    // Unlike closeConnection, forceClose lets the station reconnect after 3000 ms.
    station->forceClose();
    station->cycle();
    EXPECT_FALSE(station->isConnected());
    ticks.fake.advance(3000);
    ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
    ASSERT_TRUE(cycleUntil(*station, [&] { return station->isConnected(); }));
}

TEST_F(IpSecondaryStationTest, ConnectRightAfterADropConnectsAnewAtOnce)
{
    // A script's DISCONNECT then CONNECT: both calls land before the station's next cycle.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forceClose" : "closeConnection");
        auto station = makeStation();
        connect(*station);
        // A snapshot, so only this pass's reports are compared.
        const std::size_t before = router.connected().size();
        if (force)
            station->forceClose();
        else
            station->closeConnection();
        EXPECT_TRUE(station->connect());
        station->cycle();
        // The old link is really closed first: the peer sees the close before the new connection
        // arrives.
        EXPECT_TRUE(waitFor([&] { return peer.closedByPeer(); }));
        // No reconnect time passes: the connect itself brings the link back.
        ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
        ASSERT_TRUE(cycleUntil(*station, [&] { return station->isConnected(); }));
        using Reports = std::vector<std::pair<std::string, bool>>;
        const Reports reports = router.connected();
        const Reports expected{{endpoint, false}, {endpoint, true}};
        EXPECT_EQ(Reports(reports.begin() + static_cast<std::ptrdiff_t>(before), reports.end()),
                  expected);
        // Stops listening so that the next pass's connect helper can listen on the endpoint again.
        peer.closeListening();
    }
}

TEST_F(IpSecondaryStationTest, CloseRightAfterAConnectLeavesTheStationIdle)
{
    auto idle = makeStation();
    ASSERT_TRUE(peer.listenOn(endpoint));
    EXPECT_TRUE(idle->connect());
    // A close before the first cycle cancels the pending connect, so the station never connects.
    idle->closeConnection();
    for (int i = 0; i < 5; ++i)
        idle->cycle();
    EXPECT_EQ(idle->getState(), IpSecondaryStation::Idle);
    EXPECT_EQ(router.connectedCount(true), 0u);
    peer.closeListening();

    // While connected, the connect does nothing and the close then drops the link for good.
    auto connected = makeStation();
    connect(*connected);
    // Connect on a live link returns false. The close after it still stops reconnection even 60 s
    // on, so the router counts only one connection.
    EXPECT_FALSE(connected->connect());
    connected->closeConnection();
    connected->cycle();
    EXPECT_FALSE(connected->isConnected());
    ticks.fake.advance(60000);
    for (int i = 0; i < 5; ++i)
        connected->cycle();
    EXPECT_EQ(connected->getState(), IpSecondaryStation::Idle);
    EXPECT_EQ(router.connectedCount(true), 1u);
}

TEST_F(IpSecondaryStationTest, WrongProtocolIdentifierAtTheLccStationIsReportedAndLaterBytesKept)
{
    // Frame kind 1: this station expects and sends 0x8000 frames.
    auto station = makeStation(1);
    connect(*station);
    const ByteSequence wrong = iptest::frameOf(ByteSequence{0x11});  // 0x8001
    const ByteSequence right =
        iptest::frameOf(ByteSequence{0x12}, IpMessagePacketizer::ProtocolLcc);
    ASSERT_TRUE(peer.write(iptest::concat(wrong, right)));
    ASSERT_TRUE(cycleUntil(*station, [&] { return router.receivedCount() == 1; }));
    ASSERT_EQ(router.bad().size(), 1u);
    // Reason 7, with the whole wrong frame as its bytes. The frame right behind it is still
    // delivered, and the link stays up.
    EXPECT_EQ(router.bad()[0].reason, 7);
    EXPECT_EQ(router.bad()[0].bytes, wrong);
    EXPECT_EQ(router.received()[0].second, ByteSequence{0x12});
    EXPECT_TRUE(station->isConnected());

    // And its own frames carry 0x8000.
    ASSERT_TRUE(station->send(ByteSequence{0x13}));
    // 27 bytes: a one-byte message plus 26 framing bytes.
    EXPECT_EQ(peer.readExactly(27, [&] { station->cycle(); }),
              iptest::frameOf(ByteSequence{0x13}, IpMessagePacketizer::ProtocolLcc));
}

// One bad input and what the router should be told about it: the reason number and how many bytes
// the report carries.
struct BadStream {
    const char* name;
    ByteSequence bytes;
    std::int32_t reason;
    std::size_t reportedBytes;
};

TEST_F(IpSecondaryStationTest, BadFramesAreReportedAndTheStreamGoesOn)
{
    // Length 0x1E (30) with the delimiter at 10 instead of 30, as in the assembler's
    // delimiter-too-early case.
    ByteSequence early{0x00, 0x00, 0x00, 0x1E, 1, 2, 3, 4, 5, 6, 0x9B, 0x40, 0x64, 0x4F};
    ByteSequence noDelimiter{0x00, 0x00, 0x00, 0x10};
    // 1100 bytes with no delimiter; only the first 1024 are reported.
    noDelimiter.append(ByteSequence(1096, 0x00));
    ByteSequence md5 = iptest::frameOf(ByteSequence{0x11});
    // Byte 10 falls in the digest field (bytes 7 to 22), which must be zero.
    md5[10] = 0x01;
    const std::vector<BadStream> cases = {
        {"delimiter too early", early, 6, early.size()},
        {"no delimiter in 1100 bytes", noDelimiter, 6, 1024},
        {"digest not zero", md5, 4, md5.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh router, endpoint and peer for each case, so reports from an earlier case cannot
        // match.
        FakeIpRouter fresh;
        const std::string device = iptest::freeEndpoint(1);
        TestPeer peer;
        // Built with the default timings, unlike the stations from makeStation.
        auto station =
            std::make_unique<IpSecondaryStation>(device, 7, &fresh, services.services(), 0);
        ASSERT_TRUE(peer.listenOn(device));
        station->connect();
        ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
        ASSERT_TRUE(waitFor([&] {
            station->cycle();
            return station->isConnected();
        }));
        ASSERT_TRUE(peer.write(c.bytes));
        ASSERT_TRUE(waitFor([&] {
            station->cycle();
            return !fresh.bad().empty();
        }));
        EXPECT_EQ(fresh.bad()[0].reason, c.reason);
        EXPECT_EQ(fresh.bad()[0].bytes.size(), c.reportedBytes);
        // Bytes left over from the noise are dropped up to the next delimiter; the frame after
        // that arrives.
        ASSERT_TRUE(peer.write(iptest::concat(iptest::frameOf(ByteSequence{0x41}),
                                              iptest::frameOf(ByteSequence{0x42}))));
        ASSERT_TRUE(waitFor([&] {
            station->cycle();
            const auto received = fresh.received();
            return !received.empty() && received.back().second == ByteSequence{0x42};
        }));
        EXPECT_TRUE(station->isConnected());
    }
}

TEST_F(IpSecondaryStationTest, TenBytesThenSilenceGoUnframedAndTheLinkIsRebuilt)
{
    auto station = makeStation();
    connect(*station);
    const ByteSequence frame = iptest::frameOf(ByteSequence{0x11});
    // The first ten bytes of a frame, too few to complete it.
    const ByteSequence ten(frame.data(), 10);
    ASSERT_TRUE(peer.write(ten));
    // Loopback hands written bytes over at once; a few cycles read them.
    for (int i = 0; i < 20; ++i) {
        station->cycle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(router.receivedCount(), 0u);

    // After 3000 ms of silence, the partial bytes are handed on as a message just as they are. The
    // link is then dropped with a trace, and the peer sees the close.
    ticks.fake.advance(3000);
    station->cycle();
    ASSERT_EQ(router.receivedCount(), 1u);
    EXPECT_EQ(router.received()[0].second, ten);
    EXPECT_FALSE(station->isConnected());
    EXPECT_TRUE(traced(" insufficient Byte Received "));
    EXPECT_TRUE(waitFor([&] { return peer.closedByPeer(); }));

    // Reconnection follows another 3000 ms later.
    ticks.fake.advance(3000);
    ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
    ASSERT_TRUE(cycleUntil(*station, [&] { return station->isConnected(); }));
}

TEST_F(IpSecondaryStationTest, LocalAddressIsKeptOnlyWhenTheAdditionSucceeded)
{
    // A fake IP helper is in scope, so address additions go to it; it starts with no adapters.
    platform::ScopedFakeIpHelper helper;  // no adapters yet
    auto station = makeStation();
    std::string message;
    EXPECT_FALSE(station->addLocalAddress(0, "10.1.1.1", "255.255.255.0", "10.1.1.1", message));
    EXPECT_EQ(message, "ERROR --- Unable to add ip address to adaptor, The adapter does not exist");
    EXPECT_EQ(station->getLocalAddress(), "0.0.0.0");
    EXPECT_FALSE(station->removeLocalAddress());

    helper.fake.setAdapters(iptest::fakeAdapters(1));
    EXPECT_TRUE(station->addLocalAddress(0, "127.0.0.9:10001", "255.0.0.0", "127.0.0.9", message));
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(station->getLocalAddress(), "127.0.0.9");
    // The context from the addition is the one handed back on removal, and a second removal
    // returns false.
    const std::uint32_t context = station->getAdapterContext();
    EXPECT_NE(context, 0u);
    ASSERT_EQ(helper.fake.addCalls().size(), 1u);
    EXPECT_EQ(helper.fake.addCalls()[0].address, makeIpAddress(127, 0, 0, 9));
    EXPECT_TRUE(station->removeLocalAddress());
    EXPECT_FALSE(station->removeLocalAddress());
    EXPECT_EQ(helper.fake.deleteCalls(), std::vector<std::uint32_t>{context});

    // The bound station connects from its local address.
    connect(*station);
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    // Even after the address was removed, the station connects from 127.0.0.9.
    EXPECT_EQ(peer.connection().getPeerAddress(address, port), "127.0.0.9");
}

}  // namespace

// ---- The station's own thread on real time --------------------------------------------------

namespace {

// Long service and link times, so that only the work under test can end a wait early.
IpSecondaryStation::Timings waitingTimings()
{
    IpSecondaryStation::Timings timings;
    timings.serviceMs = 600000;
    timings.linkMs = 600000;
    return timings;
}

TEST(IpSecondaryStationThreadTest, WaitingThreadIsWokenByEachKindOfWork)
{
    OwnedServices services;
    FakeIpRouter router;
    const std::string endpoint = iptest::freeEndpoint(4);
    TestPeer peer;
    ASSERT_TRUE(peer.listenOn(endpoint));
    IpSecondaryStation station(endpoint, 7, &router, services.services(), 0, waitingTimings());
    // From here the station's own thread runs the cycles, so accepting and reading need no cycling
    // from the test.
    ASSERT_TRUE(station.startThread());

    // A request, then the socket's connect finishing.
    EXPECT_TRUE(station.connect());
    ASSERT_TRUE(peer.acceptOne());
    ASSERT_TRUE(waitFor([&] { return station.isConnected(); }));
    // A queued message.
    ASSERT_TRUE(station.send(ByteSequence{0x11}));
    const ByteSequence request = iptest::frameOf(ByteSequence{0x11});
    EXPECT_EQ(peer.readExactly(request.size()), request);
    // Bytes from the device.
    ASSERT_TRUE(peer.write(iptest::frameOf(ByteSequence{0x21, 0x01})));
    EXPECT_TRUE(waitFor([&] { return router.receivedCount() == 1; }));
    // A close followed at once by a connect, which wins.
    station.closeConnection();
    EXPECT_TRUE(station.connect());
    EXPECT_TRUE(waitFor([&] { return peer.closedByPeer(); }));
    ASSERT_TRUE(peer.acceptOne());
    EXPECT_TRUE(waitFor([&] { return station.isConnected(); }));
    // The stop.
    const auto stopping = std::chrono::steady_clock::now();
    // With 600 s timings, the stop has to wake the thread; finishing in under five seconds shows
    // that it did.
    EXPECT_TRUE(station.stopThread());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
}

TEST(IpSecondaryStationThreadTest, IdleConnectedStationStillServicesTheRouter)
{
    OwnedServices services;
    FakeIpRouter router;
    const std::string endpoint = iptest::freeEndpoint(5);
    TestPeer peer;
    ASSERT_TRUE(peer.listenOn(endpoint));
    IpSecondaryStation::Timings timings;
    // A 20 ms service time: the router must be serviced at least five more times while the link
    // carries no traffic.
    timings.serviceMs = 20;
    IpSecondaryStation station(endpoint, 7, &router, services.services(), 0, timings);
    ASSERT_TRUE(station.startThread());
    station.connect();
    ASSERT_TRUE(peer.acceptOne());
    ASSERT_TRUE(waitFor([&] { return station.isConnected(); }));
    const int before = router.serviceCount.load();
    EXPECT_TRUE(waitFor([&] { return router.serviceCount.load() >= before + 5; }));
    EXPECT_TRUE(station.stopThread());
}

}  // namespace
