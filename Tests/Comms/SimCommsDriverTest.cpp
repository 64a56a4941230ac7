// The simulated-station driver and the simulation poll driver on the fake tick source: frames
// to their stations, broadcasts to all, the actions, the no-poll timeouts, and the 60 ms tick.

#include "PolledStationFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimPollDriver.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Platform/Assert.h"
#include "Support/WaitFor.h"

using namespace polledtest;
using testsupport::waitFor;

namespace {

// Tests SimCommsDriver and SimPollDriver on the fake tick source. SimCommsDriver takes each frame
// from the line, services the router for it, and hands it to the simulated station at its address.
// Between frames it runs queued start and stop actions one per pass and watches a no-poll timeout
// for each address. SimPollDriver ticks the router's process from its own thread every 60 ms.
// Addresses 1 and 2 are active, and pass() feeds one frame and runs one service() pass. kPeer is
// the suffix carried by every simLink event.
const std::string kPeer = " 327.0.0.1:10001";

class SimCommsDriverTest : public PolledFixture {
protected:
    // lookup is declared before driver, so it is already built when the driver takes it.
    SimCommsDriverTest() : lookup(services.statistics()), driver(&adapter, lookup, router)
    {
        lookup.createStations(router);
        lookup.setSccDevice(&adapter);
        lookup.activate(1, SimSlaveLookup::kOutstationKind);
        lookup.activate(2, SimSlaveLookup::kOutstationKind);
        // With this set, each frame handed on first records a service event for its address.
        router.recordServiceCalls = true;
    }

    // Runs the pass that takes the queued actions, then forgets what it did.
    void startAll()
    {
        // startAllStations only queues an action; the service() pass is what carries it out.
        driver.startAllStations();
        driver.service();
        router.clear();
    }
    // The line brings one frame; one pass; what the stations sent.
    std::vector<std::string> pass(const std::string& frame)
    {
        adapter.onLine(frame);
        driver.service();
        return adapter.sent();
    }
    SimSecondaryStation& station(std::uint8_t address) { return *lookup.getStation(address); }

    SimSlaveLookup lookup;
    SimCommsDriver driver;
};

TEST_F(SimCommsDriverTest, StartAllMakesEveryActiveStationDisconnectedWithItsTimeoutRunning)
{
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Offline);
    startAll();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Disconnected);
    EXPECT_EQ(station(2).getState(), SimSecondaryStation::Disconnected);
    // Address 3 was never activated, so it has no timeout.
    EXPECT_TRUE(driver.isPollTimeoutRunning(1));
    EXPECT_FALSE(driver.isPollTimeoutRunning(3));
    // Starting the stations initialises the adapter exactly once.
    EXPECT_EQ(adapter.initialiseCount(), 1);
}

TEST_F(SimCommsDriverTest, AFrameGoesToTheStationOfItsAddressAfterTheRouterServicedIt)
{
    startAll();
    advance(600);
    EXPECT_EQ(pass("01 93"), std::vector<std::string>{"01 73"});
    EXPECT_EQ(router.events(), (std::vector<std::string>{"service 001", "simLink 001 up" + kPeer}));
    // Its timeout started again with the frame; the other's did not.
    advance(500);
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Connected);
    EXPECT_EQ(station(2).getState(), SimSecondaryStation::Disconnected);
}

TEST_F(SimCommsDriverTest, AConnectedAddressLeftUnpolledLosesItsLinkOnceAndIsRestartedBySnrm)
{
    startAll();
    pass("01 93");
    router.clear();
    advance(SimCommsDriver::kDefaultPollTimeoutMs);
    driver.service();
    // The second pass shows that the loss is reported only once.
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::LinkLost);
    EXPECT_EQ(router.events(), std::vector<std::string>{"simLink 001 down" + kPeer});
    EXPECT_FALSE(driver.isPollTimeoutRunning(1));
    // The timer is stopped after the loss, so 5000 ms more adds no event.
    advance(5000);
    driver.service();
    EXPECT_EQ(router.events().size(), 1u);
    router.clear();
    EXPECT_EQ(pass("01 93"), std::vector<std::string>{"01 73"});
    // A station whose link was lost reports restarted, where a first connection reports simLink
    // up.
    EXPECT_EQ(router.events(), (std::vector<std::string>{"service 001", "restarted 001"}));
    EXPECT_TRUE(driver.isPollTimeoutRunning(1));
}

