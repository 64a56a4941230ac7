/*
 * Unit tests of MessageRouter's core state: the message timeout is accepted only in some modes,
 * tags and message numbers follow a set sequence, and reply delays keep to their range. The first
 * fixture builds a router with no collaborators at all. The second uses routertest::RouterFixture.
 * Its tpr, os and parameter accessors expose request-table rows per kind and station, and its
 * advance moves fake time. With these it checks how timeouts, resets and mode changes start, stop
 * and size each timer.
 */
#include <gtest/gtest.h>

#include "Comms/OwnedServices.h"
#include "Router/MessageRouter.h"
#include "Router/RouterTestSupport.h"

namespace {

class RouterCoreTest : public ::testing::Test {
protected:
    OwnedServices services;
    // Every collaborator is null; these tests call only state getters and setters.
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(RouterCoreTest, MessageTimeoutOnlyInModesThatTakeOne)
{
    // The constructor's 5000 ms fell on mode Off.
    EXPECT_EQ(router.getMessageTimeout(), 0);
    router.setLccTransponderMode();
    router.setMessageTimeout(7000);
    EXPECT_EQ(router.getMessageTimeout(), 7000);
    // Two passes: 0 clears the mode, 5 enters simulation mode 1. In both the 8000 is ignored and
    // 7000 stays.
    for (auto off : {0, 5}) {
        if (off == 0)
            router.clearMode();
        else
            router.setLccSimulationMode(1);
        router.setMessageTimeout(8000);
        EXPECT_EQ(router.getMessageTimeout(), 7000);
    }
}

TEST_F(RouterCoreTest, TagWrapsToOneAndNumberRule)
{
    // A fresh router hands out tags from 1.
    EXPECT_EQ(router.nextTag(), 1);
    EXPECT_EQ(router.nextTag(), 2);

    router.setMessageNumber(255);
    // Trace: from 255 the next number is 1 despite the flag. The flag then yields 0 and a plain
    // call 1. clearMode sets the stored number back to 0.
    EXPECT_EQ(router.nextMessageNumber(true), 1);  // 255 wins over the reply flag
    EXPECT_EQ(router.nextMessageNumber(true), 0);
    EXPECT_EQ(router.nextMessageNumber(false), 1);
    router.clearMode();
    EXPECT_EQ(router.getMessageNumber(), 0);
}

TEST_F(RouterCoreTest, ReplyDelayAndFlagsKeepTheirRange)
{
    // Addresses 256 and -1 lie outside 0..255. Only the two ends of the range are checked, each
    // holding its own delay.
    router.setReplyDelay(256, 10);
    router.setReplyDelay(-1, 10);
    router.setReplyDelay(0, 11);
    router.setReplyDelay(255, 12);
    EXPECT_EQ(router.getReplyDelay(0), 11);
    EXPECT_EQ(router.getReplyDelay(255), 12);

    // The scripted flag and transponder address 3 set here survive clearMode and the switch to
    // instation LCC mode.
    router.setOutstationSimulationMode(3, true);
    router.clearMode();
    router.setInstationLccMode(9);
    EXPECT_TRUE(router.isScripted());
    EXPECT_EQ(router.getTransponderAddress(), 3);
    EXPECT_EQ(router.getLccAddress(), 9);
}

}  // namespace

// ---- Timers of the core (request tables opened by the test router) ----

namespace {

using routertest::raw;

class RouterCoreTimersTest : public routertest::RouterFixture {};

TEST_F(RouterCoreTimersTest, MessageTimeoutSetsTheTimedKindsOnlyAndRestartsNothing)
{
    router.setLccTransponderMode();
    router.setMessageTimeout(5000);
    router.setMessageNumber(0);
    // Code 0x20 to station 3 is expected to start the kind-2 timer checked below.
    router.trackSentMessage(3, raw({0x20}), 0);
    advance(4000);
    router.setMessageTimeout(1000);  // applies from the next test, from the original start
    // 4000 ms have passed, so with the new 1000 ms duration this timer counts as expired.
    EXPECT_TRUE(router.tpr(2, 3).timer.hasExpired());
    // In LCC-transponder mode only kinds 1 to 8 take the timeout; kinds 9 and 10 and the
    // outstation rows stay at 0.
    for (int kind = 1; kind <= 8; ++kind)
        EXPECT_EQ(router.tpr(kind, 7).timer.getDuration(), 1000u) << kind;
    EXPECT_EQ(router.tpr(9, 7).timer.getDuration(), 0u);
    EXPECT_EQ(router.tpr(10, 7).timer.getDuration(), 0u);
    EXPECT_EQ(router.os(0, 7).timer.getDuration(), 0u);

    // The new mode sizes all four outstation rows and leaves the transponder rows at their earlier
    // 1000.
    router.setTransponderOutstationMode(5);
    router.setMessageTimeout(15000);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(router.os(row, 254).timer.getDuration(), 15000u) << row;
    EXPECT_EQ(router.tpr(1, 254).timer.getDuration(), 1000u);
}

TEST_F(RouterCoreTimersTest, DisablingTimeoutsStopsEveryTimerAndLaterSendsStartNone)
{
    router.setLccTransponderMode();
    router.setMessageTimeout(5000);
    router.trackSentMessage(3, raw({0x20}), 0);
    router.trackSentMessage(200, raw({0x36}), 0);
    // Disabling stops the timers already running for stations 3 and 200. A send while disabled
    // starts none, and the next send after re-enabling starts one again.
    router.setTimeoutsEnabled(false);
    EXPECT_FALSE(router.tpr(2, 3).timer.isRunning());
    EXPECT_FALSE(router.tpr(8, 200).timer.isRunning());
    router.trackSentMessage(3, raw({0x1B}), 0);
    EXPECT_FALSE(router.tpr(1, 3).timer.isRunning());
    router.setTimeoutsEnabled(true);
    router.trackSentMessage(3, raw({0x1B}), 0);
    EXPECT_TRUE(router.tpr(1, 3).timer.isRunning());
}

TEST_F(RouterCoreTimersTest, ResetOnTheLccLinkLeavesThePollsRunning)
{
    router.setInstationLccMode(1);
    router.setMessageTimeout(30000);
    router.setMessageNumber(4);
    router.trackSentMessage(2, raw({0xBE}), 0);
    router.trackSentMessage(2, raw({0x4A, 0x03}), 0);
    router.parameter(5, 2) = 3;
    router.tpr(5, 2).retries = 1;
    // In instation LCC mode the reset leaves the poll in row 9 running with message number 4. It
    // clears the row-5 timer, retries, number and parameter.
    router.resetTimeouts();
    EXPECT_TRUE(router.tpr(9, 2).timer.isRunning());
    EXPECT_EQ(router.tpr(9, 2).messageNumber, 4u);
    EXPECT_FALSE(router.tpr(5, 2).timer.isRunning());
    EXPECT_EQ(router.tpr(5, 2).retries, 0);
    EXPECT_EQ(router.tpr(5, 2).messageNumber, 0u);
    EXPECT_EQ(router.parameter(5, 2), 0);
}

TEST_F(RouterCoreTimersTest, ResetOnTheOutstationLinkClearsItsFamilyOnly)
{
    router.setLccTransponderMode();
    router.setMessageTimeout(5000);
    router.trackSentMessage(3, raw({0x20}), 0);
    // Each mode family gets its own timeout and an entry for station 3. The reset clears only the
    // outstation row, and the transponder timer keeps running.
    router.setInstationOutstationIpMode(5);
    router.setMessageTimeout(5000);
    router.trackSentMessage(3, raw({0x13}), 0);
    router.os(2, 3).retries = 2;
    router.resetTimeouts();
    EXPECT_FALSE(router.os(2, 3).timer.isRunning());
    EXPECT_EQ(router.os(2, 3).retries, 0);
    EXPECT_TRUE(router.tpr(2, 3).timer.isRunning());
}

TEST_F(RouterCoreTimersTest, ClearModeRestartsTheNumbersAtOne)
{
    router.setLccTransponderMode();
    router.setMessageNumber(77);
    // Re-entering the mode after clearMode restarts numbering, so 78 is never produced.
    router.clearMode();
    router.setLccTransponderMode();
    EXPECT_EQ(router.nextMessageNumber(false), 1);
}

TEST_F(RouterCoreTimersTest, ProcessChecksTheSerialMasterModesOnly)
{
    struct Case {
        const char* name;
        void (*enter)(MessageRouter&);
        std::uint8_t code;
        bool checked;
    };
    // Each case says whether process() should log a system record for an expired timer: yes for
    // the serial master modes, no for their IP forms.
    const Case cases[] = {
        {"transponder-outstation", [](MessageRouter& r) { r.setTransponderOutstationMode(5); },
         0x13, true},
        {"OAL", [](MessageRouter& r) { r.setOalMode(5); }, 0x13, true},
        {"LCC-transponder", [](MessageRouter& r) { r.setLccTransponderMode(); }, 0x20, true},
        {"instation-LCC", [](MessageRouter& r) { r.setInstationLccMode(1); }, 0x20, true},
        {"instation-outstation over IP",
         [](MessageRouter& r) { r.setInstationOutstationIpMode(5); }, 0x13, false},
        {"IP OAL", [](MessageRouter& r) { r.setIpOalMode(5); }, 0x13, false},
        {"IP instation-LCC", [](MessageRouter& r) { r.setInstationLccIpMode(1, false); }, 0x20,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.eventLog().clear();
        c.enter(router);
        router.setMessageTimeout(5000);
        router.setTimeoutsEnabled(true);
        router.trackSentMessage(9, raw({c.code}), 0);
        // Advancing exactly the timeout expires the timer, so process() sees it in every case.
        advance(5000);
        router.process();
        EXPECT_EQ(!systemRecords().empty(), c.checked);
        // The reset and the log clear at the top keep each case from seeing the previous one's
        // timers or records.
        router.resetTimeouts();
    }
}

}  // namespace
