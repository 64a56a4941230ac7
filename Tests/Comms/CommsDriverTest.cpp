// The station lookup and the polling driver on the fake tick source: the poll list and its
// round robin, the router's tick between turns, the thread's start and stop, and the auto scan
// with its progress and abort.

#include "PolledStationFixture.h"

#include <algorithm>
#include <atomic>

#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Platform/Assert.h"
#include "Platform/WindowMessages.h"
#include "Support/RecordingQueue.h"
#include "Support/StationModelFakes.h"
#include "Support/WaitFor.h"

using namespace polledtest;
using testsupport::waitFor;

namespace {

// Answers SNRM with UA and every poll with RR acknowledging it, for the listed addresses.
bool answerEverything(const SDLCFrame& sent, SDLCFrame& reply)
{
    // The reply keeps the address of the frame sent. Any frame type other than SNRM and RR returns
    // false and gets no reply.
    std::uint8_t address = 0;
    sent.getAddress(address);
    switch (sent.getType()) {
    case FrameType::SNRM:
        reply = SDLCFrame(address, true, FrameType::UA, 0, 0);
        return true;
    case FrameType::RR:
        reply = SDLCFrame(address, true, FrameType::RR, 0, 0);
        return true;
    default:
        return false;
    }
}

// The transponder lists 3, 7 and 9, all pointing at one fake outstation. A load copies these
// addresses into the lookup's poll list.
class CommsDriverTest : public PolledFixture {
protected:
    CommsDriverTest() : lookup(services.statistics()), driver(lookup, router, ui.queue)
    {
        lookup.createStations(router);
        lookup.setSccDevice(&adapter);
        transponder.configured[3] = &outstation;
        transponder.configured[7] = &outstation;
        transponder.configured[9] = &outstation;
    }

    // The addresses of the frames sent since the last call, in order.
    std::vector<std::string> addressesSent()
    {
        std::vector<std::string> addresses;
        // Each sent frame is written as hex text, so its first two characters are the address
        // byte.
        for (const std::string& frame : adapter.sent())
            addresses.push_back(frame.substr(0, 2));
        return addresses;
    }

    // Members are built in declaration order, so ui exists before driver takes its queue, and
    // outstation exists before transponder stores its address.
    testsupport::RecordingQueue ui;
    SlaveLookup lookup;
    CommsDriver driver;
    testsupport::FakeOutstation outstation{ByteSequence()};
    testsupport::FakeTransponder transponder;
};

// A transponder load lists 3, 7 and 9 and sets the cursor on 3. An LCC load replaces the whole
// list, so 3 is gone afterwards; an empty LCC returns null and the cursor reads 0.
TEST_F(CommsDriverTest, ALoadListsTheConfiguredAddressesAndPutsTheCursorOnTheFirst)
{
    SecondaryStation* first = lookup.loadFromTransponder(transponder);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAddress(), 3);
    EXPECT_EQ(lookup.getCursor(), 3u);
    EXPECT_EQ(lookup.getPollCount(), 3u);
    EXPECT_EQ(lookup.getStation(3)->getKind(), SecondaryStation::KindOutstation);
    EXPECT_EQ(lookup.getStation(4), nullptr);

    testsupport::FakeLcc lcc;
    lcc.configured[5] = &transponder;
    EXPECT_EQ(lookup.loadFromLcc(lcc)->getAddress(), 5);
    EXPECT_EQ(lookup.getStation(3), nullptr);
    EXPECT_EQ(lookup.getStation(5)->getKind(), SecondaryStation::KindTransponder);

    EXPECT_EQ(lookup.loadFromLcc(testsupport::FakeLcc()), nullptr);
    EXPECT_EQ(lookup.getCursor(), 0u);
}