TEST_F(SimCommsDriverTest, ABroadcastReachesEveryActiveStationAndRestartsNoTimeout)
{
    startAll();
    pass("01 93");
    pass("02 93");
    router.clear();
    advance(900);
    EXPECT_TRUE(pass("07 03 01 0C").empty());  // any address byte: a UI frame is a broadcast
    // The broadcast is logged before and after it is given to each active station, in address
    // order.
    EXPECT_EQ(router.events(), (std::vector<std::string>{
                                   "broadcastLogged", "receive 001 01 0C h3=0 last=0 err=0 bc=1",
                                   "receive 002 01 0C h3=0 last=0 err=0 bc=1", "broadcastLogged"}));
    // The broadcast did not restart the timeout, so 1000 ms after the SNRMs station 1 has lost its
    // link.
    advance(100);
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::LinkLost);
}

TEST_F(SimCommsDriverTest, AFrameForAnAddressNotSimulatedIsDroppedWithoutAnyReport)
{
    startAll();
    // Address 3 is not simulated, so neither a poll nor an SNRM gets an answer or a router event.
    EXPECT_TRUE(pass("03 11").empty());
    EXPECT_TRUE(pass("03 93").empty());
    EXPECT_TRUE(router.events().empty());
    EXPECT_FALSE(driver.isPollTimeoutRunning(3));
}

TEST_F(SimCommsDriverTest, ANewPollTimeoutChangesRunningTimeoutsWithoutRestartingThem)
{
    startAll();
    pass("01 93");
    advance(2000);
    // The new value applies from the old start. The SNRM plus 2000 + 999 ms leaves the station
    // connected; one more millisecond reaches 3000 and loses the link.
    driver.setPollTimeout(3000);
    EXPECT_EQ(driver.getPollTimeout(), 3000u);
    advance(999);
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Connected);
    advance(1);
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::LinkLost);
}

TEST_F(SimCommsDriverTest, ActionsTakeOnePassEachInTheOrderQueued)
{
    startAll();
    pass("01 93");
    router.clear();
    advance(700);
    driver.stopStation(1);
    driver.startStation(1);
    // The stop and the start are both queued, but one pass takes only the stop.
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Offline);
    EXPECT_FALSE(driver.isPollTimeoutRunning(1));
    EXPECT_EQ(router.events(), std::vector<std::string>{"simLink 001 down" + kPeer});
    // The next pass takes the start.
    driver.service();
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Disconnected);
    advance(999);
    driver.service();
    // The start left the timeout running; 999 ms are not enough for a Disconnected station to lose
    // anything.
    EXPECT_TRUE(driver.isPollTimeoutRunning(1));
    EXPECT_EQ(driver.getQueuedActions(), 0u);
}

TEST_F(SimCommsDriverTest, StationsAtAddressZeroAndTwoHundredFiftyFiveHaveNoPollTimeout)
{
    lookup.activate(0, SimSlaveLookup::kOutstationKind);
    lookup.activate(255, SimSlaveLookup::kOutstationKind);
    driver.startStation(0);
    driver.startStation(255);
    driver.service();
    // One pass for each of the two queued starts.
    driver.service();
    EXPECT_EQ(station(0).getState(), SimSecondaryStation::Disconnected);
    EXPECT_EQ(station(255).getState(), SimSecondaryStation::Disconnected);
    EXPECT_TRUE(pass("00 93").empty());  // address 0 makes an invalid frame
    // Address 255 is answered, but like address 0 it never gets a timer.
    EXPECT_EQ(pass("FF 93"), std::vector<std::string>{"FF 73"});
    EXPECT_FALSE(driver.isPollTimeoutRunning(0));
    EXPECT_FALSE(driver.isPollTimeoutRunning(255));
    driver.stopStation(0);
    driver.service();
    EXPECT_EQ(station(0).getState(), SimSecondaryStation::Offline);
}

TEST_F(SimCommsDriverTest, WithoutAnAdapterThePassDoesNothing)
{
    SimCommsDriver idle(nullptr, lookup, router);
    idle.startAllStations();
    // With no adapter, service() takes no action, so the start-all stays queued and station 1
    // stays Offline.
    idle.service();
    EXPECT_EQ(idle.getQueuedActions(), 1u);
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Offline);
}

