/*
 * Tests the router's application-level timeouts. Tracking a request starts a timer, and a matching
 * reply stops it. When the timer expires, the request is resent, and the third expiry gives up
 * with a "not responding" record. Most tests drive the fixture's router: advance() moves the time
 * it sees, systemRecords() reads the event log, and the timers are checked through process() on
 * serial links or serviceIpEndpoint() on IP master links. ResendTest adds a second router wired to
 * a real SlaveLookup, so resends reach real stations and the recording hooks capture them. Each
 * timer lives in a tpr(kind, address) or os(row, address) record that holds a timer, a retry count
 * and a message number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

#include "Comms/IpSlaveLookup.h"
#include "Comms/IpStationTestSupport.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Configuration/Transponder.h"
#include "Router/RouterTestSupport.h"

using namespace routertest;

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Adds two helpers to RouterFixture that set up the state most tests start from.
class TimeoutsTest : public RouterFixture {
protected:
    // Mode 2 with 5000 ms timeouts; the timer of a request to address 3 sent with number n.
    void enterTransponderLink()
    {
        router.setLccTransponderMode();
        router.setMessageTimeout(5000);
        router.setTimeoutsEnabled(true);
    }
    // Sets the number first because trackSentMessage stores the current message number in the
    // record. For example, sending 0x20 to address 3 with number 4 leaves tpr(2, 3) running with
    // messageNumber 4.
    void sendTracked(std::uint8_t address, std::initializer_list<std::uint8_t> bytes,
                     std::uint8_t number)
    {
        router.setMessageNumber(number);
        router.trackSentMessage(address, raw(bytes), 0);
    }
};

// ---- Texts ----

struct TextCase {
    const char* name;
    // Puts the router into the mode under test; the mode decides the wording of both texts.
    std::function<void(MessageRouter&)> enter;
    std::uint8_t address;
    // Request code; it selects the request name in the detail, such as 0x13 for DEVICE DATA in
    // mode 1.
    std::uint8_t code;
    // Which timeout this is, out of 3; at 3 the summary becomes a "NOT RESPONDING" text instead of
    // TIMEOUT.
    std::int32_t count;
    // Passed to setResetDeviceData; true turns DEVICE DATA into DEVICE DATA (RESET).
    bool resetForm;
    const char* endpoint;
    // The single record expected, as summary and CRLF-separated detail.
    const char* summary;
    const char* detail;
};

// One reportTimeout call per row. The wording depends on the mode as well as the count: at 3, mode
// 6 writes "TIMEOUT, OS ... NOT RESPONDING" while mode 2 writes "DEVICE 003 NOT RESPONDING".
TEST_F(TimeoutsTest, TimeoutRecordsByModeAndCount)
{
    const auto mode1 = [](MessageRouter& r) { r.setTransponderOutstationMode(5); };
    const auto mode2 = [](MessageRouter& r) { r.setLccTransponderMode(); };
    const auto mode6 = [](MessageRouter& r) { r.setInstationOutstationIpMode(5); };
    const auto mode7 = [](MessageRouter& r) { r.setInstationLccMode(1); };
    const auto mode8 = [](MessageRouter& r) { r.setInstationLccIpMode(1, false); };
    const auto mode11 = [](MessageRouter& r) { r.setIpOalMode(5); };
    // The router is not reset between rows, so each row depends only on its own mode setter and
    // flag.
    const TextCase cases[] = {
        {"device data", mode1, 10, 0x13, 1, false, "0.0.0.0", "TIMEOUT",
         "Application-level timeout (1/3)\r\n\r\nResending DEVICE DATA to device 012"},
        {"blank-loop device data", mode1, 10, 0x13, 2, true, "0.0.0.0", "TIMEOUT",
         "Application-level timeout (2/3)\r\n\r\nResending DEVICE DATA (RESET) to device 012"},
        {"transponder gives up", mode2, 3, 0x20, 3, false, "0.0.0.0", "DEVICE 003 NOT RESPONDING",
         "Application-level timeout (3/3)\r\n\r\nDevice 003 is not responding to STATION STATUS "
         "REQUEST"},
        {"IP outstation resend", mode6, 1, 0x11, 1, false, "10.0.1.5:4000", "TIMEOUT",
         "Application-level timeout (1/3)\r\n\r\nResending EXTENDED STATUS REQUEST to OS "
         "10.0.1.5:4000"},
        {"IP outstation gives up", mode6, 1, 0x11, 3, false, "10.0.1.5:4000",
         "TIMEOUT, OS 10.0.1.5:4000 NOT RESPONDING",
         "Application-level timeout (3/3)\r\n\r\n OS: 10.0.1.5:4000 is not responding to "
         "EXTENDED STATUS REQUEST"},
        {"IP OAL", mode11, 1, 0x12, 2, false, "10.0.1.6:4000", "TIMEOUT",
         "Application-level timeout (2/3)\r\n\r\nResending OUTSTATION CONTROL to OS 10.0.1.6:4000"},
        {"IP LCC gives up", mode8, 2, 0x1B, 3, false, "10.0.0.2:5000",
         "DEVICE 10.0.0.2:5000 NOT RESPONDING",
         "Application-level timeout (3/3)\r\n\r\nDevice 10.0.0.2:5000 is not responding to "
         "REQUEST FAULT REPORT"},
        {"serial LCC", mode7, 8, 0xB4, 1, false, "0.0.0.0", "TIMEOUT",
         "Application-level timeout (1/3)\r\n\r\nResending CONTROL OUTSTATIONS to device 010"},
        {"serial LCC gives up", mode7, 8, 0xB0, 3, false, "0.0.0.0", "DEVICE 010 NOT RESPONDING",
         "Application-level timeout (3/3)\r\n\r\nDevice 010 is not responding to REQUEST "
         "EXTENDED STATUS DATA"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps every record so far, so it is cleared per row to let the assertion see
        // exactly one.
        services.eventLog().clear();
        c.enter(router);
        // Set in every row, false included, so a reset form from an earlier row does not carry
        // into a later one.
        router.setResetDeviceData(c.resetForm);
        router.reportTimeout(c.address, c.code, c.count, c.endpoint);
        EXPECT_EQ(systemRecords(), (Records{{c.summary, c.detail}}));
    }
}

// Outstation simulation and the cleared mode both log nothing, for a first count and a final count
// alike.
TEST_F(TimeoutsTest, NoTimeoutRecordInModesWithoutTimers)
{
    router.setOutstationSimulationMode(5, false);
    router.reportTimeout(1, 0x13, 1, "0.0.0.0");
    router.clearMode();
    router.reportTimeout(1, 0x13, 3, "0.0.0.0");
    EXPECT_TRUE(systemRecords().empty());
}

// ---- Matching replies ----

TEST_F(TimeoutsTest, ReplyWithAnotherNumberLeavesTheTimer)
{
    enterTransponderLink();
    sendTracked(3, {0x20}, 4);
    ASSERT_TRUE(router.tpr(2, 3).timer.isRunning());
    EXPECT_EQ(router.tpr(2, 3).messageNumber, 4u);

    // Reply number 5 differs from the tracked 4, so the timer keeps running.
    router.trackReceivedMessage(3, 5, raw({0x21, 0x00}));
    EXPECT_TRUE(router.tpr(2, 3).timer.isRunning());

    // Seeded so the matching reply can be seen to reset retries as well as the timer and the
    // number.
    router.tpr(2, 3).retries = 1;
    router.trackReceivedMessage(3, 4, raw({0x21, 0x00}));
    EXPECT_FALSE(router.tpr(2, 3).timer.isRunning());
    EXPECT_EQ(router.tpr(2, 3).retries, 0);
    EXPECT_EQ(router.tpr(2, 3).messageNumber, 0u);
}

TEST_F(TimeoutsTest, ExtendedStatusDataTriesKindsSixFiveSeven)
{
    struct Case {
        const char* name;
        std::uint8_t replyNumber;
        int stopped;  // the kind stopped, 0 for none
    };
    // Kind 6 recorded 7, kind 5 recorded 8, kind 7 recorded 9; kind 6 also 8 in the last case.
    const Case cases[] = {
        {"request extended status data", 7, 6},
        {"device data", 8, 5},
        {"control outstations", 9, 7},
        {"none", 10, 0},
    };
    enterTransponderLink();
    for (const Case& c : cases) {
        // Both reply codes must pick their kind the same way.
        for (std::uint8_t code : {0xB2, 0xB3}) {
            SCOPED_TRACE(std::string(c.name) + (code == 0xB2 ? " B2" : " B3"));
            // Sends all three requests again each pass, restarting whichever timer the previous
            // pass stopped.
            sendTracked(3, {0xB0, 0x01}, 7);
            sendTracked(3, {0x4A, 0x01}, 8);
            sendTracked(3, {0xB4, 0x01}, 9);
            // Every kind holds 0x21, so the later check can show that only the stopped kind's kept
            // parameter is cleared to 0.
            for (int kind : {5, 6, 7})
                router.parameter(kind, 3) = 0x21;
            // The reply number alone picks the kind: 7 stops kind 6, 8 stops kind 5, 9 stops kind
            // 7, and 10 matches none, so all three keep running.
            router.trackReceivedMessage(3, c.replyNumber, raw({code, 0x01}));
            for (int kind : {5, 6, 7}) {
                EXPECT_EQ(router.tpr(kind, 3).timer.isRunning(), kind != c.stopped) << kind;
                EXPECT_EQ(router.parameter(kind, 3), kind == c.stopped ? 0 : 0x21) << kind;
            }
        }
    }
    // Both 6 and 5 match: only the first of the order is stopped.
    sendTracked(3, {0xB0, 0x01}, 12);
    // Kind 5 now holds 12 as well, so this reply could answer either kind; the order 6, 5, 7
    // decides which one.
    sendTracked(3, {0x4A, 0x01}, 12);
    router.trackReceivedMessage(3, 12, raw({0xB2, 0x01}));
    EXPECT_FALSE(router.tpr(6, 3).timer.isRunning());
    EXPECT_TRUE(router.tpr(5, 3).timer.isRunning());
}

TEST_F(TimeoutsTest, MessageRejectAnswersTheRequestItQuotes)
{
    enterTransponderLink();
    sendTracked(3, {0x20}, 5);
    // Seeded so the final check shows that a quoted match resets the retries.
    router.tpr(2, 3).retries = 2;
    // Too short to quote a code: answers nothing.
    router.trackReceivedMessage(3, 5, raw({0x3F, 0x00, 0x00, 0x00, 0x05}));
    EXPECT_TRUE(router.tpr(2, 3).timer.isRunning());
    // The reject's own number does not count; the quoted one does.
    router.trackReceivedMessage(3, 9, raw({0x3F, 0x00, 0x00, 0x00, 0x05, 0x20}));
    // Byte 4 (0x05) quotes the tracked number and byte 5 (0x20) the request code; together they
    // pick tpr(2, 3).
    EXPECT_FALSE(router.tpr(2, 3).timer.isRunning());
    EXPECT_EQ(router.tpr(2, 3).retries, 0);
    EXPECT_EQ(router.tpr(2, 3).messageNumber, 0u);
}

TEST_F(TimeoutsTest, OutstationRepliesStopTheirRequests)
{
    // Mode 1 tracks one outstation row per request code, 0x10 to 0x13, all to address 1.
    router.setTransponderOutstationMode(5);
    router.setMessageTimeout(5000);
    for (std::uint8_t code : {0x10, 0x11, 0x12, 0x13})
        router.trackSentMessage(1, raw({code}), 0);
    for (int row = 0; row < 4; ++row)
        ASSERT_TRUE(router.os(row, 1).timer.isRunning()) << row;

    // A single 0x21 reply stops three rows at once, leaving only the row started by 0x10.
    router.trackReceivedMessage(1, 0, raw({0x21, 0x00}));
    EXPECT_TRUE(router.os(TestRouter::kDeviceModificationRow, 1).timer.isRunning());
    EXPECT_FALSE(router.os(TestRouter::kExtendedStatusRow, 1).timer.isRunning());
    EXPECT_FALSE(router.os(TestRouter::kDeviceDataRow, 1).timer.isRunning());
    EXPECT_FALSE(router.os(TestRouter::kOutstationControlRow, 1).timer.isRunning());
    // That last row stops only on a 0x20 reply.
    router.trackReceivedMessage(1, 0, raw({0x20, 0x00}));
    EXPECT_FALSE(router.os(TestRouter::kDeviceModificationRow, 1).timer.isRunning());
}

// Addresses 0 and 255, empty messages, and IP checks on addresses 0 and 255 all leave every one of
// address 3's ten kinds idle.
TEST_F(TimeoutsTest, OutOfRangeAddressesAndEmptyMessagesChangeNothing)
{
    enterTransponderLink();
    for (std::uint8_t address : {0, 255})
        router.trackSentMessage(address, raw({0x20}), 0);
    router.trackSentMessage(3, RawMessage(ByteSequence()), 0);
    router.trackReceivedMessage(3, 0, RawMessage(ByteSequence()));
    router.checkLccTimeoutsAt(0, "10.0.0.2:5000");
    router.checkIpOutstationTimeouts(255, "10.0.0.2:5000");
    for (int kind = 1; kind <= 10; ++kind)
        EXPECT_FALSE(router.tpr(kind, 3).timer.isRunning());
}

// ---- The checks ----

TEST_F(TimeoutsTest, DisabledTimeoutsTrackNothingButRepliesStillStop)
{
    enterTransponderLink();
    sendTracked(3, {0x1B}, 1);
    // setTimeoutsEnabled(false) also stops the kind-1 timer already running for 0x1B.
    router.setTimeoutsEnabled(false);
    EXPECT_FALSE(router.tpr(1, 3).timer.isRunning());
    sendTracked(3, {0x20}, 2);
    EXPECT_FALSE(router.tpr(2, 3).timer.isRunning());
    // A full minute later, process still finds nothing to report.
    advance(60000);
    router.process();
    EXPECT_TRUE(systemRecords().empty());

    // A timer started before the flag went down is still stopped by its answer.
    router.storeTimeoutsEnabled(true);
    sendTracked(3, {0x36}, 3);
    // storeTimeoutsEnabled changes only the flag, unlike setTimeoutsEnabled above, so the kind-8
    // timer is still running when its reply arrives.
    router.storeTimeoutsEnabled(false);
    router.trackReceivedMessage(3, 3, raw({0x36}));
    EXPECT_FALSE(router.tpr(8, 3).timer.isRunning());
}

TEST_F(TimeoutsTest, PollsAreNeverReportedOrResent)
{
    router.setInstationLccMode(1);
    router.setMessageTimeout(30000);
    // Codes 0xBE and 0xBC run under kinds 9 and 10.
    sendTracked(4, {0xBE}, 6);
    sendTracked(4, {0xBC}, 7);
    EXPECT_TRUE(router.tpr(9, 4).timer.isRunning());
    EXPECT_TRUE(router.tpr(10, 4).timer.isRunning());
    // Four steps of 40 s against a 30 s timeout: the poll timers expire repeatedly, but nothing is
    // logged or resent.
    for (int i = 0; i < 4; ++i) {
        advance(40000);
        router.process();
    }
    EXPECT_TRUE(systemRecords().empty());
    // Their answers stop them on the LCC link.
    router.trackReceivedMessage(4, 6, raw({0xBE}));
    router.trackReceivedMessage(4, 7, raw({0xBC}));
    EXPECT_FALSE(router.tpr(9, 4).timer.isRunning());
    EXPECT_FALSE(router.tpr(10, 4).timer.isRunning());

    // The transponder link knows no polls.
    enterTransponderLink();
    // The same code on the transponder link starts no kind-9 timer.
    sendTracked(4, {0xBE}, 8);
    EXPECT_FALSE(router.tpr(9, 4).timer.isRunning());
}

TEST_F(TimeoutsTest, ResendThatQueuesNothingIsReportedAndLeavesTheRecordIdle)
{
    // No station at address 3: the resend cannot go anywhere.
    enterTransponderLink();
    sendTracked(3, {0x20}, 1);
    // One millisecond short of the 5000 ms timeout; the next millisecond fires it.
    advance(4999);
    router.process();
    EXPECT_TRUE(systemRecords().empty());
    advance(1);
    router.process();
    EXPECT_EQ(
        systemRecords(),
        (Records{{"TIMEOUT", "Application-level timeout (1/3)\r\n\r\nResending STATION "
                             "STATUS REQUEST to device 003"},
                 {"RESEND FAILED", "Unable to resend STATION STATUS REQUEST to device 003"}}));
    // The failed resend leaves the timer stopped with retries at 1, so a later process has nothing
    // to expire and the log stays at two records.
    EXPECT_FALSE(router.tpr(2, 3).timer.isRunning());
    EXPECT_EQ(router.tpr(2, 3).retries, 1);
    advance(60000);
    router.process();
    EXPECT_EQ(systemRecords().size(), 2u);
}

// Address 1's device data (0x13) is reported before its device modification (0x10) even though it
// was sent second, and address 2 follows.
TEST_F(TimeoutsTest, OneAddressHandlesEveryExpiredKindInOnePassDeviceDataFirst)
{
    router.setTransponderOutstationMode(5);
    router.setMessageTimeout(5000);
    router.trackSentMessage(1, raw({0x10}), 0);
    router.trackSentMessage(1, raw({0x13}), 0);
    router.trackSentMessage(2, raw({0x11}), 0);
    advance(5000);
    router.process();
    std::vector<std::string> resent;
    for (const auto& [summary, detail] : systemRecords())
        if (summary == "TIMEOUT")
            resent.push_back(detail.substr(detail.find("Resending")));
    EXPECT_EQ(resent,
              (std::vector<std::string>{"Resending DEVICE DATA to device 001",
                                        "Resending DEVICE MODIFICATION REQUEST to device "
                                        "001",
                                        "Resending EXTENDED STATUS REQUEST to device 002"}));
}

TEST_F(TimeoutsTest, ProcessInIpLccModeLeavesTheTimersToTheLccStation)
{
    router.setInstationLccIpMode(1, false);
    router.setMessageTimeout(30000);
    router.setTimeoutsEnabled(true);
    sendTracked(2, {0x1B}, 1);
    advance(30000);
    // In IP LCC mode process does not look at the timers: the expired kind-1 timer is still
    // running and nothing is logged until serviceIpEndpoint checks address 2.
    router.process();
    EXPECT_TRUE(systemRecords().empty());
    EXPECT_TRUE(router.tpr(1, 2).timer.isRunning());

    router.serviceIpEndpoint(2, "10.0.0.2:5000");
    ASSERT_FALSE(systemRecords().empty());
    EXPECT_EQ(systemRecords()[0],
              (std::pair<std::string, std::string>{
                  "TIMEOUT", "Application-level timeout (1/3)\r\n\r\nResending REQUEST FAULT "
                             "REPORT to device 10.0.0.2:5000"}));

    // The serial LCC link still checks in process.
    services.eventLog().clear();
    // On the serial LCC link the same expiry is reported from process.
    router.setInstationLccMode(1);
    sendTracked(2, {0x36}, 2);
    advance(30000);
    router.process();
    ASSERT_FALSE(systemRecords().empty());
    EXPECT_EQ(systemRecords()[0].first, "TIMEOUT");
}

TEST_F(TimeoutsTest, EndpointServiceChecksTheIpMasterModesOnly)
{
    // A simulated IP outstation's station is serviced, not checked; the serial modes have no
    // endpoint checks.
    for (auto enter : {+[](MessageRouter& r) { r.setIpOutstationSimulationMode(5, false); },
                       +[](MessageRouter& r) { r.setTransponderOutstationMode(5); },
                       +[](MessageRouter& r) { r.setInstationLccMode(1); }}) {
        enter(router);
        router.setMessageTimeout(5000);
        router.trackSentMessage(9, raw({0x13}), 0);
        router.trackSentMessage(9, raw({0x1B}), 0);
        advance(5000);
        router.serviceIpEndpoint(9, "10.0.1.5:4000");
        EXPECT_TRUE(systemRecords().empty());
        // Clears the timers left by this mode before the next mode runs.
        router.resetTimeouts();
    }
    // The IP OAL mode is one the endpoint service does check.
    router.setIpOalMode(5);
    router.setMessageTimeout(5000);
    router.trackSentMessage(9, raw({0x13}), 0);
    advance(5000);
    router.serviceIpEndpoint(9, "10.0.1.5:4000");
    EXPECT_EQ(systemRecords().size(), 2u);  // the timeout and the resend that found no station
}

TEST_F(TimeoutsTest, TimeoutDropsTheQueuedCopyOfTheRequest)
{
    SlaveLookup lookup(services.statistics());
    // Wired to a real SlaveLookup, so station 3 exists and its queued messages can be discarded.
    TestRouter linked{services, &lcc, &lookup, nullptr, nullptr, nullptr, nullptr, nullptr};
    lookup.createStations(linked);
    lookup.addToPollList(3, false);
    linked.setProcessor(&hooks);
    linked.setLccTransponderMode();
    linked.setMessageTimeout(5000);
    // Two messages are queued with tags 41 and 42. The timeout of the 0x20 request discards only
    // tag 41, recorded as {3, 41, false}.
    lookup.getStation(3)->queueMessage(41, ByteSequence{0x20});
    lookup.getStation(3)->queueMessage(42, ByteSequence{0x1B});
    linked.setMessageNumber(1);
    linked.trackSentMessage(3, raw({0x20}), 0);
    advance(5000);
    linked.process();
    EXPECT_EQ(hooks.activity, (std::vector<RecordingHooks::Activity>{{3, 41, false}}));

    // Discarding by tag drops 42. The calls on address 0 and address 255 add nothing, so only one
    // more entry appears.
    linked.discardQueuedMessage(3, 42);
    linked.discardQueuedRequests(0, 0x1B);
    linked.discardQueuedMessage(255, 42);
    EXPECT_EQ(hooks.activity,
              (std::vector<RecordingHooks::Activity>{{3, 41, false}, {3, 42, false}}));
}

// ---- Resends through the real senders ----

class ResendTest : public TimeoutsTest {
protected:
    // Creates stations for the linked router before any test adds an address to the poll list.
    ResendTest()
    {
        lookup.createStations(linked);
        linked.setProcessor(&hooks);
    }
    // Drops the address from each transmitted entry, keeping tag and bytes in send order.
    std::vector<std::pair<MessageTag, ByteSequence>> sent()
    {
        std::vector<std::pair<MessageTag, ByteSequence>> result;
        for (const auto& [address, tag, bytes] : hooks.transmitted)
            result.emplace_back(tag, bytes);
        return result;
    }

    // Declared before linked, so it is constructed before linked takes its address and destroyed
    // after it.
    SlaveLookup lookup{services.statistics()};
    TestRouter linked{services, &lcc, &lookup, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(ResendTest, SilentTransponderIsAskedThreeTimesThenGivenUp)
{
    lookup.addToPollList(3, false);
    linked.setLccTransponderMode();
    linked.setMessageTimeout(5000);
    linked.setTimeoutsEnabled(true);
    const MessageTag first = linked.sendTprStationStatusRequest(3, false);
    ASSERT_NE(first, 0);

    advance(4999);
    linked.process();
    EXPECT_TRUE(systemRecords().empty());
    // Timeouts fall at 5000, 10000 and 15000 ms: two resends, then the give-up.
    for (int second : {5, 10, 15}) {
        SCOPED_TRACE(second);
        advance(second == 5 ? 1 : 5000);
        linked.process();
    }
    const std::string head = "Application-level timeout (";
    EXPECT_EQ(
        systemRecords(),
        (Records{{"TIMEOUT", head + "1/3)\r\n\r\nResending STATION STATUS REQUEST to device 003"},
                 {"TIMEOUT", head + "2/3)\r\n\r\nResending STATION STATUS REQUEST to device 003"},
                 {"DEVICE 003 NOT RESPONDING",
                  head + "3/3)\r\n\r\nDevice 003 is not responding to STATION STATUS REQUEST"}}));
    // Three sends in all, each timeout dropping the copy still queued.
    const auto copies = sent();
    ASSERT_EQ(copies.size(), 3u);
    for (const auto& [tag, bytes] : copies)
        EXPECT_EQ(bytes, ByteSequence{0x20});
    // Every timeout, the third included, discards the copy sent just before it, by that copy's
    // tag.
    EXPECT_EQ(hooks.activity, (std::vector<RecordingHooks::Activity>{{3, copies[0].first, false},
                                                                     {3, copies[1].first, false},
                                                                     {3, copies[2].first, false}}));
    // The hook hears about address 3 exactly once, at the give-up.
    EXPECT_EQ(hooks.notResponding, std::vector<std::uint8_t>{3});
    EXPECT_FALSE(linked.tpr(2, 3).timer.isRunning());
    EXPECT_EQ(linked.tpr(2, 3).retries, 0);

    // Nothing more after the give-up.
    advance(60000);
    linked.process();
    EXPECT_EQ(systemRecords().size(), 3u);
}

TEST_F(ResendTest, AnswerToTheResendEndsTheSequence)
{
    lookup.addToPollList(3, false);
    linked.setLccTransponderMode();
    linked.setMessageTimeout(5000);
    linked.setTimeoutsEnabled(true);
    ASSERT_NE(linked.sendTprReset(3, false), 0);
    advance(5000);
    linked.process();
    // The resend went with a new number; an answer quoting the first one does not count.
    const std::uint8_t resentWith = linked.getMessageNumber();
    // One less than the resend's number; the cast keeps it in range, so a resend number of 0 gives
    // 255.
    linked.trackReceivedMessage(3, static_cast<std::uint8_t>(resentWith - 1), raw({0x36}));
    EXPECT_TRUE(linked.tpr(8, 3).timer.isRunning());
    linked.trackReceivedMessage(3, resentWith, raw({0x36}));
    EXPECT_FALSE(linked.tpr(8, 3).timer.isRunning());
    EXPECT_EQ(linked.tpr(8, 3).retries, 0);
    advance(60000);
    linked.process();
    // Only the single TIMEOUT record from the first expiry.
    EXPECT_EQ(systemRecords().size(), 1u);
}

TEST_F(ResendTest, BlankLoopDeviceDataIsResentInItsBlankLoopForm)
{
    loadSite();
    lookup.addToPollList(1, true);
    linked.setTransponderOutstationMode(5);
    linked.setMessageTimeout(5000);
    linked.setTimeoutsEnabled(true);
    ASSERT_NE(linked.sendResetDeviceData(1, false), 0);
    advance(5000);
    linked.process();
    ASSERT_FALSE(systemRecords().empty());
    EXPECT_EQ(systemRecords()[0].second,
              "Application-level timeout (1/3)\r\n\r\nResending DEVICE DATA (RESET) to device 001");
    const auto copies = sent();
    ASSERT_EQ(copies.size(), 2u);
    // The resent bytes equal the original's, so the reset form is kept rather than rebuilt as
    // plain device data.
    EXPECT_EQ(copies[1].second, copies[0].second);
    // The resend restarted the row's timer, and the row counts one retry.
    EXPECT_TRUE(linked.os(TestRouter::kDeviceDataRow, 1).timer.isRunning());
    EXPECT_EQ(linked.os(TestRouter::kDeviceDataRow, 1).retries, 1);
}

// ---- The IP LCC and the transponders behind it ----

TEST_F(TimeoutsTest, TransponderBehindTheIpLccTimesOutIsResentAndGivenUp)
{
    // The LCC's station (address 1) carries the requests to transponder 5 behind it; their timer
    // runs under 5, and the station's pass finds it.
    const std::string endpoint = "10.0.0.2:5000";
    IpSlaveLookup lookup(services.services());
    TestRouter ipRouter{services, &lcc, nullptr, nullptr, &lookup, nullptr, nullptr, nullptr};
    ipRouter.setProcessor(&hooks);
    ASSERT_TRUE(lookup.add(1, endpoint, &ipRouter, 1));
    ipRouter.setInstationLccIpMode(1, false);
    ipRouter.setMessageTimeout(30000);
    ipRouter.setTimeoutsEnabled(true);

    ASSERT_NE(ipRouter.sendLccStationStatusRequest(5, false, 0, endpoint), 0);
    // The timer holds the number the request went out with, which is still the router's current
    // number.
    EXPECT_EQ(ipRouter.tpr(2, 5).messageNumber, ipRouter.getMessageNumber());
    ipRouter.process();  // no serial LCC link in this mode: nothing is checked here
    advance(29999);
    ipRouter.serviceIpEndpoint(1, endpoint);
    EXPECT_TRUE(systemRecords().empty());

    const std::string head = "Application-level timeout (";
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        // The first step completes the 30000 ms timeout; each later step is one full timeout.
        advance(count == 1 ? 1 : 30000);
        ipRouter.process();
        ipRouter.serviceIpEndpoint(1, endpoint);
        ASSERT_EQ(systemRecords().size(), static_cast<std::size_t>(count));
        if (count < 3) {
            EXPECT_EQ(systemRecords().back(),
                      (std::pair<std::string, std::string>{
                          "TIMEOUT", head + std::to_string(count) +
                                         "/3)\r\n\r\nResending STATION STATUS REQUEST to "
                                         "device " +
                                         endpoint}));
            // The resend went out through the LCC's station and its timer holds its number.
            EXPECT_TRUE(ipRouter.tpr(2, 5).timer.isRunning());
            EXPECT_EQ(ipRouter.tpr(2, 5).retries, count);
            EXPECT_EQ(ipRouter.tpr(2, 5).messageNumber, ipRouter.getMessageNumber());
        }
    }
    EXPECT_EQ(systemRecords().back(), (std::pair<std::string, std::string>{
                                          "DEVICE " + endpoint + " NOT RESPONDING",
                                          head + "3/3)\r\n\r\nDevice " + endpoint +
                                              " is not responding to STATION STATUS REQUEST"}));
    // The original request and the two resends, all addressed to transponder 5.
    ASSERT_EQ(hooks.transmitted.size(), 3u);
    for (const auto& [address, tag, bytes] : hooks.transmitted) {
        EXPECT_EQ(address, 5);
        EXPECT_EQ(bytes, ByteSequence{0x20});
    }
    EXPECT_FALSE(ipRouter.tpr(2, 5).timer.isRunning());
    EXPECT_EQ(ipRouter.tpr(2, 5).retries, 0);
    advance(60000);
    ipRouter.serviceIpEndpoint(1, endpoint);
    EXPECT_EQ(systemRecords().size(), 3u);
    lookup.remove(endpoint);
}

// ---- Requests sent from several threads ----

// The LAPB driver's queue as two sending threads reach it: the number each request went with.
class NumberedLapb : public LapbMessageQueue {
public:
    void queueMessage(MessageTag, std::uint8_t, std::uint8_t, std::uint8_t number,
                      const ByteSequence& message) override
    {
        std::lock_guard lock(m_mutex);
        // Keeps the last number queued per first byte; an empty message is stored under 0.
        m_numbers[message.empty() ? 0 : message[0]] = number;
    }
    void queueRawMessage(const ByteSequence&, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    std::uint8_t numberOf(std::uint8_t code)
    {
        std::lock_guard lock(m_mutex);
        // A code never queued reads as 0 from the zero-initialised array.
        return m_numbers[code];
    }

private:
    std::mutex m_mutex;
    std::array<std::uint8_t, 256> m_numbers{};
};

TEST_F(TimeoutsTest, RepliesToRequestsFromTwoThreadsStopTheirOwnTimers)
{
    // The GUI and the script thread each send a request to the LCC at once; each reply quotes the
    // number its request went with and must stop that request's timer, in either order.
    NumberedLapb lapb;
    router.setLapbDriver(&lapb);
    router.setInstationLccMode(1);
    router.setMessageTimeout(5000);
    router.setTimeoutsEnabled(true);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // A fresh latch each round makes both threads send at the same moment, so they race for
        // message numbers.
        std::latch start(2);
        std::thread gui([&] {
            start.arrive_and_wait();
            router.sendLccStationStatusRequest(3, false, 0, MessageRouter::kLapbEndpoint);
        });
        std::thread script([&] {
            start.arrive_and_wait();
            router.sendLccRequestFaultReport(3, false, 0, MessageRouter::kLapbEndpoint);
        });
        gui.join();
        script.join();
        ASSERT_TRUE(router.tpr(2, 3).timer.isRunning());
        ASSERT_TRUE(router.tpr(1, 3).timer.isRunning());

        const auto statusReply = [&] {
            // Each reply quotes the number the LAPB queue saw for its own request, so numbers
            // crossed between the threads would leave a timer running.
            router.trackReceivedMessage(3, lapb.numberOf(0x20), raw({0x21, 0x00}));
        };
        const auto faultReply = [&] {
            router.trackReceivedMessage(3, lapb.numberOf(0x1B), raw({0x1C, 0x00}));
        };
        // Alternates the reply order by round parity.
        if (round % 2 == 0) {
            statusReply();
            faultReply();
        } else {
            faultReply();
            statusReply();
        }
        ASSERT_FALSE(router.tpr(2, 3).timer.isRunning());
        ASSERT_FALSE(router.tpr(1, 3).timer.isRunning());
    }
    // With every timer stopped, a minute later nothing expires.
    advance(60000);
    router.process();
    EXPECT_TRUE(systemRecords().empty());
}

// ---- Giving up ----

TEST_F(TimeoutsTest, GivingUpTellsTheScriptOnlyAfterTheTableLockIsReleased)
{
    loadSite();
    enterTransponderLink();
    router.setResponding(5, true);
    sendTracked(5, {0x20}, 1);
    // With retries at 2, the next expiry is the third and gives up.
    router.tpr(2, 5).retries = 2;  // two timeouts already, the last resend went out

    // The script stops its threads when told; one of them is waiting for the table lock.
    bool otherThreadFinished = false;
    std::thread other;
    // The hook starts a thread that calls getMessageTimeout and waits up to 5 s for it. If the
    // router still held the lock that call needs while running the hook, the wait would time out
    // and the check below would fail.
    hooks.onNotResponding = [&](std::uint8_t) {
        std::packaged_task<void()> task([&] { (void)router.getMessageTimeout(); });
        std::future<void> done = task.get_future();
        other = std::thread(std::move(task));
        otherThreadFinished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    advance(5000);
    router.process();
    // Joined here, so the thread never outlives the locals it captured.
    if (other.joinable())
        other.join();

    EXPECT_EQ(hooks.notResponding, std::vector<std::uint8_t>{5});
    EXPECT_TRUE(otherThreadFinished);
    EXPECT_FALSE(router.tpr(2, 5).timer.isRunning());
    EXPECT_EQ(router.tpr(2, 5).retries, 0);
    EXPECT_EQ(router.tpr(2, 5).messageNumber, 0u);
    bool connected = true;
    bool responding = true;
    // Giving up marks transponder 5 as not responding in the site model, where setResponding had
    // set it true.
    lcc.getTransponder(5)->getConnectionState(connected, responding);
    EXPECT_FALSE(responding);
    EXPECT_EQ(systemRecords().back().first, "DEVICE 005 NOT RESPONDING");
}

TEST_F(TimeoutsTest, GivingUpClearsTheKeptParameterOfItsKind)
{
    enterTransponderLink();
    sendTracked(3, {0x23, 0x02}, 1);
    // The kept parameter 2 for kind 3 is cleared to 0 by the give-up that retries 2 leads to.
    router.parameter(3, 3) = 2;
    router.tpr(3, 3).retries = 2;
    advance(5000);
    router.process();
    EXPECT_EQ(router.parameter(3, 3), 0);
    // No transponder at 3 in an empty model: the script is told all the same.
    EXPECT_EQ(hooks.notResponding, std::vector<std::uint8_t>{3});
}

TEST_F(TimeoutsTest, IpOutstationGivenUpHasItsConnectionClosed)
{
    loadSite("site.ip", true);
    IpSlaveLookup lookup(services.services());
    TestRouter ipRouter{services, &lcc, nullptr, nullptr, &lookup, nullptr, nullptr, nullptr};
    ipRouter.setProcessor(&hooks);
    ipRouter.setInstationOutstationIpMode(5);
    ipRouter.setMessageTimeout(5000);
    ipRouter.setTimeoutsEnabled(true);

    const std::string endpoint = iptest::freeEndpoint(1);
    IpSecondaryStation::Timings timings;
    timings.idleCloseSleepMs = 0;
    auto station = std::make_shared<IpSecondaryStation>(endpoint, 1, &ipRouter, services.services(),
                                                        0, timings);
    ASSERT_TRUE(lookup.insert(endpoint, station));
    iptest::TestPeer peer;
    ASSERT_TRUE(peer.listenOn(endpoint));
    ASSERT_TRUE(station->connect());
    ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        station->cycle();
        return station->isConnected();
    }));

    // Unpaused so the reply-failure count for address 1 can rise.
    services.statistics().setPaused(false);
    const auto failuresBefore =
        services.statistics().getArrayCount(CommsStatistics::ReplyFailures, 1);
    ipRouter.trackSentMessage(1, raw({0x13}), 0);
    // Makes this expiry the third, so the outstation is given up.
    ipRouter.os(TestRouter::kDeviceDataRow, 1).retries = 2;
    advance(5000);
    ipRouter.serviceIpEndpoint(1, endpoint);
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::ReplyFailures, 1),
              failuresBefore + 1);
    ASSERT_FALSE(systemRecords().empty());
    EXPECT_EQ(systemRecords().back().first, "TIMEOUT, OS " + endpoint + " NOT RESPONDING");
    EXPECT_EQ(hooks.notResponding, std::vector<std::uint8_t>{1});
    // One more cycle after the give-up finds the connection closed.
    station->cycle();
    EXPECT_FALSE(station->isConnected());
    lookup.remove(endpoint);
}

}  // namespace
