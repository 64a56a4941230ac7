/*
 * Tests the script port adapters that give script drivers access to the program's stations.
 * PollingStationsAdapter and SimulatedStationsAdapter run over a loopback serial pair, and
 * IpStationsAdapter runs over client and server IP lookups. The serial tests share a fixture that
 * wires both ends of one line. The driver tests step a master and a slave driver with faked ticks
 * and microseconds until a link comes up or a timer fires, then count the frames each end
 * transmitted. The IP tests use real loopback sockets with a TestPeer, and they wait with waitFor
 * because station threads act on their own time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "../Comms/IpStationTestSupport.h"
#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/CommsStatistics.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpSlaveLookup.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Platform/Clock.h"
#include "Script/IpInstationDriver.h"
#include "Script/IpOutstationDriver.h"
#include "Script/MasterDriver.h"
#include "Script/ScriptPortAdapters.h"
#include "Script/SlaveDriver.h"
#include "ScriptDriverSupport.h"
#include "Support/FakeSerialRouter.h"
#include "Support/WaitFor.h"

using testsupport::FakeSerialRouter;

namespace {

// Counts the frames of one type in a captured transmit list, for example how many SNRMs the master
// sent or how many UAs the simulated side answered with.
std::size_t countOfType(const std::vector<SDLCFrame>& frames, FrameType type)
{
    // count_if returns a signed difference type, so the cast lets the result compare with unsigned
    // expectations such as 3u.
    return static_cast<std::size_t>(std::count_if(
        frames.begin(), frames.end(), [type](const SDLCFrame& f) { return f.getType() == type; }));
}

// Both sides of one serial line: the program's polled stations on the first end, the simulated
// stations on the second, each reached through its script port adapter.
class SerialAdaptersTest : public ::testing::Test {
protected:
    // Each lookup creates its stations with its own router before it is given its end of the line:
    // the polled lookup gets the first end and the simulated lookup the second.
    SerialAdaptersTest()
    {
        services.eventLog().setFileLoggingSuspended(true);
        // Both ends get a receive wait of zero, because the tests move time by hand rather than
        // waiting on a real clock.
        line.first().setReceiveWaitMs(0);
        line.second().setReceiveWaitMs(0);
        lookup.createStations(masterRouter);
        lookup.setSccDevice(&line.first());
        simLookup.createStations(simRouter);
        simLookup.setSccDevice(&line.second());
    }
    // The destructor body runs before any member is destroyed, so both lookups drop their device
    // pointers while the line still exists.
    ~SerialAdaptersTest() override
    {
        lookup.setSccDevice(nullptr);
        simLookup.setSccDevice(nullptr);
    }

    // The fake clocks are declared first, so they are destroyed last. Tests advance them together:
    // 20 ticks and 20000 microseconds each pass.
    platform::ScopedFakeTicks ticks;
    platform::ScopedFakeMicroseconds micros;
    OwnedServices services;
    LoopbackSccDevicePair line{services};
    FakeSerialRouter masterRouter;
    FakeSerialRouter simRouter;
    // Both lookups record into the same statistics object owned by services.
    SlaveLookup lookup{services.statistics()};
    SimSlaveLookup simLookup{services.statistics()};
    // The adapters take the lookups by reference, so they are declared after them.
    PollingStationsAdapter polling{lookup};
    SimulatedStationsAdapter simulated{simLookup};
};

}  // namespace

TEST_F(SerialAdaptersTest, ThePollingPortWorksThePollListOfTheLookup)
{
    polling.addToPollList(9, true);
    polling.addToPollList(4, false);
    EXPECT_TRUE(polling.isPolled(9));
    EXPECT_FALSE(polling.isPolled(5));
    EXPECT_EQ(polling.getPollCount(), 2u);
    std::vector<std::uint8_t> order;
    std::uint8_t address = 0;
    // At most three steps are taken, giving 4, 9, 4. Station 4 comes first although 9 was added
    // first, and the third step wraps back to the start of the list.
    for (int i = 0; i < 3 && polling.nextStation(address); ++i)
        order.push_back(address);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{4, 9, 4}));
    polling.removeFromPollList(4);
    EXPECT_FALSE(polling.isPolled(4));
    polling.clearPollList();
    // With the poll list cleared, nextStation reports no station.
    EXPECT_FALSE(polling.nextStation(address));
    // An address not polled has no station: nothing happens, nothing is received.
    SDLCFrame frame;
    EXPECT_FALSE(polling.pollOnce(9, nullptr));
    EXPECT_FALSE(polling.receiveFrame(9, frame));
    EXPECT_FALSE(polling.replyTimedOut(9));
    polling.noteSentFrame(9, SDLCFrame(ByteSequence{0x09, 0x93}, false));
    // Nothing was transmitted at all, so neither pollOnce nor noteSentFrame sent anything for the
    // unpolled address.
    EXPECT_TRUE(line.first().transmittedFrames().empty());
}

TEST_F(SerialAdaptersTest, ABroadcastFrameGoesOutThroughTheSharedAdapter)
{
    // Address 255 goes out through the shared adapter; the check is that the bytes reach the first
    // end exactly as given.
    polling.transmitFrame(255, SDLCFrame(ByteSequence{0xFF, 0x03, 0x01, 0x02}, false));
    const auto sent = line.first().transmittedFrames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bytesToHex(sent[0].getBytes(false)), "FF 03 01 02");
}

TEST_F(SerialAdaptersTest, TheSimulatedPortReachesOnlyActiveStations)
{
    EXPECT_FALSE(simulated.isActive(5));
    // The first queue request is dropped, which is why only one raw response is counted after
    // activation.
    simulated.queueRawResponse(5, ByteSequence{0x05, 0x73});  // inactive: nothing
    // Both activate and activateStation are called; after that the station is of transponder kind
    // and in the Disconnected state.
    simulated.activate(5, 1);
    simulated.activateStation(5);
    ASSERT_TRUE(simulated.isActive(5));
    EXPECT_TRUE(simLookup.getStation(5)->isTransponderKind());
    EXPECT_EQ(simLookup.getStation(5)->getState(), SimSecondaryStation::Disconnected);
    simulated.queueRawResponse(5, ByteSequence{0x05, 0x73});
    simulated.queueInfoResponse(5, ByteSequence{0x01});
    EXPECT_EQ(simLookup.getStation(5)->getQueuedRawResponses(), 1u);
    EXPECT_EQ(simLookup.getStation(5)->getQueuedInfoResponses(), 1u);
    // The queued raw bytes answer the command on the second end and are the first frame sent
    // there.
    EXPECT_TRUE(simulated.sendQueuedResponse(5, SDLCFrame(ByteSequence{0x05, 0x93}, false)));
    EXPECT_EQ(bytesToHex(line.second().transmittedFrames().at(0).getBytes(false)), "05 73");
    // The reset sets the station Offline and leaves no info response queued.
    simulated.resetStation(5);
    EXPECT_EQ(simLookup.getStation(5)->getState(), SimSecondaryStation::Offline);
    EXPECT_EQ(simLookup.getStation(5)->getQueuedInfoResponses(), 0u);
    simulated.deactivate(5);
    EXPECT_FALSE(simulated.isActive(5));
}

// The program as master polls its own simulated station over the line: with RETRY 3 the station
// answers every third frame, so the master sends its SNRM three times, retrying twice.
TEST_F(SerialAdaptersTest, AMasterDriverRetriesTwiceAgainstASlaveAnsweringEveryThirdFrame)
{
    // The two drivers share one call log and one router, and each has its own host.
    DriverCallLog log;
    FakeDriverHost masterHost(log);
    FakeDriverHost slaveHost(log);
    FakeDriverRouter router(log);
    MasterDriver master(masterHost, router, polling);
    // The slave reads the line its stations answer on, as in the program.
    SlaveDriver slave(slaveHost, router, simulated);

    // Scheduled actions take effect only when runScheduledActions runs. The master adds outstation
    // 5; the slave adds it and sets RETRY 3 for it.
    master.reset();
    master.scheduleAddOutstation(5);
    master.runScheduledActions();
    slave.reset();
    slave.scheduleAddOutstation(5);
    slave.queueRetry(5, 3);
    slave.runScheduledActions();

    // Each pass polls both drivers, then moves fake time by 20 ms. The 200 passes bound the wait
    // to 4 s of fake time.
    for (int pass = 0; pass < 200 && !lookup.isLinkUp(5); ++pass) {
        master.poll();
        slave.poll();
        ticks.fake.advance(20);
        micros.fake.advance(20000);
    }
    ASSERT_TRUE(lookup.isLinkUp(5));
    const auto commands = line.first().transmittedFrames();
    // Three SNRMs went out: the first two were unanswered, and the third drew the single UA.
    EXPECT_EQ(countOfType(commands, FrameType::SNRM), 3u);
    const auto answers = line.second().transmittedFrames();
    EXPECT_EQ(countOfType(answers, FrameType::UA), 1u);
}

// A hand-built SNRM that times out leaves nothing outstanding: when polling resumes, the
// station's turn ends on its own reply timer and the other stations are polled.
TEST_F(SerialAdaptersTest, ScriptPollingAfterATimedOutSnrmMovesOnToTheOtherStations)
{
    // Only a master exists here, and nothing polls the second end, so nothing ever answers.
    DriverCallLog log;
    FakeDriverHost masterHost(log);
    FakeDriverRouter router(log);
    MasterDriver master(masterHost, router, polling);
    master.reset();
    master.scheduleAddOutstation(5);
    master.scheduleAddOutstation(6);
    // Polling is suspended before the actions run, so the poll state is Off and only the
    // hand-queued frame goes out.
    master.scheduleSuspendPolling();
    master.runScheduledActions();
    ASSERT_EQ(master.getPollState(), MasterDriver::Off);

    // Nothing answers on the line.
    master.queueOutgoingFrame(5, ByteSequence{0x05, 0x93});
    auto pass = [&] {
        master.poll();
        ticks.fake.advance(20);
        micros.fake.advance(20000);
    };
    // Passes run until the host log records a checkFrameTimeout call, up to 100 passes or 2 s of
    // fake time.
    for (int i = 0; i < 100 && log.count("checkFrameTimeout") == 0; ++i)
        pass();
    ASSERT_TRUE(log.count("checkFrameTimeout") > 0);
    EXPECT_EQ(lookup.getStation(5)->getOutstanding(), SecondaryStation::OutstandingNone);

    master.scheduleResumePolling();
    // 1000 passes of 20 ms each make the 20 s.
    for (int i = 0; i < 1000; ++i)  // 20 s
        pass();
    EXPECT_EQ(master.getPollState(), MasterDriver::Polling);
    std::size_t toFive = 0;
    std::size_t toSix = 0;
    // SNRMs are tallied by address. Any address other than 5 counts toward toSix.
    for (const SDLCFrame& frame : line.first().transmittedFrames()) {
        std::uint8_t address = 0;
        frame.getAddress(address);
        (address == 5 ? toFive : toSix) += frame.getType() == FrameType::SNRM ? 1 : 0;
    }
    // One SNRM a turn, each ending on its reply timer: some 45 turns in 20 s, half on each.
    EXPECT_GE(toSix, 10u);
    EXPECT_GE(toFive, 10u);
    // The two counts may differ by at most one, since turns alternate between the two stations.
    EXPECT_LE(toFive > toSix ? toFive - toSix : toSix - toFive, 1u);
}

// ---- IP stations ----

TEST(IpStationsAdapterTest, WithoutLookupsEveryOperationDoesNothing)
{
    // With every pointer null, the add calls report false and the others return without effect.
    // The test checks only that each call returns.
    IpStationsAdapter stations(nullptr, nullptr, nullptr, nullptr);
    std::string message;
    EXPECT_FALSE(stations.addInstationStation(5, "127.0.0.5:30000", false));
    EXPECT_FALSE(stations.hasInstationStation("127.0.0.5:30000"));
    EXPECT_FALSE(stations.addOutstationStation(5, "127.0.0.5:30000"));
    EXPECT_FALSE(stations.addOutstationLocalAddress("127.0.0.5:30000", 0, "127.0.0.5", "255.0.0.0",
                                                    message));
    EXPECT_FALSE(stations.setPacketSink("127.0.0.5:30000", nullptr));
    stations.connectInstation("127.0.0.5:30000");
    stations.startInstation("127.0.0.5:30000");
    stations.removeInstationStation("127.0.0.5:30000");
    stations.closeAllInstations();
    stations.stopAllInstations();
    stations.deleteAllInstations();
    stations.startOutstation("127.0.0.5:30000");
    stations.removeOutstationStation("127.0.0.5:30000");
    stations.disconnectAllOutstations();
    stations.removeLccIpAddress();
}

TEST(IpStationsAdapterTest, ClientStationsAreAddedOnceAndRemovedWithTheirThread)
{
    OwnedServices services;
    services.eventLog().setFileLoggingSuspended(true);
    IpSlaveLookup clients(services);
    // Only the client lookup is given, so just the instation operations have anything to act on.
    IpStationsAdapter stations(&clients, nullptr, nullptr, nullptr);
    const std::string endpoint = "127.0.0.5:1";
    stations.connectInstation(endpoint);  // never added: nothing
    EXPECT_TRUE(stations.addInstationStation(5, endpoint, false));
    // The second add is refused even with a different flag. The first add's false flag leaves
    // frame kind 0.
    EXPECT_FALSE(stations.addInstationStation(5, endpoint, true)) << "one station per endpoint";
    EXPECT_EQ(clients.find(endpoint)->getFrameKind(), 0);
    stations.startInstation(endpoint);
    stations.startInstation(endpoint);  // its thread runs already: no change
    EXPECT_TRUE(clients.find(endpoint)->isActive());
    // The station has started but is not connected, since nothing in this test listens at this
    // endpoint.
    EXPECT_FALSE(stations.isInstationConnected(endpoint));
    // Removal takes the station out of the lookup, leaving it empty.
    stations.removeInstationStation(endpoint);
    EXPECT_FALSE(stations.hasInstationStation(endpoint));
    EXPECT_EQ(clients.size(), 0u);
}

namespace {

// A packet sink whose mutex guards both fields, because queueReceivedPacket may be called from a
// thread other than the one reading bytes().
class RecordingPacketSink : public IpReceivedPacketSink {
public:
    void queueReceivedPacket(std::uint8_t address, const ByteSequence& bytes) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_address = address;
        // Bytes are appended, so data arriving in several packets collects into one sequence.
        m_bytes.append(bytes);
    }
    ByteSequence bytes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock.
        return m_bytes;
    }

private:
    mutable std::mutex m_mutex;
    std::uint8_t m_address = 0;
    ByteSequence m_bytes;
};

}  // namespace

// OUTSTATION on a loopback address: the script's POLL ADD starts the simulated station and it
// listens, an instation connects and its bytes reach the packet sink, POLL SUSPEND drops the
// connection and POLL REMOVE takes every station down.
TEST(IpOutstationDriverLinkTest, ASimulatedOutstationListensServesAndIsTakenDown)
{
    OwnedServices services;
    services.eventLog().setFileLoggingSuspended(true);
    iptest::FakeIpRouter ipRouter;
    IpSimSlaveLookup::Timings timings;
    // The listen retry and pause timings are set to zero so the test does not wait on them.
    timings.station.listenRetryMs = 0;
    timings.pauseMs = 0;
    IpSimSlaveLookup lookup(services, timings);
    // Only the simulated server-side lookup and the fake IP router are given.
    IpStationsAdapter stations(nullptr, &lookup, &ipRouter, nullptr);
    DriverCallLog log;
    FakeDriverHost host(log);
    FakeDriverRouter router(log);
    IpOutstationDriver driver(host, router, stations);
    RecordingPacketSink sink;

    const std::string endpoint = iptest::freeEndpoint(9);
    // The station is added and its sink set before the driver's POLL ADD runs on the next poll.
    ASSERT_TRUE(stations.addOutstationStation(9, endpoint));
    ASSERT_TRUE(stations.setPacketSink(endpoint, &sink));
    driver.reset();
    driver.scheduleAddIpInstation(9, endpoint, 0);
    driver.poll();
    ASSERT_TRUE(lookup.find(endpoint)->isActive());

    iptest::TestPeer instation;
    // Each attempt drops any earlier connection, reconnects, then waits up to 200 ms for the
    // station to report it. The outer waitFor repeats while the listener may not be up yet.
    ASSERT_TRUE(testsupport::waitFor([&] {
        instation.closeConnection();
        return instation.connectTo(endpoint) &&
               testsupport::waitFor([&] { return stations.isOutstationConnected(endpoint); },
                                    std::chrono::milliseconds(200));
    }));
    ASSERT_TRUE(instation.write(ByteSequence{0x80, 0x01, 0x00, 0x02, 0x21, 0x00}));
    // The wait is for exactly six bytes, since the write may arrive as more than one packet.
    EXPECT_TRUE(testsupport::waitFor([&] { return sink.bytes().size() == 6; }));
    EXPECT_EQ(bytesToHex(sink.bytes()), "80 01 00 02 21 00");

    driver.scheduleSuspendPolling();
    driver.poll();
    EXPECT_TRUE(testsupport::waitFor([&] { return instation.closedByPeer(); }));
    // The suspend closes the link from the station's side: the peer sees it closed, then the
    // station stops reporting a connection.
    EXPECT_TRUE(testsupport::waitFor([&] { return !stations.isOutstationConnected(endpoint); }));

    driver.scheduleRemoveAll();
    driver.poll();
    // The lookup is empty as soon as poll returns, with no wait needed.
    EXPECT_EQ(lookup.size(), 0u);
}

// INSTATION on a loopback address: POLL ADD creates and starts the client station, CONNECT
// reaches a listening outstation, DISCONNECT closes the link and POLL REMOVE takes the station
// out of the lookup.
TEST(IpInstationDriverLinkTest, AClientStationIsAddedConnectedClosedAndRemoved)
{
    OwnedServices services;
    services.eventLog().setFileLoggingSuspended(true);
    iptest::FakeIpRouter ipRouter;
    IpSlaveLookup::Timings timings;
    // The idle close sleep is set to zero so closing the link does not hold the test up.
    timings.station.idleCloseSleepMs = 0;
    IpSlaveLookup lookup(services, timings);
    IpStationsAdapter stations(&lookup, nullptr, &ipRouter, nullptr);
    DriverCallLog log;
    FakeDriverHost host(log);
    FakeDriverRouter router(log);
    IpInstationDriver driver(host, router, stations);

    const std::string endpoint = iptest::freeEndpoint(6);
    iptest::TestPeer outstation;
    // The peer listens before any station exists, so the later CONNECT finds a listener.
    ASSERT_TRUE(outstation.listenOn(endpoint));
    driver.reset();
    driver.scheduleConnect(6, endpoint);  // no station yet: nothing
    driver.scheduleAddIpOutstation(6, endpoint);
    // A second add for the same address and endpoint still leaves one station in the lookup.
    driver.scheduleAddIpOutstation(6, endpoint);
    driver.poll();
    ASSERT_EQ(lookup.size(), 1u);
    ASSERT_TRUE(lookup.find(endpoint)->isActive());
    EXPECT_FALSE(stations.isInstationConnected(endpoint));

    driver.scheduleConnect(6, endpoint);
    driver.poll();
    // acceptOne takes the station's connection; the station's own connected flag is then waited
    // for separately.
    EXPECT_TRUE(outstation.acceptOne());
    EXPECT_TRUE(testsupport::waitFor([&] { return stations.isInstationConnected(endpoint); }));

    // The station's own thread closes the link.
    driver.scheduleDisconnect(6, endpoint);
    driver.poll();
    EXPECT_TRUE(testsupport::waitFor([&] { return !stations.isInstationConnected(endpoint); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return outstation.closedByPeer(); }));

    // The handle is taken before removal so the station can still be checked after it leaves the
    // lookup.
    const auto station = lookup.find(endpoint);
    driver.scheduleRemoveIpStation(6, endpoint);
    driver.poll();
    EXPECT_EQ(lookup.size(), 0u);
    EXPECT_FALSE(station->isActive()) << "its thread ended before it left the lookup";
}