TEST_F(CommsDriverTest, ThreeSevenAndNineArePolledSevenNineThreeInTurn)
{
    lookup.loadFromTransponder(transponder);
    adapter.responder = answerEverything;
    // Twelve service calls send six frames and tick the router six times. The polls start at 7, so
    // 3, where the cursor started, comes last in each round.
    for (int step = 0; step < 12; ++step)
        driver.service();
    EXPECT_EQ(addressesSent(), (std::vector<std::string>{"07", "09", "03", "07", "09", "03"}));
    EXPECT_EQ(router.processCount(), 6);
}

// A second add of 3 and a second removal of 3 change nothing. A scan add creates station 4 with no
// kind set. Removing the last entry parks the cursor at kNoCursor, and nextStation then returns
// null.
TEST_F(CommsDriverTest, AddingTwiceCountsOnceAndEmptyingTheListParksTheCursor)
{
    lookup.addToPollList(3, true);
    lookup.addToPollList(3, true);
    lookup.addToPollListForScan(4);
    EXPECT_EQ(lookup.getPollCount(), 2u);
    EXPECT_EQ(lookup.getStation(4)->getKind(), SecondaryStation::KindNotSet);
    lookup.removeFromPollList(3);
    lookup.removeFromPollList(3);
    EXPECT_EQ(lookup.getPollCount(), 1u);
    lookup.removeFromPollList(4);
    EXPECT_EQ(lookup.getCursor(), SlaveLookup::kNoCursor);
    EXPECT_EQ(lookup.nextStation(), nullptr);
}

TEST_F(CommsDriverTest, WithAnEmptyListTheDriverOnlyTicksTheRouter)
{
    // With nothing listed, each service call still ticks the router once but sends nothing.
    for (int step = 0; step < 5; ++step)
        driver.service();
    EXPECT_EQ(router.processCount(), 5);
    EXPECT_TRUE(adapter.sent().empty());
}

TEST_F(CommsDriverTest, AScanListsOneToTwoHundredFiftyFourOnly)
{
    // The scan skips 0 and 255, which leaves 254 addresses with the cursor on 1.
    lookup.pollAllAddresses();
    EXPECT_EQ(lookup.getPollCount(), 254u);
    EXPECT_EQ(lookup.getStation(0), nullptr);
    EXPECT_EQ(lookup.getStation(255), nullptr);
    EXPECT_EQ(lookup.getCursor(), 1u);
}

TEST_F(CommsDriverTest, TheThreadTicksTheRouterBetweenTurnsAndResetsTimeoutsAtStartAndEnd)
{
    // Sleeps advance the fake clock, so the thread's timed waits finish without real delay.
    ticks.fake.setAdvanceOnSleep(true);
    lookup.loadFromTransponder(transponder);
    adapter.responder = answerEverything;
    // start resets the router's timeouts once, and stop resets them again. The "connected 007 up"
    // event is logged once however often 7 is polled after that.
    ASSERT_TRUE(driver.start());
    EXPECT_EQ(router.resetTimeoutsCount(), 1);
    ASSERT_TRUE(waitFor([&] {
        return lookup.isLinkUp(3) && lookup.isLinkUp(7) && lookup.isLinkUp(9) &&
               router.processCount() > 10;
    }));
    EXPECT_TRUE(driver.stop());
    EXPECT_EQ(router.resetTimeoutsCount(), 2);
    EXPECT_EQ(router.resetScriptedRepliesCount(), 1);
    const auto events = router.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "connected 007 up"), 1);
    // Stopped, it can be started again.
    EXPECT_TRUE(driver.start());
    EXPECT_TRUE(driver.stop());
}

