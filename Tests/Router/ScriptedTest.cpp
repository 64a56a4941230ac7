// The script's reply tables (REPLY flags and OVERRIDE bytes), their two numberings, the lookups
// that map a request to its kinds, and the scripted simulated-device receive handlers.

#include "ScriptedRouterFixture.h"

#include "Protocol/GenericMessages.h"
#include "Protocol/LogType.h"
#include "Protocol/Transponder/LinkCodecs.h"
#include "Router/ReplyKinds.h"

using namespace scriptedtest;

namespace {

// ---- The two numberings.

struct KindRow {
    const char* keyword;
    // Each keyword has two numbers: its REPLY kind, the automatic flag, and its OVERRIDE kind, the
    // scripted bytes.
    std::int32_t replyKind;  // -1: REPLY has no such keyword
    std::int32_t overrideKind;
    // The request code on each link whose lookup must return both kinds; -1 means that link's
    // lookup is not checked for this row.
    std::int32_t outstationCode;  // -1: no simulated outstation request consults it
    std::int32_t transponderCode;
};

// gtest prints only the keyword when a parameter appears in a failure message.
void PrintTo(const KindRow& row, std::ostream* os)
{
    *os << row.keyword;
}

class ReplyKindTableTest : public ::testing::TestWithParam<KindRow> {};

TEST_P(ReplyKindTableTest, KeywordKindsAndTheRequestsThatConsultThem)
{
    const KindRow& row = GetParam();
    // A row is checked only on the links it lists, so DEVPOLL and LCCPOLL rows check no lookup at
    // all.
    if (row.outstationCode >= 0) {
        const auto kinds = outstationReplyKinds(static_cast<std::uint8_t>(row.outstationCode));
        ASSERT_TRUE(kinds.has_value());
        EXPECT_EQ(toInt(kinds->automatic), row.replyKind);
        EXPECT_EQ(toInt(kinds->scripted), row.overrideKind);
    }
    if (row.transponderCode >= 0) {
        const auto kinds = transponderReplyKinds(static_cast<std::uint8_t>(row.transponderCode));
        ASSERT_TRUE(kinds.has_value());
        EXPECT_EQ(toInt(kinds->automatic), row.replyKind);
        EXPECT_EQ(toInt(kinds->scripted), row.overrideKind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, ReplyKindTableTest,
    ::testing::Values(KindRow{"OSCONTROL", 0, 0, 0x12, 0xB4}, KindRow{"DEVDATA", 1, 1, 0x13, 0x4A},
                      KindRow{"DEVMOD", 2, 2, 0x10, 0x23}, KindRow{"DEVPOLL", 12, 3, -1, -1},
                      KindRow{"EXTSTATUS", 3, 4, 0x11, 0xB0},
                      KindRow{"FAULTREPORT", 4, 5, -1, 0x1B}, KindRow{"LCCPOLL", 11, 6, -1, -1},
                      KindRow{"RESET", 6, 7, -1, 0x36}, KindRow{"SITEDATA", 7, 8, -1, 0x39},
                      KindRow{"STATIONSTATUS", 8, 9, -1, 0x20}, KindRow{"TIME", 9, 10, -1, 0x10}),
    [](const auto& info) { return std::string(info.param.keyword); });

TEST(ReplyKinds, EnumeratorsCarryTheScriptNumbers)
{
    // The enumerators' values are the script's numbers, so toInt of an enumerator can go straight
    // into a table call.
    EXPECT_EQ(toInt(AutoReplyKind::ExtStatus), 3);
    EXPECT_EQ(toInt(AutoReplyKind::LccPoll), 11);
    EXPECT_EQ(toInt(AutoReplyKind::DevPoll), 12);
    EXPECT_EQ(toInt(ScriptedReplyKind::DevPoll), 3);
    EXPECT_EQ(toInt(ScriptedReplyKind::ExtStatus), 4);
    EXPECT_EQ(toInt(ScriptedReplyKind::Time), 10);
}

TEST(ReplyKinds, RequestsWithoutAKindFindNone)
{
    // UPDATE TIME and ALERT ACKNOWLEDGE on the outstation link, ALERT ACKNOWLEDGE and the polls
    // on the transponder link.
    for (std::uint8_t code : {0x01, 0x34, 0x1B, 0x36, 0x00, 0xFF})
        EXPECT_FALSE(outstationReplyKinds(code).has_value()) << int(code);
    // 0x12 and 0x13 have outstation kinds, OSCONTROL and DEVDATA, but none on the transponder
    // link; the lookups are per link.
    for (std::uint8_t code : {0xBA, 0xBC, 0xBE, 0x12, 0x13, 0x00})
        EXPECT_FALSE(transponderReplyKinds(code).has_value()) << int(code);
}

// ---- The tables.

class ScriptedTablesTest : public ScriptedRouterFixture {
protected:
    // Every flag of the address, as 0/1 digits.
    std::string flagsOf(std::uint8_t address)
    {
        std::string text;
        // One digit per REPLY kind, kind 0 first, so the flag of kind 3 is the fourth digit.
        for (int kind = 0; kind < MessageRouter::kAutoReplyKinds; ++kind)
            text += router.getSimAutoReply(address, kind) ? '1' : '0';
        return text;
    }
};

TEST_F(ScriptedTablesTest, ReplyOffSwitchesOneKindOfOneAddress)
{
    router.setSimAutoReply(5, toInt(AutoReplyKind::ExtStatus), 0);
    // Kind 3, EXTSTATUS, for address 5 only: the fourth digit is 0 and addresses 4 and 6 keep
    // every flag.
    EXPECT_EQ(flagsOf(5), "1110111111");
    EXPECT_EQ(flagsOf(4), "1111111111");
    EXPECT_EQ(flagsOf(6), "1111111111");
    router.setSimAutoReply(5, toInt(AutoReplyKind::ExtStatus), 1);
    EXPECT_EQ(flagsOf(5), "1111111111");
}

TEST_F(ScriptedTablesTest, SettersRefuseAddressesAndKindsOutsideTheTables)
{
    struct Call {
        std::int32_t address;
        std::int32_t kind;
    };
    // The polls' REPLY kinds, a kind past the table, negative values, addresses past 255.
    for (Call call :
         {Call{7, toInt(AutoReplyKind::LccPoll)}, Call{7, toInt(AutoReplyKind::DevPoll)},
          Call{7, 10}, Call{7, -1}, Call{256, 3}, Call{-1, 3}, Call{1000, 0}})
        router.setSimAutoReply(call.address, call.kind, 0);
    for (int address = 0; address < MessageRouter::kAddressRows; ++address)
        ASSERT_EQ(flagsOf(static_cast<std::uint8_t>(address)), "1111111111") << address;

    const ByteSequence bytes = bytesOf("21 00 01");
    for (Call call : {Call{256, 4}, Call{-1, 4}, Call{5, 11}, Call{5, -1}})
        router.storeScriptedReply(call.address, call.kind, bytes);
    // The loop runs from -1 to the table size inclusive, so both out-of-range ends are read as
    // well as every stored kind.
    for (int kind = -1; kind <= MessageRouter::kScriptedReplyKinds; ++kind)
        EXPECT_TRUE(router.takeScriptedReply(5, kind).empty()) << kind;
    EXPECT_TRUE(router.takeScriptedReply(256, 4).empty());
    EXPECT_TRUE(router.takeScriptedReply(-1, 4).empty());
}

// Every table a script writes, refusing the same kinds of bad argument: each call of the table
// must leave every table at its reset values.
TEST_F(ScriptedTablesTest, EveryScriptTableRefusesOutOfRangeCalls)
{
    struct BadCall {
        const char* name;
        void (*call)(MessageRouter&);
    };
    // Each call is out of range in exactly one argument, so any table it reached would show a
    // value other than its reset value.
    const BadCall calls[] = {
        {"reply delay 256", [](MessageRouter& r) { r.setReplyDelay(256, 500); }},
        {"reply delay -1", [](MessageRouter& r) { r.setReplyDelay(-1, 500); }},
        {"acknowledge address 300", [](MessageRouter& r) { r.setAutoAcknowledge(300, 0, 0); }},
        {"acknowledge type 8", [](MessageRouter& r) { r.setAutoAcknowledge(5, 8, 0); }},
        {"acknowledge type -1", [](MessageRouter& r) { r.setAutoAcknowledge(5, -1, 0); }},
        {"reply address 256", [](MessageRouter& r) { r.setSimAutoReply(256, 0, 0); }},
        {"reply kind LCCPOLL", [](MessageRouter& r) { r.setSimAutoReply(7, 11, 0); }},
        {"override address -1", [](MessageRouter& r) { r.storeScriptedReply(-1, 0, {0x01}); }},
        {"override kind 11", [](MessageRouter& r) { r.storeScriptedReply(7, 11, {0x01}); }},
    };
    for (const BadCall& bad : calls) {
        SCOPED_TRACE(bad.name);
        bad.call(router);
        // After every bad call the whole state is checked: all rows, every flag, delay,
        // acknowledge and override.
        for (int address = 0; address < MessageRouter::kAddressRows; ++address) {
            const auto a = static_cast<std::uint8_t>(address);
            ASSERT_EQ(flagsOf(a), "1111111111") << address;
            ASSERT_EQ(router.getReplyDelay(a), 0) << address;
            for (std::uint8_t type = 0; type < MessageRouter::kAlertTypes; ++type)
                ASSERT_TRUE(router.getAutoAcknowledge(a, type)) << address;
            for (int kind = 0; kind < MessageRouter::kScriptedReplyKinds; ++kind)
                ASSERT_TRUE(router.takeScriptedReply(address, kind).empty()) << address;
        }
    }
}

TEST_F(ScriptedTablesTest, OverrideIsStoredUnderItsOwnNumberAndStays)
{
    ByteSequence bytes = bytesOf("21 01 02 03");
    router.storeScriptedReply(5, toInt(ScriptedReplyKind::ExtStatus), bytes);
    // Changing the caller's sequence afterwards proves the router kept its own copy of the bytes.
    bytes[0] = 0x99;  // the script's later changes do not reach the stored copy
    EXPECT_EQ(router.takeScriptedReply(5, 4), bytesOf("21 01 02 03"));
    // Kind 3 is DEVPOLL, not EXTSTATUS, so the same bytes are not found under the REPLY number.
    EXPECT_TRUE(router.takeScriptedReply(5, 3).empty());
    // Taking leaves it for the next request of the kind.
    EXPECT_EQ(router.takeScriptedReply(5, 4), bytesOf("21 01 02 03"));
    // A second store of the same kind replaces the first bytes.
    router.storeScriptedReply(5, 4, bytesOf("21"));
    EXPECT_EQ(router.takeScriptedReply(5, 4), bytesOf("21"));
    // Addresses 0 and 255 have rows of their own.
    router.storeScriptedReply(0, 0, bytesOf("01"));
    router.storeScriptedReply(255, 10, bytesOf("02"));
    EXPECT_EQ(router.takeScriptedReply(0, 0), bytesOf("01"));
    EXPECT_EQ(router.takeScriptedReply(255, 10), bytesOf("02"));
}

TEST_F(ScriptedTablesTest, ResetPutsEveryTableBack)
{
    // Every kind of address 0, 5 and 255 is changed, so a reset that missed the first or last row
    // would show.
    for (int address : {0, 5, 255}) {
        for (int kind = 0; kind < MessageRouter::kAutoReplyKinds; ++kind)
            router.setSimAutoReply(address, kind, 0);
        for (int kind = 0; kind < MessageRouter::kScriptedReplyKinds; ++kind)
            router.storeScriptedReply(address, kind, bytesOf("AA"));
        router.setAutoAcknowledge(address, 3, 0);
        router.setReplyDelay(address, 750);
    }
    // One call resets all four tables: REPLY flags, overrides, acknowledge flags and reply delays.
    router.resetScriptedReplies();
    for (int address = 0; address < MessageRouter::kAddressRows; ++address) {
        const auto a = static_cast<std::uint8_t>(address);
        ASSERT_EQ(flagsOf(a), "1111111111") << address;
        for (int kind = 0; kind < MessageRouter::kScriptedReplyKinds; ++kind)
            ASSERT_TRUE(router.takeScriptedReply(address, kind).empty()) << address;
        for (std::uint8_t type = 0; type < MessageRouter::kAlertTypes; ++type)
            ASSERT_TRUE(router.getAutoAcknowledge(a, type)) << address;
        ASSERT_EQ(router.getReplyDelay(a), 0) << address;
    }
}

TEST_F(ScriptedTablesTest, LookupsPairTheFlagWithTheOverrideOfTheRequestsKinds)
{
    router.storeScriptedReply(5, toInt(ScriptedReplyKind::ExtStatus), bytesOf("21 0A"));
    router.storeScriptedReply(5, toInt(ScriptedReplyKind::Time), bytesOf("11 22"));
    // Address 6 has its EXTSTATUS flag off and no override stored.
    router.setSimAutoReply(6, toInt(AutoReplyKind::ExtStatus), 0);

    ByteSequence bytes;
    // Request 0x11 is EXTSTATUS on the outstation link, so the stored EXTSTATUS bytes come back
    // and the result is 1.
    EXPECT_EQ(router.scriptedTransponderReply(5, GenericMessageTPROS(bytesOf("11")), bytes), 1);
    EXPECT_EQ(bytes, bytesOf("21 0A"));
    bytes = ByteSequence();
    EXPECT_EQ(router.scriptedTransponderReply(6, GenericMessageTPROS(bytesOf("11")), bytes), 0);
    EXPECT_TRUE(bytes.empty());
    // On the transponder link EXTSTATUS is REQUEST EXTENDED STATUS DATA.
    EXPECT_EQ(router.scriptedLccReply(5, GenericMessageTPROS(bytesOf("B0")), bytes), 1);
    EXPECT_EQ(bytes, bytesOf("21 0A"));
    // On the transponder link 0x10 is TIME, so the TIME override is found; the request's later
    // bytes play no part.
    EXPECT_EQ(router.scriptedLccReply(5, GenericMessageTPROS(bytesOf("10 01 02 03")), bytes), 1);
    EXPECT_EQ(bytes, bytesOf("11 22"));

    // A request without a kind: 0, and the caller's bytes as they were.
    ByteSequence untouched = bytesOf("EE");
    // 0x01 on the outstation link and 0xBA on the transponder link map to no kind, so the result
    // is 0 and the output stays EE.
    EXPECT_EQ(
        router.scriptedTransponderReply(5, GenericMessageTPROS(bytesOf("01 0C 00 00")), untouched),
        0);
    EXPECT_EQ(router.scriptedLccReply(5, GenericMessageTPROS(bytesOf("BA 01 02")), untouched), 0);
    EXPECT_EQ(untouched, bytesOf("EE"));
}

// ---- Scripted receive handlers.

class ScriptedReceiveTest : public ScriptedRouterFixture {
protected:
    // Every receive test runs over the sample site, so the handlers can name the devices it
    // configures.
    void SetUp() override { loadSite(); }

    std::vector<std::string> badMessages()
    {
        std::vector<std::string> texts;
        for (const auto& entry : records())
            if (entry->getType() == LogType::BadMessage)
                texts.push_back(entry->getSummaryText() + " | " + entry->getDetail());
        return texts;
    }
    // Address and hex of every logged message.
    std::vector<std::string> loggedMessages()
    {
        std::vector<std::string> texts;
        for (const auto& entry : records())
            if (!entry->getBytes().empty() && entry->getType() != LogType::BadMessage)
                texts.push_back(hex(entry->getAddress()) + ": " + entry->getHex());
        return texts;
    }
};

TEST_F(ScriptedReceiveTest, InvalidBytesAreReportedWithTheLinksText)
{
    router.setOutstationSimulationMode(kTransponder, true);
    // 7F is no valid request on either link; each link's report names its peer, Transponder or
    // LCC.
    router.receiveAtScriptedSimOutstation(1, bytesOf("7F"), false);
    router.setTransponderSimulationMode(true);
    router.receiveAtScriptedSimTransponder(kTransponder, bytesOf("7F"), 3, 0, false, false);
    EXPECT_EQ(badMessages(),
              (std::vector<std::string>{
                  "BAD MESSAGE RECEIVED | Invalid message received from Transponder:\r\n7F",
                  "BAD MESSAGE RECEIVED | Invalid message received from LCC:\r\n7F"}));
    EXPECT_TRUE(hooks.received.empty());
    // The invalid request brought the number 3, but the number stays at 0, so a bad message is not
    // allowed to set it.
    EXPECT_EQ(router.getMessageNumber(), 0);
}

TEST_F(ScriptedReceiveTest, UnknownIpEndpointIsReportedAndHandsNothingOn)
{
    router.setIpOutstationSimulationMode(kTransponder, true);
    // Sent once before the IP link is switched on and once after: the report shows OS: 000 the
    // first time and the endpoint the second.
    router.receiveAtScriptedIpSimOutstation("10.9.9.9:4000", bytesOf("11"), false);
    router.setIpLink(true);
    router.receiveAtScriptedIpSimOutstation("10.9.9.9:4000", bytesOf("11"), false);
    EXPECT_EQ(badMessages(),
              (std::vector<std::string>{
                  "BAD MESSAGE RECEIVED | Invalid message received from device;\r\nOS: "
                  "000\r\nPACKET = 11",
                  "BAD MESSAGE RECEIVED | Invalid message received from device;\r\nOS: "
                  "10.9.9.9:4000\r\nPACKET = 11"}));
    EXPECT_TRUE(hooks.received.empty());
}

TEST_F(ScriptedReceiveTest, RequestIsLoggedAndReachesTheScript)
{
    router.setOutstationSimulationMode(kTransponder, true);
    router.receiveAtScriptedSimOutstation(1, bytesOf("11"), false);
    EXPECT_EQ(loggedMessages().front(), "01: 11");
    ASSERT_EQ(hooks.received.size(), 1u);
    EXPECT_EQ(hooks.received[0].address, 1);
    EXPECT_EQ(hooks.received[0].hex, "11");
    EXPECT_TRUE(badMessages().empty());
}

TEST_F(ScriptedReceiveTest, BroadcastReachesTheScriptAs255AndIsLoggedOnce)
{
    router.setOutstationSimulationMode(kTransponder, true);
    // Cleared first, so the first of the two broadcasts is logged and the second, from address 2,
    // is not logged again.
    router.resetBroadcastLogged();
    for (std::uint8_t address : {1, 2})
        router.receiveAtScriptedSimOutstation(address, bytesOf("01 0C 1E 00"), true);
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{"FF: 01 0C 1E 00"});
    ASSERT_EQ(hooks.received.size(), 2u);
    // Both copies reach the script under 255, the broadcast address, and not under 1 and 2.
    EXPECT_EQ(hooks.received[0].address, 255);
    EXPECT_EQ(hooks.received[1].address, 255);
    // Nobody answers UPDATE TIME.
    EXPECT_TRUE(hooks.transmitted.empty());
}

TEST_F(ScriptedReceiveTest, TransponderTakesTheRequestsNumberBeforeAnswering)
{
    router.setTransponderSimulationMode(true);
    // The number passed with the request, 7, becomes the router's number, so the answer can carry
    // it back.
    router.receiveAtScriptedSimTransponder(kTransponder, bytesOf("20"), 7, 0, false, false);
    EXPECT_EQ(router.getMessageNumber(), 7);
    ASSERT_EQ(hooks.received.size(), 1u);
    EXPECT_EQ(hooks.received[0].address, kTransponder);
    // A broadcast leaves the number alone.
    router.receiveAtScriptedSimTransponder(kTransponder, bytesOf("20"), 9, 0, false, true);
    EXPECT_EQ(router.getMessageNumber(), 7);
    EXPECT_EQ(hooks.received.back().address, 255);
}

// ---- What a scripted device answers: the model's answer, nothing, or the script's bytes.

class ScriptedAnswerTest : public ScriptedReceiveTest {
protected:
    // The I-field of the frame the station answers its next poll with; empty for an RR.
    std::string nextAnswer(SimSecondaryStation* station)
    {
        const std::vector<std::string> frames = simPoll(station);
        // A frame of six characters or fewer holds only the address and control bytes, an RR, so
        // the answer is empty.
        if (frames.size() != 1 || frames[0].size() <= 6)
            return "";
        // Each byte is two hex digits and a space, so six characters are the address and control
        // byte.
        return frames[0].substr(6);  // past the address and control bytes
    }
};

TEST_F(ScriptedAnswerTest, OutstationAnswersAsTheModelUntilTheScriptSaysOtherwise)
{
    router.setOutstationSimulationMode(kTransponder, true);
    SimSecondaryStation* one = connectedSim(1, SimSlaveLookup::kOutstationKind);
    SimSecondaryStation* two = connectedSim(2, SimSlaveLookup::kOutstationKind);

    // Tables at their reset values: the model's EXTENDED STATUS REPLY.
    router.receiveAtScriptedSimOutstation(1, bytesOf("11"), false);
    // 21 is the first byte of the model's EXTENDED STATUS REPLY.
    EXPECT_EQ(nextAnswer(one).substr(0, 2), "21");

    // REPLY EXTSTATUS OFF for address 1: logged and handed on, but not answered; 2 still is.
    router.setSimAutoReply(1, toInt(AutoReplyKind::ExtStatus), 0);
    // The request still reaches the script with its flag off; only the answer is held back.
    const std::size_t before = hooks.received.size();
    router.receiveAtScriptedSimOutstation(1, bytesOf("11"), false);
    EXPECT_EQ(one->getQueuedMessages(), 0u);
    EXPECT_EQ(hooks.received.size(), before + 1);
    router.receiveAtScriptedSimOutstation(2, bytesOf("11"), false);
    EXPECT_EQ(nextAnswer(two).substr(0, 2), "21");

    // OVERRIDE EXTSTATUS: the script's bytes go out unchanged while the kind is on, every time.
    router.setSimAutoReply(1, toInt(AutoReplyKind::ExtStatus), 1);
    router.storeScriptedReply(1, toInt(ScriptedReplyKind::ExtStatus), bytesOf("21 AA BB"));
    // Two requests in a row both get the bytes, since reading an override does not remove it.
    for (int request = 0; request < 2; ++request) {
        router.receiveAtScriptedSimOutstation(1, bytesOf("11"), false);
        EXPECT_EQ(nextAnswer(one), "21 AA BB");
    }
    const auto entries = records();
    EXPECT_EQ(entries.back()->getHex(), "21 AA BB");
    // A simulated outstation's own reply files as an outstation message.
    EXPECT_EQ(entries.back()->getType(), LogType::GenericOutstation);
    EXPECT_EQ(entries.back()->getSummaryText(), "SCRIPT-DEFINED MESSAGE");
}

TEST_F(ScriptedAnswerTest, OverrideUnderTheWrongNumberOrAPollKindChangesNothing)
{
    router.setOutstationSimulationMode(kTransponder, true);
    SimSecondaryStation* one = connectedSim(1, SimSlaveLookup::kOutstationKind);
    // EXTSTATUS is override kind 4; kind 3 is DEVPOLL, which no device consults.
    router.storeScriptedReply(1, toInt(ScriptedReplyKind::DevPoll), bytesOf("21 AA BB"));
    router.receiveAtScriptedSimOutstation(1, bytesOf("11"), false);
    const std::string answer = nextAnswer(one);
    EXPECT_EQ(answer.substr(0, 2), "21");
    EXPECT_NE(answer, "21 AA BB");
}

TEST_F(ScriptedAnswerTest, UpdateTimeAndAlertAcknowledgeAreNeverAnswered)
{
    router.setOutstationSimulationMode(kTransponder, true);
    SimSecondaryStation* one = connectedSim(1, SimSlaveLookup::kOutstationKind);
    // 01 is UPDATE TIME and 34 ALERT ACKNOWLEDGE; both reach the script but neither is answered.
    router.receiveAtScriptedSimOutstation(1, bytesOf("01 0C 1E 00"), false);
    router.receiveAtScriptedSimOutstation(1, bytesOf("34 01"), false);
    EXPECT_EQ(one->getQueuedMessages(), 0u);
    EXPECT_EQ(hooks.received.size(), 2u);
}

TEST_F(ScriptedAnswerTest, TransponderAnswersUpdateTimeOnlyWithTheScriptsBytes)
{
    router.setTransponderSimulationMode(true);
    SimSecondaryStation* station = connectedSim(kTransponder, SimSlaveLookup::kTransponderKind);
    // An UPDATE TIME request as the transponder link encodes it, with code 0x10 and the time
    // 12:30:00.
    const ByteSequence updateTime = linkcodec::encodeUpdateTime(0x10, Timestamp(12, 30, 0));

    // With no TIME override stored, the model itself gives no answer to UPDATE TIME.
    router.receiveAtScriptedSimTransponder(kTransponder, updateTime, 4, 0, false, false);
    EXPECT_EQ(station->getQueuedMessages(), 0u);

    router.storeScriptedReply(kTransponder, toInt(ScriptedReplyKind::Time), bytesOf("3E 10"));
    router.receiveAtScriptedSimTransponder(kTransponder, updateTime, 9, 0, false, false);
    // Header: the simulated transponder's 1, its address, packet 0, the request's number.
    EXPECT_EQ(nextAnswer(station), "01 05 00 09 3E 10");

    // REPLY TIME OFF silences even the override.
    router.setSimAutoReply(kTransponder, toInt(AutoReplyKind::Time), 0);
    router.receiveAtScriptedSimTransponder(kTransponder, updateTime, 10, 0, false, false);
    EXPECT_EQ(station->getQueuedMessages(), 0u);
}

TEST_F(ScriptedAnswerTest, TransponderOverrideReplacesTheModelsAnswer)
{
    router.setTransponderSimulationMode(true);
    SimSecondaryStation* station = connectedSim(kTransponder, SimSlaveLookup::kTransponderKind);
    router.storeScriptedReply(kTransponder, toInt(ScriptedReplyKind::StationStatus),
                              bytesOf("21 01 02"));
    router.receiveAtScriptedSimTransponder(kTransponder, bytesOf("20"), 7, 0, false, false);
    // The request's number, 7, is echoed in the header ahead of the STATIONSTATUS override's
    // bytes.
    EXPECT_EQ(nextAnswer(station), "01 05 00 07 21 01 02");
    router.setSimAutoReply(kTransponder, toInt(AutoReplyKind::StationStatus), 0);
    router.receiveAtScriptedSimTransponder(kTransponder, bytesOf("20"), 8, 0, false, false);
    EXPECT_EQ(station->getQueuedMessages(), 0u);
}

TEST_F(ScriptedAnswerTest, IpOutstationLogsItsAnswerOnlyWithoutAReplyDelay)
{
    const std::string endpoint = "127.0.0.9:4100";
    ASSERT_TRUE(ipSimSlaves.add(1, endpoint, &router));
    router.setIpOutstationSimulationMode(kTransponder, true);
    router.setIpLink(true);
    router.storeScriptedReply(1, toInt(ScriptedReplyKind::ExtStatus), bytesOf("21 CC"));

    // The endpoint resolves to address 1, so the override stored under 1 is what answers.
    router.receiveAtScriptedIpSimOutstation(endpoint, bytesOf("11"), false);
    ASSERT_EQ(hooks.received.size(), 1u);
    EXPECT_EQ(hooks.received[0].address, 1);
    auto messages = loggedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "01: 11");
    EXPECT_EQ(messages[1], "01: 21 CC");
    // The answer's log entry names the endpoint as its place.
    EXPECT_EQ(records().back()->getPlaceName(), endpoint);

    // A delay of zero or less sends at once, so the answer is logged now; a later one when the
    // station releases it.
    for (std::int32_t delay : {-250, 500}) {
        SCOPED_TRACE(delay);
        services.eventLog().clear();
        router.setReplyDelay(1, delay);
        router.receiveAtScriptedIpSimOutstation(endpoint, bytesOf("11"), false);
        const std::vector<std::string> expected =
            delay <= 0 ? std::vector<std::string>{"01: 11", "01: 21 CC"}
                       : std::vector<std::string>{"01: 11"};
        EXPECT_EQ(loggedMessages(), expected);
    }
}

}  // namespace
