/*
 * Tests the script comms drivers: the shared ScriptCommsDriver behaviour through NullDriver,
 * MasterDriver's polling, SlaveDriver's answering, and the IP instation and outstation drivers.
 * Each is tested against fakes that log what it asks of the processor, the router and the
 * stations. DriverTestBase fakes both the microsecond clock and the tick count: a test moves time
 * with advanceMs, and a driver's sleeps advance the ticks instead of blocking, so throttling, poll
 * delays and pauses are checked to the millisecond. Most tests schedule actions, then call
 * runScheduledActions or poll and compare the fakes' recorded calls. The thread tests start the
 * driver's own thread and wait on its steps and isActive.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/OwnedServices.h"
#include "FakeStationPorts.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Script/IpInstationDriver.h"
#include "Script/IpOutstationDriver.h"
#include "Script/MasterDriver.h"
#include "Script/NullDriver.h"
#include "Script/SlaveDriver.h"
#include "ScriptDriverSupport.h"
#include "Support/WaitFor.h"

using Strings = std::vector<std::string>;

namespace {

SDLCFrame frameOf(std::initializer_list<std::uint8_t> bytes)
{
    // Builds a frame from raw bytes, so a test can inject or compare exact octets.
    return SDLCFrame(ByteSequence(bytes), false);
}

CheckSequence oneUnitCheck()
{
    // A check sequence of one unit, so a completed check appears in the log with a sequence size
    // of 1.
    CheckSequence sequence;
    sequence.addUnit(0x21, 0xFF, "21h");
    return sequence;
}

// Time stands still unless a test moves it; a driver's 1 ms sleeps move the tick count instead
// of sleeping.
class DriverTestBase : public ::testing::Test {
protected:
    // A driver's 1 ms sleep moves the tick count at once, so a driver loop never blocks the test.
    DriverTestBase() { ticks.fake.setAdvanceOnSleep(true); }

    // Work time is measured on the microsecond clock, so moving it does not move the tick count
    // that sleeps advance.
    void advanceMs(std::uint64_t ms) { micros.fake.advance(ms * 1000); }

    platform::ScopedFakeMicroseconds micros;
    platform::ScopedFakeTicks ticks;
    DriverCallLog log;
    FakeDriverHost host{log};
    // The host and the router write to the same log, so their calls are recorded in one shared
    // order.
    FakeDriverRouter router{log};
};

}  // namespace

// ---- Scheduled actions and the driver base ----

TEST(ScheduledActionTest, ConstructorsFillWhatTheyAreGivenAndLeaveTheRestZero)
{
    // The default action has code 0 and zero arguments.
    const ScheduledAction none;
    const ScheduledAction one(8, 3);
    const ScheduledAction three(19, 5, 2, 1);
    const ScheduledAction text(12, 7, "127.0.0.7:30000");
    const ScheduledAction withInterface(4, 1, "127.0.0.1:30000", 2);
    EXPECT_EQ(none.getCode(), 0);
    EXPECT_EQ(one.getArgument(0), 3);
    EXPECT_EQ(one.getArgument(1), 0);
    EXPECT_EQ(three.getArgument(2), 1);
    EXPECT_EQ(text.getText(), "127.0.0.7:30000");
    // The text constructor leaves the interface at 0; only the four-argument form sets it.
    EXPECT_EQ(text.getInterface(), 0);
    EXPECT_EQ(withInterface.getInterface(), 2);
    // Argument indexes outside 0 to 2 read as 0 rather than failing.
    for (int outside : {3, -1, 100})
        EXPECT_EQ(three.getArgument(outside), 0) << outside;
    ScheduledAction copy;
    // Copy assignment carries the code, text and interface.
    copy = withInterface;
    EXPECT_EQ(copy.getCode(), 4);
    EXPECT_EQ(copy.getText(), "127.0.0.1:30000");
    EXPECT_EQ(copy.getInterface(), 2);
}

class DriverBaseTest : public DriverTestBase {
protected:
    // NullDriver stands in for the driver base here.
    NullDriver driver{host, router};
};

TEST_F(DriverBaseTest, QueuingOperationsQueueTheirCodesInOrder)
{
    // Each schedule call appends one action, and the queue keeps them in call order.
    driver.scheduleAddOutstation(5);
    driver.scheduleAddIpLcc(1, "127.0.0.1:30000", 3);
    driver.schedulePollCount(2);
    driver.scheduleRemoveAll();
    driver.schedulePollPause(500);
    const auto& queue = driver.getActionQueue();
    ASSERT_EQ(queue.size(), 5u);
    EXPECT_EQ(queue[0].getCode(), ScriptCommsDriver::kAddOutstation);
    EXPECT_EQ(queue[0].getArgument(0), 5);
    EXPECT_EQ(queue[1].getCode(), ScriptCommsDriver::kAddIpLcc);
    EXPECT_EQ(queue[1].getText(), "127.0.0.1:30000");
    // The IP LCC action carries its address text and its interface, 3.
    EXPECT_EQ(queue[1].getInterface(), 3);
    EXPECT_EQ(queue[2].getCode(), ScriptCommsDriver::kPollCount);
    EXPECT_EQ(queue[3].getCode(), ScriptCommsDriver::kRemoveAll);
    EXPECT_EQ(queue[4].getArgument(0), 500);
}

TEST_F(DriverBaseTest, AnEmptyFrameIsNotQueuedAndResetEmptiesBothQueues)
{
    // An empty byte sequence is not queued at all.
    driver.queueOutgoingFrame(5, ByteSequence());
    EXPECT_EQ(driver.getPendingFrameCount(), 0u);
    driver.queueOutgoingFrame(9, ByteSequence{0x05, 0x13});
    ASSERT_EQ(driver.getPendingFrameCount(), 1u);
    EXPECT_EQ(bytesToHex(driver.getPendingFrames()[0]), "05 13");
    driver.scheduleRemoveAll();
    driver.armCheck(5, oneUnitCheck());
    driver.requestStop();
    driver.setRunScriptPending();
    // reset empties both queues, disarms the check, and clears the stop and run-script flags.
    driver.reset();
    EXPECT_EQ(driver.getPendingFrameCount(), 0u);
    EXPECT_EQ(driver.getQueuedActionCount(), 0u);
    EXPECT_FALSE(driver.isCheckArmed());
    EXPECT_EQ(driver.getCheckSequence().size(), 0u);
    EXPECT_FALSE(driver.isStopRequested());
    EXPECT_FALSE(driver.isRunScriptPending());
}

TEST_F(DriverBaseTest, TheLoopYieldsOneMillisecondAfterEveryTenOfWork)
{
    driver.reset();
    const std::uint32_t start = ticks.fake.nowMs();
    // Trace: 9 ms of work is under the 10 ms period, so throttle does not sleep and the ticks
    // stand still.
    advanceMs(9);
    driver.throttle();
    EXPECT_EQ(ticks.fake.nowMs(), start) << "no yield before 10 ms of work";
    advanceMs(1);
    // At 10 ms throttle sleeps once, moving the ticks by 1 ms.
    driver.throttle();
    EXPECT_EQ(ticks.fake.nowMs(), start + 1);
    // The sleep starts a new period, so an immediate second call does not sleep again.
    driver.throttle();
    EXPECT_EQ(ticks.fake.nowMs(), start + 1) << "the yield restarts the period";
    advanceMs(25);
    driver.throttle();
    // After 25 ms, more than two periods, there is still only one 1 ms sleep.
    EXPECT_EQ(ticks.fake.nowMs(), start + 2) << "one yield however late the check";
}

TEST_F(DriverBaseTest, ARunResetsStepsOnceAndActsThenPassesTickStepAndPollUntilStopped)
{
    driver.beginRun();
    // beginRun resets the scripted replies, then takes the first processor step.
    EXPECT_EQ(log.calls(), (Strings{"resetScriptedReplies", "step"}));
    log.clear();
    EXPECT_TRUE(driver.runPass());
    EXPECT_TRUE(driver.runPass());
    // Each pass serves the router before stepping the processor, and returns true while the run
    // goes on.
    EXPECT_EQ(log.calls(), (Strings{"process", "step", "process", "step"}));
    log.clear();
    driver.requestStop();
    // After requestStop, keepRunning reports that the loop should end.
    EXPECT_FALSE(driver.keepRunning());
    driver.endRun();
    // endRun resets the processor, then the timeouts, then the scripted replies.
    EXPECT_EQ(log.calls(), (Strings{"processor.reset", "resetTimeouts", "resetScriptedReplies"}));
}

TEST_F(DriverBaseTest, AfterRunScriptAPassOnlyIdlesForOneMillisecond)
{
    driver.beginRun();
    driver.setRunScriptPending();
    log.clear();
    const std::uint32_t before = ticks.fake.nowMs();
    // While a RUNSCRIPT is pending each pass only sleeps 1 ms, so two passes move the ticks by 2
    // and log nothing.
    EXPECT_TRUE(driver.runPass());
    EXPECT_TRUE(driver.runPass());
    EXPECT_TRUE(log.calls().empty()) << "neither the router nor the processor is served";
    EXPECT_EQ(ticks.fake.nowMs(), before + 2);
}

TEST_F(DriverBaseTest, TheNullDriverIsNeverBusyAndDropsEveryAction)
{
    driver.armCheck(5, oneUnitCheck());
    driver.schedulePollCount(3);
    driver.scheduleAddOutstation(5);
    // An armed check and queued actions still do not make the NullDriver busy.
    EXPECT_FALSE(driver.isBusy());
    // runScheduledActions empties the queue without acting on it.
    driver.runScheduledActions();
    EXPECT_EQ(driver.getQueuedActionCount(), 0u);
    driver.handleFrame(frameOf({0x05, 0x21}));
    // The frame matches the armed address, yet the check stays armed and the host never sees it.
    EXPECT_TRUE(driver.isCheckArmed()) << "no frame ever completes its check";
    EXPECT_EQ(log.count("checkReceivedFrame(05 21,1)"), 0u);
}

TEST(ScriptDriverThreadTest, AHaltEndsTheThreadWhichResetsTheProcessorOnItsWayOut)
{
    DriverCallLog log;
    FakeDriverHost host(log);
    FakeDriverRouter router(log);
    NullDriver driver(host, router);
    ASSERT_TRUE(driver.start(0));
    // Waiting for more than 20 steps proves the loop is running on its own thread.
    EXPECT_TRUE(testsupport::waitFor([&] { return host.steps.load() > 20; }));
    // stop must return within kStopTimeoutMs.
    EXPECT_TRUE(driver.stop(ScriptCommsDriver::kStopTimeoutMs));
    const Strings calls = log.calls();
    ASSERT_GE(calls.size(), 3u);
    // The log begins with beginRun's reset and ends with endRun's three resets, so the thread ran
    // both ends of the run.
    EXPECT_EQ(calls.front(), "resetScriptedReplies");
    EXPECT_EQ((Strings{calls.end() - 3, calls.end()}),
              (Strings{"processor.reset", "resetTimeouts", "resetScriptedReplies"}));
}

TEST(ScriptDriverThreadTest, TheStopFlagOrAHaltWhileWaitingForTheNextScriptEndsTheThread)
{
    DriverCallLog log;
    FakeDriverHost host(log);
    FakeDriverRouter router(log);
    NullDriver driver(host, router);
    // The end of the program: the processor sets the flag from inside a statement.
    host.onStep = [&] {
        if (host.steps.load() == 5)
            driver.requestStop();
    };
    // A run this short may be over before start looks at it, so its answer is not asked.
    driver.start(0);
    // isActive turning false shows the thread has finished. onStep can then be replaced below
    // without racing that thread.
    EXPECT_TRUE(testsupport::waitFor([&] { return host.steps.load() == 5 && !driver.isActive(); }));
    // No step runs after the stop request.
    EXPECT_EQ(host.steps.load(), 5);

    // RUNSCRIPT: the loop idles until the main window halts the run.
    host.onStep = [&] {
        // At step 8 a RUNSCRIPT is pending, so the loop idles and steps no further until the halt.
        if (host.steps.load() == 8)
            driver.setRunScriptPending();
    };
    ASSERT_TRUE(driver.start(0));
    EXPECT_TRUE(testsupport::waitFor([&] { return driver.isRunScriptPending(); }));
    // The halt ends the thread even while it idles for the next script.
    EXPECT_TRUE(driver.stop(ScriptCommsDriver::kStopTimeoutMs));
    EXPECT_EQ(host.steps.load(), 8);
}

// ---- Master driver ----

class MasterDriverTest : public DriverTestBase {
protected:
    // Resets the driver so each test starts from the driver's reset state, polling with the
    // default delay.
    MasterDriverTest() { driver.reset(); }

    // Calls poll, moving time past any poll delay before each call.
    void pollTimes(int count)
    {
        for (int i = 0; i < count; ++i) {
            // 10 ms is the default poll delay, so each call may start a new turn.
            advanceMs(10);
            driver.poll();
        }
    }

    FakePollingStations stations;
    MasterDriver driver{host, router, stations};
};

TEST_F(MasterDriverTest, ResetRestartsPollingAndEveryListedStation)
{
    stations.pollList = {3, 7};
    // Sets a zero delay and suspends polling, so reset has something to undo.
    driver.schedulePollDelay(0);
    driver.scheduleSuspendPolling();
    driver.runScheduledActions();
    stations.clearCalls();
    driver.reset();
    // reset returns to continuous polling with the 10 ms delay, and resets each listed station in
    // list order.
    EXPECT_EQ(driver.getPollState(), MasterDriver::Polling);
    EXPECT_EQ(driver.getPollDelay(), 10);
    EXPECT_EQ(stations.calls, (Strings{"resetStation(3)", "resetStation(7)"}));
}

TEST_F(MasterDriverTest, ACountedPollOfTwoOverThreeStationsGivesSixTurnsThenServesFrames)
{
    for (std::uint8_t address : {1, 2, 3})
        driver.scheduleAddOutstation(address);
    driver.runScheduledActions();
    driver.queueOutgoingFrame(2, ByteSequence{0x02, 0x11});
    // A count of 2 over three stations gives 6 turns, as getPollsRemaining shows.
    driver.schedulePollCount(2);
    driver.runScheduledActions();
    EXPECT_EQ(driver.getPollsRemaining(), 6);
    EXPECT_TRUE(driver.isBusy());
    pollTimes(5);
    EXPECT_TRUE(driver.isBusy());
    EXPECT_EQ(driver.getPollState(), MasterDriver::CountedPolling);
    // The sixth turn ends counted polling. Polling goes Off and the driver is no longer busy,
    // after stations 1, 2, 3 have each had two turns.
    pollTimes(1);
    EXPECT_EQ(stations.turnsEnded, (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(driver.getPollState(), MasterDriver::Off);
    EXPECT_FALSE(driver.isBusy());
    // The queued frame to station 2 was held while polling ran.
    EXPECT_TRUE(stations.callsStartingWith("noteSentFrame").empty())
        << "frames wait while polling is on";
    pollTimes(1);
    // With polling off, the next poll sends the held frame.
    EXPECT_EQ(stations.callsStartingWith("noteSentFrame"), (Strings{"noteSentFrame(2,02 11)"}));
}

TEST_F(MasterDriverTest, ThePollDelayHoldsTheNextTurnAndDelayZeroDoesNot)
{
    stations.pollList = {4};
    // The first poll completes a turn for station 4 at once.
    driver.poll();
    EXPECT_EQ(stations.turnsEnded.size(), 1u);
    advanceMs(9);
    driver.poll();
    // 9 ms after the turn the delay still holds; at 10 ms the next turn starts.
    EXPECT_EQ(stations.turnsEnded.size(), 1u) << "10 ms after a turn by default";
    advanceMs(1);
    driver.poll();
    EXPECT_EQ(stations.turnsEnded.size(), 2u);

    driver.schedulePollDelay(0);
    driver.runScheduledActions();
    driver.poll();
    driver.poll();
    // With a zero delay each poll gives a turn, bringing the total to 4.
    EXPECT_EQ(stations.turnsEnded.size(), 4u);
    driver.reset();
    // reset restores the 10 ms default.
    EXPECT_EQ(driver.getPollDelay(), 10);
}

TEST_F(MasterDriverTest, ActionsWaitForTheEndOfTheTurnInProgress)
{
    stations.pollList = {4};
    // Station 4's turn takes three polls.
    stations.turnSteps[4] = 3;
    driver.poll();
    driver.scheduleAddTransponder(9);
    driver.poll();
    // The action queued during the turn waits until the turn ends on the third poll. Until then
    // the driver stays busy.
    EXPECT_FALSE(stations.isPolled(9));
    EXPECT_TRUE(driver.isBusy());
    driver.poll();
    EXPECT_TRUE(stations.isPolled(9));
    EXPECT_EQ(stations.callsStartingWith("addToPollList"), (Strings{"addToPollList(9,0)"}));
    EXPECT_FALSE(driver.isBusy());
}

TEST_F(MasterDriverTest, APauseDuringCountedPollingEndsInContinuousPolling)
{
    stations.pollList = {1, 2};
    // A pause queued after the count takes over; the driver is Paused and busy.
    driver.schedulePollCount(5);
    driver.schedulePollPause(500);
    driver.runScheduledActions();
    EXPECT_EQ(driver.getPollState(), MasterDriver::Paused);
    EXPECT_TRUE(driver.isBusy());
    advanceMs(499);
    driver.poll();
    EXPECT_EQ(driver.getPollState(), MasterDriver::Paused);
    // At 499 ms the pause still holds and no station is polled.
    EXPECT_EQ(stations.pollOnceCalls, 0);
    advanceMs(1);
    driver.poll();
    // At 500 ms the pause ends in continuous polling, not the counted polling it interrupted, and
    // the driver is no longer busy.
    EXPECT_EQ(driver.getPollState(), MasterDriver::Polling);
    EXPECT_FALSE(driver.isBusy());
}

TEST_F(MasterDriverTest, AnEmptyPollListStillPerformsQueuedActions)
{
    stations.pollList = {4};
    driver.scheduleRemoveAll();
    // POLL REMOVE empties the poll list.
    driver.runScheduledActions();
    driver.scheduleAddOutstation(6);
    EXPECT_TRUE(driver.isBusy());
    // The add must still run on this poll even with nothing to poll.
    driver.poll();
    EXPECT_TRUE(stations.isPolled(6)) << "a POLL ADD after POLL REMOVE must not hang the script";
    EXPECT_FALSE(driver.isBusy());

    // Counted polling of an empty list stops at once.
    stations.pollList.clear();
    driver.schedulePollCount(3);
    driver.runScheduledActions();
    driver.poll();
    // A counted poll of an empty list goes straight to Off.
    EXPECT_EQ(driver.getPollState(), MasterDriver::Off);
}

TEST_F(MasterDriverTest, FramesFromTheArmedAddressCompleteTheCheckDuringPolling)
{
    stations.pollList = {5};
    // Station 5's turn takes two polls. It delivers a frame addressed to 6, then one addressed to
    // 5.
    stations.turnSteps[5] = 2;
    stations.turnFrames[5] = {frameOf({0x06, 0x21}), frameOf({0x05, 0x21})};
    driver.armCheck(5, oneUnitCheck());
    driver.poll();
    EXPECT_TRUE(driver.isCheckArmed()) << "another address's frame does not complete it";
    driver.poll();
    // The frame from 5 completes the check: it is disarmed, its sequence is emptied, and the host
    // checks the frame once.
    EXPECT_FALSE(driver.isCheckArmed());
    EXPECT_EQ(driver.getCheckSequence().size(), 0u);
    EXPECT_EQ(log.count("checkReceivedFrame(05 21,1)"), 1u);
}

class MasterDriverOffTest : public MasterDriverTest {
protected:
    MasterDriverOffTest()
    {
        stations.pollList = {5, 6};
        // With polling suspended and stations 5 and 6 listed, frames can go out to those addresses
        // without any polling turns.
        driver.scheduleSuspendPolling();
        driver.runScheduledActions();
    }
};

TEST_F(MasterDriverOffTest, AHandSentFrameAwaitsItsReplyWhichGoesToTheCheck)
{
    driver.armCheck(5, oneUnitCheck());
    driver.queueOutgoingFrame(5, ByteSequence{0x05, 0x11});
    driver.queueOutgoingFrame(6, ByteSequence{0x06, 0x11});
    // The first poll sends the frame to 5 and waits for its reply. The frame to 6 stays queued.
    driver.poll();
    EXPECT_TRUE(driver.isAwaitingReply());
    driver.poll();
    EXPECT_EQ(stations.callsStartingWith("noteSentFrame"), (Strings{"noteSentFrame(5,05 11)"}))
        << "one frame at a time";
    stations.replies[5].push_back(frameOf({0x05, 0x21}));
    // The reply ends the wait and goes to the check armed for 5.
    driver.poll();
    EXPECT_FALSE(driver.isAwaitingReply());
    EXPECT_EQ(log.count("checkReceivedFrame(05 21,1)"), 1u);
    driver.poll();
    // The frame to 6 waits for the 10 ms poll delay after the reply.
    EXPECT_EQ(stations.callsStartingWith("noteSentFrame").size(), 1u) << "the poll delay first";
    advanceMs(10);
    driver.poll();
    EXPECT_EQ(stations.lastCall(), "noteSentFrame(6,06 11)");
}

TEST_F(MasterDriverOffTest, AReplyTimeOutIsReportedEvenWithNoCheckArmed)
{
    driver.queueOutgoingFrame(6, ByteSequence{0x06, 0x11});
    driver.poll();
    driver.poll();
    EXPECT_EQ(log.count("checkFrameTimeout"), 0u);
    stations.timedOut.insert(6);
    // The fake reports station 6 timed out. The timeout reaches the host with no check armed, and
    // the driver stops waiting for the reply.
    driver.poll();
    EXPECT_EQ(log.count("checkFrameTimeout"), 1u);
    EXPECT_FALSE(driver.isAwaitingReply());
}

TEST_F(MasterDriverOffTest, ABroadcastIsNotAnsweredAndTheNextFrameFollowsAtOnce)
{
    driver.queueOutgoingFrame(255, ByteSequence{0xFF, 0x03, 0x01, 0x02});
    driver.queueOutgoingFrame(5, ByteSequence{0x05, 0x11});
    driver.poll();
    // Address 255 goes out with transmitFrame, and no reply is awaited.
    EXPECT_EQ(stations.lastCall(), "transmitFrame(255,FF 03 01 02)");
    EXPECT_FALSE(driver.isAwaitingReply());
    driver.poll();
    // The next frame goes out on the very next poll, with no delay.
    EXPECT_EQ(stations.lastCall(), "noteSentFrame(5,05 11)");
}

TEST_F(MasterDriverOffTest, AFrameForAnAddressNotPolledIsDroppedUnsent)
{
    driver.queueOutgoingFrame(9, ByteSequence{0x09, 0x11});
    driver.poll();
    EXPECT_TRUE(stations.calls.empty());
    EXPECT_FALSE(driver.isAwaitingReply());
    // Address 9 is not in the poll list, so the frame is dropped: no station call and nothing left
    // queued.
    EXPECT_EQ(driver.getPendingFrameCount(), 0u);
}

TEST_F(MasterDriverOffTest, AOneOctetFrameIsSentAsItStands)
{
    driver.queueOutgoingFrame(5, ByteSequence{0x05});
    driver.poll();
    // A frame of only the address octet still goes out and awaits a reply.
    EXPECT_EQ(stations.lastCall(), "noteSentFrame(5,05)");
    EXPECT_TRUE(driver.isAwaitingReply());
}

TEST_F(MasterDriverOffTest, WithNothingToSendTheActionsArePerformed)
{
    driver.scheduleResumePolling();
    // With no frame to send, the queued resume runs on this poll.
    driver.poll();
    EXPECT_EQ(driver.getPollState(), MasterDriver::Polling);
}

// ---- Slave driver ----

namespace {

// One end of a line of its own: the test puts frames on it as if the master had sent them, and
// sees the link profiles it was reopened with.
class SlaveLine : public LoopbackSccDevicePair::End {
public:
    // A receive wait of 0 keeps the driver's reads from blocking when the line is empty.
    explicit SlaveLine(Services& services) : End(services) { setReceiveWaitMs(0); }
    void reopen(LinkProfile profile) override
    {
        // Records each profile before reopening, so a test can see every reopen.
        profiles.push_back(profile);
        End::reopen(profile);
    }
    std::vector<LinkProfile> profiles;
};

}  // namespace

class SlaveDriverTest : public DriverTestBase {
protected:
    SlaveDriverTest()
    {
        // Keeps the services' event log from writing a file during the test.
        services.eventLog().setFileLoggingSuspended(true);
        driver.setSccDevice(&line);
        stations.active = {5, 9};
        // Runs reset once, then clears the calls and the log, so each test starts from an empty
        // record.
        driver.reset();
        stations.clearCalls();
        log.clear();
    }
    ~SlaveDriverTest() override { driver.setSccDevice(nullptr); }

    void receive(std::initializer_list<std::uint8_t> bytes)
    {
        // Puts the frame on the line, then gives the driver one poll to read it.
        line.inject(frameOf(bytes));
        driver.poll();
    }

    OwnedServices services;
    SlaveLine line{services};
    FakeSimulatedStations stations;
    SlaveDriver driver{host, router, stations};
};

TEST_F(SlaveDriverTest, ResetRestartsEveryActiveStationAndReopensTheLineWithProfileTen)
{
    driver.reset();
    // reset resets then activates each active station, in order.
    EXPECT_EQ(stations.calls, (Strings{"resetStation(5)", "activateStation(5)", "resetStation(9)",
                                       "activateStation(9)"}));
    // Two reopens with profile 10: the constructor's reset and this one.
    EXPECT_EQ(line.profiles, (std::vector<LinkProfile>{10, 10}));
    EXPECT_EQ(driver.getPollState(), SlaveDriver::Answering);
    driver.setSccDevice(nullptr);
    stations.clearCalls();
    driver.reset();
    EXPECT_EQ(line.profiles.size(), 2u);
    // Without its own adapter, reset reopens the stations' line instead.
    EXPECT_EQ(stations.lastCall(), "reopenLine(10)") << "the stations' own line instead";
}

TEST_F(SlaveDriverTest, WithoutAnAdapterOfItsOwnTheDriverReadsTheStationsLine)
{
    driver.setSccDevice(nullptr);
    line.inject(frameOf({0x09, 0x11}));
    stations.lineFrames.push_back(frameOf({0x05, 0x11}));
    driver.poll();
    driver.poll();
    // Only the frame on the stations' line is handled; the frame injected on the detached adapter
    // is not read.
    EXPECT_EQ(stations.calls, (Strings{"handleFrame(5,05 11)"}));
}

TEST_F(SlaveDriverTest, AnsweringHandsEachFrameToTheStationOfItsAddress)
{
    receive({0x05, 0x11});
    receive({0x07, 0x11});
    // A frame for an address with no active station is ignored.
    EXPECT_EQ(stations.calls, (Strings{"handleFrame(5,05 11)"})) << "7 is not active";
    driver.armCheck(9, oneUnitCheck());
    receive({0x09, 0x21});
    // The armed check sees the frame first, and the station still handles it after.
    EXPECT_EQ(log.count("checkReceivedFrame(09 21,1)"), 1u);
    EXPECT_EQ(stations.lastCall(), "handleFrame(9,09 21)");
}

TEST_F(SlaveDriverTest, ABroadcastGoesToEveryActiveStationInOrderAndIsNotCounted)
{
    stations.active = {200, 5, 0};
    driver.schedulePollCount(1);
    driver.runScheduledActions();
    receive({0xFF, 0x03, 0x01});
    // The broadcast reaches the active stations in ascending address order, 0, 5, 200, whatever
    // the order they were listed in.
    EXPECT_EQ(stations.calls, (Strings{"handleFrame(0,FF 03 01)", "handleFrame(5,FF 03 01)",
                                       "handleFrame(200,FF 03 01)"}));
    EXPECT_EQ(log.calls(), (Strings{"resetBroadcastLogged", "resetBroadcastLogged"}));
    // A broadcast does not use up the count, which stays at 1.
    EXPECT_EQ(driver.getPollsRemaining(), 1);
    EXPECT_EQ(driver.getPollState(), SlaveDriver::CountedAnswering);
}

TEST_F(SlaveDriverTest, ACountOfThreeAnswersThreeAddressedFramesThenStops)
{
    driver.schedulePollCount(3);
    driver.runScheduledActions();
    EXPECT_TRUE(driver.isBusy());
    receive({0x05, 0x11});
    // An empty poll does not count either.
    driver.poll();          // nothing on the line
    receive({0x07, 0x11});  // not active: not counted
    receive({0x09, 0x11});
    EXPECT_TRUE(driver.isBusy());
    receive({0x05, 0x31});
    // Frames to 5, 9 and 5 are the three counted; the third ends counting and turns answering Off.
    EXPECT_EQ(driver.getPollState(), SlaveDriver::Off);
    EXPECT_FALSE(driver.isBusy());
    EXPECT_EQ(stations.callsStartingWith("handleFrame").size(), 3u);
}

TEST_F(SlaveDriverTest, WithAnsweringOffOnlyTheQueuedResponseOfTheAddressedStationGoesOut)
{
    driver.queueOutgoingFrame(5, ByteSequence{0x05, 0x73});
    driver.queueOutgoingFrame(7, ByteSequence{0x07, 0x73});
    // With answering on, a queued frame goes at once to the active station as a raw response; for
    // 7 nothing happens.
    EXPECT_EQ(stations.calls, (Strings{"queueRawResponse(5,05 73)"})) << "7 is not active";
    driver.scheduleSuspendPolling();
    driver.runScheduledActions();
    stations.clearCalls();
    receive({0x05, 0x93});
    // With answering off, the frame to 5 is taken in but not yet answered; the off step is still
    // 0.
    EXPECT_EQ(driver.getOffStep(), 0);
    driver.poll();
    // The next poll sends station 5's queued response, carrying the received bytes, and the off
    // step moves to 1.
    EXPECT_EQ(stations.calls, (Strings{"sendQueuedResponse(5,05 93)"}));
    EXPECT_EQ(driver.getOffStep(), 1);
    receive({0xFF, 0x03});
    // A broadcast is answered by nobody, so the step does not move.
    EXPECT_EQ(driver.getOffStep(), 1) << "a broadcast is answered by nobody";
    receive({0x07, 0x93});
    driver.poll();
    // The frame to 7, which is not active, brings no response.
    EXPECT_EQ(stations.calls.size(), 1u) << "7 is not active";
}

TEST_F(SlaveDriverTest, APauseReadsNothingAndEndsInAnswering)
{
    driver.schedulePollPause(200);
    driver.runScheduledActions();
    EXPECT_TRUE(driver.isBusy());
    line.inject(frameOf({0x05, 0x11}));
    advanceMs(199);
    driver.poll();
    // The frame waits on the line unread for the 200 ms pause.
    EXPECT_TRUE(stations.calls.empty());
    advanceMs(1);
    driver.poll();
    // The pause ends in answering, and the next poll reads the waiting frame.
    EXPECT_EQ(driver.getPollState(), SlaveDriver::Answering);
    driver.poll();
    EXPECT_EQ(stations.calls, (Strings{"handleFrame(5,05 11)"}));
}

TEST_F(SlaveDriverTest, PollActionsActivateAndDeactivateAndTheDelayHasNoEffect)
{
    driver.scheduleAddOutstation(12);
    driver.scheduleAddTransponder(13);
    driver.scheduleRemoveStation(5);
    driver.schedulePollDelay(0);
    driver.runScheduledActions();
    // Each add activates the station, with 0 for an outstation and 1 for a transponder, then
    // starts it; the remove deactivates 5; the delay makes no station call.
    EXPECT_EQ(stations.calls, (Strings{"activate(12,0)", "activateStation(12)", "activate(13,1)",
                                       "activateStation(13)", "deactivate(5)"}));
    driver.scheduleRemoveAll();
    driver.runScheduledActions();
    // POLL REMOVE with no address leaves no station active.
    EXPECT_TRUE(stations.active.empty());
}

TEST_F(SlaveDriverTest, FaultSettingsReachTheActiveStationOnly)
{
    struct Case {
        std::function<void(SlaveDriver&, std::int32_t)> queue;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreSnrm(a, 2, false); },
         "setIgnoreSnrmCount(9,2)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreSnrm(a, 2, true); },
         "setIgnoreAllSnrm(9)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreRr(a, 7); }, "setIgnoreAllRr(9,1)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreRr(a, 0); }, "setIgnoreAllRr(9,0)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreInfo(a, 2, 1); },
         "setIgnoreInfoFrames(9,2,1)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueIgnoreRatio(a, 4); },
         "setIgnoreEveryNthPoll(9,4)"},
        {[](SlaveDriver& d, std::int32_t a) { d.queueRetry(a, 3); }, "setAnswerEveryNthFrame(9,3)"},
    };
    for (const auto& each : cases) {
        stations.clearCalls();
        each.queue(driver, 9);
        each.queue(driver, 7);    // not active
        each.queue(driver, 300);  // no address
        driver.runScheduledActions();
        // Of the three queued copies only the one for active 9 reaches the stations. 7 is
        // inactive, and 300 is out of the address range.
        EXPECT_EQ(stations.calls, (Strings{each.expected}));
    }
}

TEST_F(SlaveDriverTest, PreparedAnswersGoToTheActiveStationAtOnce)
{
    driver.setInfoResponse(5, ByteSequence{0x01, 0x02});
    driver.setFrameResponse(9, ByteSequence{0x09, 0x10, 0x03});
    driver.setInfoResponse(7, ByteSequence{0x01});
    driver.setFrameResponse(-1, ByteSequence{0x01});
    // Prepared answers go straight to active stations; those for 7 and -1 are dropped.
    EXPECT_EQ(stations.calls,
              (Strings{"queueInfoResponse(5,01 02)", "queueFrameResponse(9,09 10 03)"}));
    // Nothing is left on the action queue.
    EXPECT_EQ(driver.getQueuedActionCount(), 0u);
}

// ---- IP drivers ----

class IpDriversTest : public DriverTestBase {
protected:
    FakeIpStations stations;
    // Both IP drivers share the one fake stations object, so its call list shows what either
    // driver asked.
    IpInstationDriver instation{host, router, stations};
    IpOutstationDriver outstation{host, router, stations};
};

TEST_F(IpDriversTest, TheInstationDriverAddsStartsConnectsAndRemovesStations)
{
    instation.reset();
    instation.scheduleAddIpOutstation(5, "127.0.0.5:30000");
    instation.scheduleAddIpOutstation(5, "127.0.0.5:30000");
    instation.scheduleConnect(5, "127.0.0.5:30000");
    instation.scheduleDisconnect(5, "127.0.0.5:30000");
    instation.scheduleRemoveIpStation(5, "127.0.0.5:30000");
    instation.scheduleAddIpLcc(1, "127.0.0.1:30001", 2);
    instation.scheduleRemoveIpLcc(1, "127.0.0.1:30001");
    instation.schedulePollCount(3);
    instation.scheduleResumePolling();
    // Queued actions keep the driver busy until a poll runs them.
    EXPECT_TRUE(instation.isBusy());
    // One poll performs every queued action.
    instation.poll();
    EXPECT_FALSE(instation.isBusy());
    // Each add creates and then starts the station, and a repeated add does it again; connect and
    // disconnect map to connect and close; POLL COUNT and resume make no station calls.
    EXPECT_EQ(
        stations.calls,
        (Strings{"addInstationStation(5,127.0.0.5:30000,0)", "startInstation(127.0.0.5:30000)",
                 "addInstationStation(5,127.0.0.5:30000,0)", "startInstation(127.0.0.5:30000)",
                 "connectInstation(127.0.0.5:30000)", "closeInstation(127.0.0.5:30000)",
                 "removeInstationStation(127.0.0.5:30000)",
                 "addInstationStation(1,127.0.0.1:30001,0)", "startInstation(127.0.0.1:30001)",
                 "removeInstationStation(127.0.0.1:30001)"}));
    // After the removes no instation is left.
    EXPECT_TRUE(stations.instations.empty());
}

TEST_F(IpDriversTest, RemovingEveryStationClosesThenStopsThenDeletes)
{
    instation.scheduleRemoveAll();
    instation.runScheduledActions();
    // Removing every station closes, then stops, then deletes the instations, in that order.
    EXPECT_EQ(stations.calls,
              (Strings{"closeAllInstations()", "stopAllInstations()", "deleteAllInstations()"}));
    stations.clearCalls();
    outstation.closeAllStations();
    // Closing every outstation disconnects, stops and deletes, in that order.
    EXPECT_EQ(stations.calls, (Strings{"disconnectAllOutstations()", "stopAllOutstations()",
                                       "deleteAllOutstations()"}));
}

TEST_F(IpDriversTest, TheOutstationDriverStartsListensSuspendsResumesAndRemoves)
{
    // Only the station at .9 exists, so the add for 8 finds nothing and makes no call.
    stations.outstations = {"127.0.0.9:30000"};
    outstation.reset();
    outstation.scheduleAddIpInstation(9, "127.0.0.9:30000", 1);
    outstation.scheduleAddIpInstation(8, "127.0.0.8:30000", 1);  // never created: nothing
    outstation.scheduleConnect(9, "127.0.0.9:30000");
    outstation.scheduleSuspendPolling();
    outstation.scheduleResumePolling();
    outstation.scheduleRemoveIpStation(9, "127.0.0.9:30000");
    outstation.scheduleRemoveAll();
    outstation.poll();
    // The calls appear in the order the actions were queued, ending with the remove-all triple.
    EXPECT_EQ(
        stations.calls,
        (Strings{"startOutstation(127.0.0.9:30000)", "restartOutstationListening(127.0.0.9:30000)",
                 "disconnectAllOutstations()", "startAllOutstations()", "restartAllOutstations()",
                 "disconnectOutstation(127.0.0.9:30000)", "stopOutstation(127.0.0.9:30000)",
                 "removeOutstationLocalAddress(127.0.0.9:30000)",
                 "removeOutstationStation(127.0.0.9:30000)", "disconnectAllOutstations()",
                 "stopAllOutstations()", "deleteAllOutstations()"}));
    // The poll leaves no action queued.
    EXPECT_EQ(outstation.getQueuedActionCount(), 0u);
}

TEST_F(IpDriversTest, IpDriversLeaveFramesQueuedAndFramesUnchecked)
{
    instation.queueOutgoingFrame(5, ByteSequence{0x05, 0x11});
    instation.armCheck(5, oneUnitCheck());
    instation.handleFrame(frameOf({0x05, 0x21}));
    instation.poll();
    // The IP driver does not send the queued frame, and it stays pending.
    EXPECT_EQ(instation.getPendingFrameCount(), 1u);
    // The armed check is never completed by handleFrame and keeps the driver busy.
    EXPECT_TRUE(instation.isBusy()) << "an armed frame check holds the script";
    EXPECT_EQ(log.count("checkReceivedFrame(05 21,1)"), 0u);
}

TEST(ScriptDriverThreadTest, AnExceptionOnTheThreadIsReportedAndTheRunStillEnds)
{
    DriverCallLog log;
    FakeDriverHost host(log);
    FakeDriverRouter router(log);
    NullDriver driver(host, router);
    std::vector<std::string> reports;
    std::mutex reportsMutex;
    // The hook is called from the driver's thread, so reports are appended under a mutex.
    const auto previous = platform::setAssertionHook([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(reportsMutex);
        reports.push_back(text);
    });
    host.onStep = [&] {
        // The exception is thrown inside the third step, on the driver's thread.
        if (host.steps.load() == 3)
            throw std::runtime_error("link gone");
    };
    driver.start(0);
    EXPECT_TRUE(testsupport::waitFor([&] { return host.steps.load() == 3 && !driver.isActive(); }));
    // Restores the previous hook before checking, so other tests report as before.
    platform::setAssertionHook(previous);
    std::lock_guard<std::mutex> lock(reportsMutex);
    // The exception is reported once, and its message is kept in the report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("link gone"), std::string::npos);
    const Strings calls = log.calls();
    // The run still ends with the processor, timeout and scripted-reply resets.
    EXPECT_EQ((Strings{calls.end() - 3, calls.end()}),
              (Strings{"processor.reset", "resetTimeouts", "resetScriptedReplies"}));
}