TEST_F(CommsDriverTest, TheAdapterIsNotReplacedWhileTheThreadPolls)
{
    int reports = 0;
    // The hook counts assertion reports in place of the platform's default handling; the previous
    // hook is put back at the end.
    const auto previous = platform::setAssertionHook([&](const std::string&) { ++reports; });
    ScriptedAdapter other(services);
    ASSERT_TRUE(driver.start());
    ASSERT_TRUE(waitFor([&] { return lookup.shared().adapter.inUse(); }));
    // While the thread holds the adapter, replacing it is refused, the old adapter stays, and
    // exactly one assertion is reported. After stop the same call succeeds.
    EXPECT_FALSE(lookup.setSccDevice(&other));
    EXPECT_EQ(lookup.getSccDevice(), &adapter);
    driver.stop();
    EXPECT_TRUE(lookup.setSccDevice(&other));
    platform::setAssertionHook(previous);
    EXPECT_EQ(reports, 1);
}

// ---- Auto scan.

class AutoScanTest : public CommsDriverTest {
protected:
    // appQueue is a separate application-kind queue. A driver built on it runs that queue's
    // handler during a scan, which lets the abort test step in between steps.
    AutoScanTest() : appQueue(testsupport::RecordingQueue::Application)
    {
        ticks.fake.setAdvanceOnSleep(true);
        lookup.pollAllAddresses();
        // 10 and 20 answer with UA, 30 with DM, every other address stays silent.
        adapter.responder = [](const SDLCFrame& sent, SDLCFrame& reply) {
            std::uint8_t address = 0;
            sent.getAddress(address);
            if (address == 10 || address == 20)
                reply = SDLCFrame(address, true, FrameType::UA, 0, 0);
            else if (address == 30)
                reply = SDLCFrame(address, true, FrameType::DM, 0, 0);
            else
                return false;
            return true;
        };
    }

    // The progress values posted to the window's queue, as the window sees them.
    std::vector<std::intptr_t> progress()
    {
        std::vector<std::intptr_t> values;
        // drain empties the queue, so each call sees only the messages posted since the last one.
        // Every message must be a scan-progress post with wParam 0 and the value in lParam.
        for (const auto& message : ui.drain()) {
            EXPECT_EQ(message.id, WM_VESK_SCAN_PROGRESS);
            EXPECT_EQ(message.wParam, 0u);
            values.push_back(message.lParam);
        }
        return values;
    }

    testsupport::RecordingQueue appQueue;
};

TEST_F(AutoScanTest, EveryAddressGetsOneSnrmAndTheProgressRisesToOneHundred)
{
    // autoScan returns true when every address was tried: one SNRM each, 01 through FE. UA brings
    // 10 and 20 up; the DM from 30 and the silence from 40 leave them down.
    EXPECT_TRUE(driver.autoScan());
    const auto sent = adapter.sent();
    ASSERT_EQ(sent.size(), 254u);
    EXPECT_EQ(sent.front(), "01 93");
    EXPECT_EQ(sent.back(), "FE 93");
    EXPECT_TRUE(lookup.isLinkUp(10));
    EXPECT_TRUE(lookup.isLinkUp(20));
    EXPECT_FALSE(lookup.isLinkUp(30));
    EXPECT_FALSE(lookup.isLinkUp(40));

    const auto values = progress();
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 100);
    // One post per step: a silent address takes its reply time in 10 ms steps.
    EXPECT_GT(values.size(), 254u * (SecondaryStation::kReplyTimeoutMs / 10));
}

TEST_F(AutoScanTest, AnAbortFromTheWindowEndsTheScanBeforeTheNextStep)
{
    // The window's queue is the application's, which the scan serves between its steps.
    CommsDriver windowDriver(lookup, router, appQueue.queue);
    std::vector<std::intptr_t> seen;
    // The handler records each progress value and calls abortScan once the value reaches 50.
    // autoScan then returns false, and 50 is the last value seen because no further step runs.
    appQueue.queue.setHandler([&](const platform::UiMessage& message) {
        seen.push_back(message.lParam);
        if (message.lParam >= 50)
            windowDriver.abortScan();
        return 0;
    });
    EXPECT_FALSE(windowDriver.autoScan());
    EXPECT_TRUE(windowDriver.isScanAborted());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 50);
    EXPECT_FALSE(lookup.isLinkUp(200));
}

}  // namespace
