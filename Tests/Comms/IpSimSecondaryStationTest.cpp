/*
 * Exercises IpSimSecondaryStation as the listening end of an IP link, with a TestPeer acting as
 * the master over loopback. Most tests drive the station's cycle on the test thread under fake
 * ticks, while the thread tests let startThread run it in real time. A FakeIpRouter records what
 * the station reports: link records, received and bad frames, released delayed replies and
 * connection notices. A RecordingQueue catches the UI window messages. A station must be told to
 * listen with restartListening and reach Accept before a master can connect; thread tests call
 * startThread first and stopThread last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Comms/IpSimSecondaryStation.h"
#include "Comms/OwnedServices.h"
#include "IpStationTestSupport.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Support/RecordingQueue.h"
#include "Support/WaitFor.h"

using iptest::FakeIpRouter;
using iptest::TestPeer;
using testsupport::waitFor;

namespace {

// Collects every chunk the station hands to its processor, so a test can join the chunks and check
// that no byte was dropped or delivered twice.
class RecordingSink : public IpReceivedPacketSink {
public:
    void queueReceivedPacket(std::uint8_t address, const ByteSequence& bytes) override
    {
        // The lock guards packets and lastAddress, which the test reads under the same mutex while
        // the station may still be calling in.
        std::lock_guard<std::mutex> lock(mutex);
        packets.push_back(bytes);
        lastAddress = address;
    }
    std::mutex mutex;
    std::vector<ByteSequence> packets;
    // Overwritten on every call, so it holds only the address given with the latest chunk.
    std::uint8_t lastAddress = 0;
};

// A simulated station driven cycle by cycle on the test's thread, with a raw master on
// loopback and time on the fake tick source.
class IpSimSecondaryStationTest : public ::testing::Test {
protected:
    // The options point the UI queue at ui, so window messages from the station land in the
    // recording queue. The station gets address 9, which later checks expect in link records and
    // UI messages, and a listenRetryMs of zero.
    IpSimSecondaryStationTest()
    {
        OwnedServices::Options options;
        options.uiQueue = &ui.queue;
        owned = std::make_unique<OwnedServices>(options);
        IpSimSecondaryStation::Timings timings;
        timings.listenRetryMs = 0;
        station = std::make_unique<IpSimSecondaryStation>(endpoint, 9, &router, owned->services(),
                                                          timings);
    }

    // Runs one station cycle before each check of the outcome, so on the test thread the station
    // makes progress only inside the wait. Returns waitFor's result, which is false if the outcome
    // never held.
    bool cycleUntil(const std::function<bool()>& outcome)
    {
        return waitFor([&] {
            station->cycle();
            return outcome();
        });
    }
    // Cycles a fixed number of times with a 1 ms real sleep between cycles, giving loopback
    // traffic time to arrive while fake time stands still.
    void cycleFor(int cycles)
    {
        for (int i = 0; i < cycles; ++i) {
            station->cycle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The state must reach Accept before the master connects. A failed ASSERT here returns only
    // from this helper, so the calling test carries on after it.
    void connectMaster(TestPeer& master)
    {
        station->restartListening();
        ASSERT_TRUE(
            cycleUntil([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
        ASSERT_TRUE(master.connectTo(endpoint));
        ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
    }

    // Replaces the platform tick source for the fixture's lifetime; tests move time only through
    // ticks.fake.advance.
    platform::ScopedFakeTicks ticks;
    testsupport::RecordingQueue ui;
    std::unique_ptr<OwnedServices> owned;
    FakeIpRouter router;
    std::string endpoint = iptest::freeEndpoint(2);
    TestPeer master;
    // Declared last, so it is destroyed first, before the router, services, UI queue and fake
    // ticks it was given.
    std::unique_ptr<IpSimSecondaryStation> station;
};

// Without restartListening the station takes no master. Five cycles leave it Idle, a connect
// either fails or never becomes writable within 50 ms, and nothing reaches the router or the UI.
TEST_F(IpSimSecondaryStationTest, StationNeverToldToListenStaysIdle)
{
    for (int i = 0; i < 5; ++i)
        station->cycle();
    EXPECT_EQ(station->getState(), IpSimSecondaryStation::Idle);
    EXPECT_FALSE(
        master.connectTo(endpoint) &&
        waitFor([&] { return master.connection().isWritable(); }, std::chrono::milliseconds(50)));
    EXPECT_TRUE(router.connected().empty());
    EXPECT_TRUE(ui.drain().empty());
}

// One accepted master yields a single up link record for address 9, one connected report, the
// peer's loopback address, and exactly one connected UI message.
TEST_F(IpSimSecondaryStationTest, MasterConnectingIsReportedOnceWithItsAddress)
{
    connectMaster(master);
    const auto links = router.links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0].up);
    EXPECT_EQ(links[0].address, 9);
    EXPECT_EQ(router.connectedCount(true), 1u);
    EXPECT_EQ(station->getPeerAddress(), "127.0.0.1");
    EXPECT_EQ(ui.count(WM_VESK_IP_SIM_CONNECTED, 9), 1u);
}

// Two frames sent in one write: once any frame has reached the router, both must have, so one read
// is split into every complete frame it holds.
TEST_F(IpSimSecondaryStationTest, TwoFramesInOneReadAreDeliveredInOneCycle)
{
    connectMaster(master);
    ASSERT_TRUE(master.write(
        iptest::concat(iptest::frameOf(ByteSequence{0x01}), iptest::frameOf(ByteSequence{0x02}))));
    ASSERT_TRUE(cycleUntil([&] { return router.receivedCount() > 0; }));
    ASSERT_EQ(router.receivedCount(), 2u);
    EXPECT_EQ(router.received()[1].second, ByteSequence{0x02});
}

// The 2000 ms reply is queued first, yet the immediate one goes out first. Ten cycles with no time
// advance send nothing more and release nothing. Advancing exactly 2000 ms sends the delayed frame
// and reports it to the router as released.
TEST_F(IpSimSecondaryStationTest, DelayedReplyWaitsBehindAnImmediateOne)
{
    connectMaster(master);
    const ByteSequence delayed{0x20, 0x01, 0x02};
    const ByteSequence immediate{0x21, 0x05};
    ASSERT_TRUE(station->send(delayed, 1, 2000));
    ASSERT_TRUE(station->send(immediate, 1, 0));
    const ByteSequence first = iptest::frameOf(immediate);
    EXPECT_EQ(master.readExactly(first.size(), [&] { station->cycle(); }), first);
    cycleFor(10);
    EXPECT_TRUE(master.readAvailable().empty());
    EXPECT_TRUE(router.released().empty());

    ticks.fake.advance(2000);
    const ByteSequence second = iptest::frameOf(delayed);
    EXPECT_EQ(master.readExactly(second.size(), [&] { station->cycle(); }), second);
    EXPECT_EQ(router.released(), std::vector<ByteSequence>{delayed});
}

// drain and seen.clear drop the connect messages, so only transmit flashes are counted. The 1100
// bytes sent with 0 as the second argument arrive unframed in pieces of 512: 512 + 512 + 76, hence
// three flashes.
TEST_F(IpSimSecondaryStationTest, RawMessageGoesInPiecesOf512)
{
    connectMaster(master);
    ui.drain();
    ui.seen.clear();
    ByteSequence raw;
    for (int i = 0; i < 1100; ++i)
        raw.append(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(station->send(raw, 0, 0));
    EXPECT_EQ(master.readExactly(1100, [&] { station->cycle(); }), raw);
    EXPECT_EQ(ui.count(WM_VESK_TX_FLASH, 0), 3u);
}

// With no master connected, send refuses both the immediate and the delayed reply rather than
// queueing them.
TEST_F(IpSimSecondaryStationTest, SendWithoutClientIsRefused)
{
    EXPECT_FALSE(station->send(ByteSequence{0x11}, 1, 0));
    EXPECT_FALSE(station->send(ByteSequence{0x11}, 1, 500));
}

// The router reports the written bytes as one bad frame with reason 6. After 3001 ms of fake time
// and more cycles the master is still connected, so one bad frame followed by silence does not
// count as an unfinished frame.
TEST_F(IpSimSecondaryStationTest, OneBadFrameThenQuietKeepsTheMaster)
{
    connectMaster(master);
    ASSERT_TRUE(master.write(
        ByteSequence{0x00, 0x00, 0x00, 0x1E, 1, 2, 3, 4, 5, 6, 0x9B, 0x40, 0x64, 0x4F}));
    ASSERT_TRUE(cycleUntil([&] { return router.bad().size() == 1; }));
    EXPECT_EQ(router.bad()[0].reason, 6);
    ticks.fake.advance(3001);
    cycleFor(5);
    EXPECT_TRUE(station->isConnected());
    EXPECT_EQ(station->getState(), IpSimSecondaryStation::Connected);
}

// Only the first 10 bytes of a frame arrive. After 3000 ms of fake time, a single cycle hands
// those 10 bytes to the router as a received packet, drops the master and returns to Listen; the
// master then sees the close.
TEST_F(IpSimSecondaryStationTest, UnfinishedFrameAfterThePartialTimeDropsTheMaster)
{
    connectMaster(master);
    const ByteSequence frame = iptest::frameOf(ByteSequence{0x11});
    const ByteSequence ten(frame.data(), 10);
    ASSERT_TRUE(master.write(ten));
    cycleFor(10);
    ticks.fake.advance(3000);
    station->cycle();
    ASSERT_EQ(router.receivedCount(), 1u);
    EXPECT_EQ(router.received()[0].second, ten);
    EXPECT_EQ(station->getState(), IpSimSecondaryStation::Listen);
    ASSERT_TRUE(cycleUntil([&] { return master.closedByPeer(); }));
    EXPECT_FALSE(station->isConnected());
}

// A close from the master's side returns the station to Accept and reports not-connected to the
// router. It adds no link-down record, since links stays at one, and a second master can then
// connect.
TEST_F(IpSimSecondaryStationTest, MasterCloseListensAgainWithoutReportingTheLinkDown)
{
    connectMaster(master);
    master.closeConnection();
    ASSERT_TRUE(cycleUntil([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
    EXPECT_FALSE(station->isConnected());
    EXPECT_EQ(router.links().size(), 1u);
    EXPECT_EQ(router.connected().back().second, false);

    TestPeer again;
    ASSERT_TRUE(again.connectTo(endpoint));
    ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
}

// restartListening while connected closes the master, posts one disconnected UI message and
// listens again. disconnect instead leaves the station Idle after a single cycle, records the link
// down and closes the second master.
TEST_F(IpSimSecondaryStationTest, RestartListeningDropsTheMasterDisconnectGoesIdle)
{
    connectMaster(master);
    station->restartListening();
    ASSERT_TRUE(cycleUntil([&] { return master.closedByPeer(); }));
    EXPECT_EQ(ui.count(WM_VESK_IP_SIM_DISCONNECTED, 9), 1u);

    TestPeer again;
    ASSERT_TRUE(again.connectTo(endpoint));
    ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
    station->disconnect();
    station->cycle();
    EXPECT_EQ(station->getState(), IpSimSecondaryStation::Idle);
    EXPECT_FALSE(station->isConnected());
    const auto links = router.links();
    ASSERT_FALSE(links.empty());
    EXPECT_FALSE(links.back().up);
    EXPECT_TRUE(cycleUntil([&] { return again.closedByPeer(); }));
}

// At 359999 ms a received frame brings no second connected report. One more millisecond reaches
// 360000 ms, and the next cycle reports the connection again whatever the traffic.
TEST_F(IpSimSecondaryStationTest, IdleTimeReportsTheConnectionAgainWhateverTheTraffic)
{
    connectMaster(master);
    ticks.fake.advance(359999);
    ASSERT_TRUE(master.write(iptest::frameOf(ByteSequence{0x11})));
    ASSERT_TRUE(cycleUntil([&] { return router.receivedCount() == 1; }));
    EXPECT_EQ(router.connectedCount(true), 1u);
    ticks.fake.advance(1);
    station->cycle();
    EXPECT_EQ(router.connectedCount(true), 2u);
    EXPECT_TRUE(station->isConnected());
}

// The master writes the first 12 bytes of the frame and waits until the processor has one chunk,
// then writes the rest. Once the router holds the complete frame, the joined chunks must equal it
// exactly, tagged with address 9.
TEST_F(IpSimSecondaryStationTest, ProcessorGetsEachByteReadOnce)
{
    RecordingSink sink;
    station->setProcessor(&sink);
    connectMaster(master);
    const ByteSequence frame = iptest::frameOf(ByteSequence{0x11, 0x22});
    ASSERT_TRUE(master.write(ByteSequence(frame.data(), 12)));
    ASSERT_TRUE(cycleUntil([&] {
        std::lock_guard<std::mutex> lock(sink.mutex);
        return sink.packets.size() == 1;
    }));
    ASSERT_TRUE(master.write(ByteSequence(frame.data() + 12, frame.size() - 12)));
    ASSERT_TRUE(cycleUntil([&] { return router.receivedCount() == 1; }));
    std::lock_guard<std::mutex> lock(sink.mutex);
    ByteSequence joined;
    for (const auto& packet : sink.packets)
        joined.append(packet);
    EXPECT_EQ(joined, frame);
    EXPECT_EQ(sink.lastAddress, 9);
}

// Uses its own router and endpoint because the station runs on its own thread in real time. The
// one-byte payload is expected as a 27-byte frame. stopThread leaves a second, down link record,
// and calling stopThread again returns false.
TEST_F(IpSimSecondaryStationTest, StationThreadRunsTheCycleAndEndsWithTheLinkDown)
{
    IpSimSecondaryStation::Timings timings;
    timings.listenRetryMs = 1;
    FakeIpRouter threaded;
    threaded.onReceive = [&](const std::string&, const ByteSequence&) {};
    const std::string own = iptest::freeEndpoint(3);
    IpSimSecondaryStation running(own, 4, &threaded, owned->services(), timings);
    ASSERT_TRUE(running.startThread());
    running.restartListening();
    TestPeer peer;
    ASSERT_TRUE(waitFor([&] { return peer.connectTo(own); }));
    ASSERT_TRUE(waitFor([&] { return running.isConnected(); }));
    ASSERT_TRUE(running.send(ByteSequence{0x31}, 1, 0));
    EXPECT_EQ(peer.readExactly(27), iptest::frameOf(ByteSequence{0x31}));
    EXPECT_TRUE(running.stopThread());
    EXPECT_FALSE(running.isConnected());
    const auto links = threaded.links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_FALSE(links[1].up);
    EXPECT_FALSE(running.stopThread());
}

}  // namespace

namespace {

// With two fake adapters, adding the address under adapter 1 calls the IP helper once, on
// interface index 2, and holds one address until the station is destroyed. Adapter 5 does not
// exist, so the add fails with the helper's message and removeLocalAddress has nothing to remove.
TEST(IpSimSecondaryStationAddressTest, OwnAddressIsAddedAndRemovedWithTheStation)
{
    platform::ScopedFakeIpHelper helper;
    helper.fake.setAdapters(iptest::fakeAdapters(2));
    OwnedServices services;
    std::string message;
    {
        IpSimSecondaryStation station("10.2.0.7:10001", 7, nullptr, services);
        EXPECT_TRUE(station.addLocalAddress(1, "10.2.0.7:10001", "255.255.0.0", message));
        EXPECT_TRUE(message.empty());
        ASSERT_EQ(helper.fake.addCalls().size(), 1u);
        EXPECT_EQ(helper.fake.addCalls()[0].interfaceIndex, 2u);
        EXPECT_EQ(helper.fake.heldCount(), 1u);
    }
    EXPECT_EQ(helper.fake.heldCount(), 0u);  // the station took its address with it

    IpSimSecondaryStation refused("10.2.0.8:10001", 8, nullptr, services);
    EXPECT_FALSE(refused.addLocalAddress(5, "10.2.0.8", "255.255.0.0", message));
    EXPECT_EQ(message, "ERROR --- Unable to add ip address to adaptor, The adapter does not exist");
    EXPECT_FALSE(refused.removeLocalAddress());
}

}  // namespace

// ---- The station's own thread on real time --------------------------------------------------

namespace {

// Each phase needs the waiting thread to wake on one kind of work: the listen request, an accepted
// master, incoming bytes, an immediate reply, and a delayed reply whose 30 ms runs out mid-wait.
// stopThread must then return within 5 s.
TEST(IpSimSecondaryStationThreadTest, WaitingThreadIsWokenByEachKindOfWork)
{
    // A service time that never comes: only the work under test can end a wait.
    IpSimSecondaryStation::Timings timings;
    timings.listenRetryMs = 1;
    timings.serviceMs = 600000;
    OwnedServices services;
    FakeIpRouter router;
    const std::string endpoint = iptest::freeEndpoint(6);
    IpSimSecondaryStation station(endpoint, 4, &router, services.services(), timings);
    ASSERT_TRUE(station.startThread());

    // A request, then a master on the listening socket.
    station.restartListening();
    TestPeer master;
    ASSERT_TRUE(waitFor([&] { return station.getState() == IpSimSecondaryStation::Accept; }));
    ASSERT_TRUE(master.connectTo(endpoint));
    ASSERT_TRUE(waitFor([&] { return station.isConnected(); }));
    // Bytes from the master.
    ASSERT_TRUE(master.write(iptest::frameOf(ByteSequence{0x11})));
    EXPECT_TRUE(waitFor([&] { return router.receivedCount() == 1; }));
    // A reply queued now, then one whose delay runs out while the thread waits.
    const ByteSequence delayed{0x20, 0x01, 0x02};
    ASSERT_TRUE(station.send(delayed, 1, 30));
    ASSERT_TRUE(station.send(ByteSequence{0x21}, 1, 0));
    const ByteSequence expected =
        iptest::concat(iptest::frameOf(ByteSequence{0x21}), iptest::frameOf(delayed));
    // The immediate frame is read first and the delayed one after it, with no send in between, so
    // the thread had to wake when the 30 ms expired.
    EXPECT_EQ(master.readExactly(expected.size()), expected);
    EXPECT_EQ(router.released(), std::vector<ByteSequence>{delayed});
    // The stop.
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(station.stopThread());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
}

// With a 20 ms service time and no traffic, a connected station must keep calling into the router;
// both processCount and serviceCount must rise by at least five.
TEST(IpSimSecondaryStationThreadTest, IdleConnectedStationKeepsTheRouterTurning)
{
    IpSimSecondaryStation::Timings timings;
    timings.listenRetryMs = 1;
    timings.serviceMs = 20;
    OwnedServices services;
    FakeIpRouter router;
    const std::string endpoint = iptest::freeEndpoint(7);
    IpSimSecondaryStation station(endpoint, 4, &router, services.services(), timings);
    ASSERT_TRUE(station.startThread());
    station.restartListening();
    TestPeer master;
    ASSERT_TRUE(waitFor([&] { return master.connectTo(endpoint); }));
    ASSERT_TRUE(waitFor([&] { return station.isConnected(); }));
    const int processed = router.processCount.load();
    const int serviced = router.serviceCount.load();
    EXPECT_TRUE(waitFor([&] {
        return router.processCount.load() >= processed + 5 &&
               router.serviceCount.load() >= serviced + 5;
    }));
    EXPECT_TRUE(station.stopThread());
}

}  // namespace