TEST_F(SimCommsDriverTest, StoppingTheThreadTakesTheLastActionAndResetsTheRoutersTimeouts)
{
    // Time stands still: however long the test's thread is held back while the driver's thread
    // runs, no poll time-out passes, and the station is taken down by the last action alone.
    driver.setPollTimeout(100000);
    // Starting the thread resets the router's timeouts once; stopping it resets them again.
    driver.startAllStations();
    ASSERT_TRUE(driver.start());
    EXPECT_EQ(router.resetTimeoutsCount(), 1);
    adapter.onLine("01 93");
    // Wait until the thread has read the frame and the station has answered it.
    ASSERT_TRUE(waitFor([&] { return adapter.pendingLine() == 0 && !adapter.sent().empty(); }));
    driver.stopAllStations();
    // The stop-all queued just before is still taken before the thread ends.
    EXPECT_TRUE(driver.stop());
    EXPECT_EQ(station(1).getState(), SimSecondaryStation::Offline);
    EXPECT_EQ(station(2).getState(), SimSecondaryStation::Offline);
    EXPECT_EQ(router.resetTimeoutsCount(), 2);
    const auto events = router.events();
    // The one link-down event comes from the stop action alone.
    EXPECT_EQ(std::count(events.begin(), events.end(), "simLink 001 down" + kPeer), 1);
}

TEST_F(SimCommsDriverTest, TheAdapterIsReplacedOnlyWhileTheThreadIsStopped)
{
    int reports = 0;
    // The hook counts assertion reports; each of the two refused replacements raises one.
    const auto previous = platform::setAssertionHook([&](const std::string&) { ++reports; });
    ScriptedAdapter other(services);
    ASSERT_TRUE(driver.start());
    // Wait until the running thread holds the adapter.
    ASSERT_TRUE(waitFor([&] { return lookup.adapter().inUse(); }));
    EXPECT_FALSE(driver.setSccDevice(&other));
    EXPECT_FALSE(lookup.setSccDevice(&other));
    driver.stop();
    EXPECT_TRUE(driver.setSccDevice(&other));
    EXPECT_TRUE(lookup.setSccDevice(&other));
    // The previous hook is restored so later tests get the usual handling.
    platform::setAssertionHook(previous);
    EXPECT_EQ(reports, 2);
}

// ---- The simulation poll driver.

TEST_F(SimCommsDriverTest, ThePollDriverTicksTheRouterEverySixtyMilliseconds)
{
    SimPollDriver poll(router);
    // Before start, service() does not tick.
    poll.service();
    EXPECT_EQ(router.processCount(), 0);  // not started: no tick
    // The fake clock advances whenever the thread sleeps, so ticks come without real 60 ms waits.
    ticks.fake.setAdvanceOnSleep(true);
    const std::uint32_t startedAt = ticks.fake.nowMs();
    ASSERT_TRUE(poll.start());
    ASSERT_TRUE(waitFor([&] { return router.processCount() >= 5; }));
    EXPECT_TRUE(poll.stop());
    const std::uint32_t elapsed = ticks.fake.nowMs() - startedAt;
    const int count = router.processCount();
    // The tick count must be elapsed / 60 or one less; 330 ms elapsed, for example, allows 4 or 5
    // ticks.
    EXPECT_GE(count, static_cast<int>(elapsed / 60) - 1);
    EXPECT_LE(count, static_cast<int>(elapsed / 60));
}

TEST_F(SimCommsDriverTest, ThePollDriversFirstTickComesSixtyMillisecondsAfterItsStart)
{
    SimPollDriver poll(router);
    ASSERT_TRUE(poll.start());
    // One millisecond short of the first tick.
    advance(59);
    // Time stands still but for the test: the thread passes again and again meanwhile.
    for (int i = 0; i < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Many real passes of the thread still give no tick while fake time stands at 59 ms.
    EXPECT_EQ(router.processCount(), 0);
    advance(1);
    EXPECT_TRUE(waitFor([&] { return router.processCount() == 1; }));
    EXPECT_TRUE(poll.stop());
    // Stopping adds no tick beyond the one at 60 ms.
    EXPECT_EQ(router.processCount(), 1);
}

}  // namespace
