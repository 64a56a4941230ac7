// The primary's station, frame by frame on a scripted adapter: every row of its link-state table,
// the turn's steps, the packet in flight, broadcasts and the drop operations.

#include "PolledDropRace.h"
#include "PolledStationFixture.h"

#include <atomic>
#include <thread>

#include "Comms/FrameObserver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SlaveLookup.h"

using namespace polledtest;

namespace {

// Drives one SecondaryStation at kAddress through a SlaveLookup on the fixture's scripted adapter,
// then checks the frames it sends, the link state it ends in and the events the router records.
// turn() calls pollOnce until it reports a finished turn. Whenever no scripted reply is waiting,
// it advances the fake clock by the reply timeout, so silence becomes a time-out. connect() and
// disconnectWanted() put the station into a starting state and clear the router, so each test sees
// only its own events. adapter.sent() returns the frames sent since its previous call, which lets
// each turn's frames be read on their own.
constexpr std::uint8_t kAddress = 5;

// A message of the outstation form with the code and data bytes 1, 2, ... of the given count.
ByteSequence messageOf(std::uint8_t code, std::size_t dataBytes)
{
    ByteSequence message;
    message.append(code);
    // For example, messageOf(0x31, 3) gives 31 01 02 03. The cast wraps, so a data byte at index
    // 255 or beyond starts again from 00.
    for (std::size_t i = 0; i < dataBytes; ++i)
        message.append(static_cast<std::uint8_t>(i + 1));
    return message;
}

class SecondaryStationTest : public PolledFixture {
protected:
    // The stations must exist before the adapter is attached and kAddress is put on the poll list;
    // getStation then returns the station this fixture drives.
    SecondaryStationTest() : lookup(services.statistics())
    {
        lookup.createStations(router);
        lookup.setSccDevice(&adapter);
        lookup.addToPollList(kAddress, true);
        station = lookup.getStation(kAddress);
    }

    // Runs one whole turn; the reply timer runs out whenever no reply is waiting. Returns the
    // frames sent in it.
    std::vector<std::string> turn()
    {
        // A turn needs only a few steps; a silent Connected station, for instance, takes three RRs
        // and three time-outs. The cap of 50 turns a station that never finishes into a test
        // failure instead of a hang.
        for (int step = 0; step < 50; ++step) {
            if (station->pollOnce(nullptr))
                return adapter.sent();
            // The clock moves only when nothing is queued, so a scripted reply is always read
            // before its timer can run out.
            if (adapter.pendingReplies() == 0)
                advance(SecondaryStation::kReplyTimeoutMs);
        }
        ADD_FAILURE() << "the turn did not end";
        return adapter.sent();
    }
    std::vector<std::string> turnWithReply(const std::string& reply)
    {
        adapter.reply(reply);
        return turn();
    }

    void connect()
    {
        // A fresh station answered with 05 73 goes to Connected. The router is cleared so that the
        // link-up event stays out of the tests' own expectations.
        ASSERT_EQ(turnWithReply("05 73"), std::vector<std::string>{"05 93"});
        ASSERT_EQ(station->getLinkState(), SecondaryStation::Connected);
        router.clear();
    }
    void disconnectWanted()
    {
        // As in the DisconnectedOther row, this reply to the SNRM leaves the station wanting DISC.
        turnWithReply("05 15");
        ASSERT_EQ(station->getLinkState(), SecondaryStation::DisconnectWanted);
        router.clear();
    }

    SlaveLookup lookup;
    SecondaryStation* station = nullptr;
};

// ---- The link-state table.

struct TableRow {
    // One row holds a starting state, the secondary's answer, the frames of the turn, the
    // resulting state and the router's events.
    const char* name;
    SecondaryStation::LinkState from;
    const char* reply;  // null: no response at all
    // The row expects three entries where silence makes the station repeat its command until it
    // gives up.
    std::vector<std::string> sent;
    SecondaryStation::LinkState to;
    std::vector<std::string> events;
};

// gtest prints a failing parameter by its row name instead of its raw fields.
void PrintTo(const TableRow& row, std::ostream* os)
{
    *os << row.name;
}

class SecondaryStationTableTest : public SecondaryStationTest,
                                  public ::testing::WithParamInterface<TableRow> {};

TEST_P(SecondaryStationTableTest, OneTurnMovesTheLinkAsTheTableSays)
{
    const TableRow& row = GetParam();
    // Only these two states need setting up; Disconnected is where a fresh station starts.
    if (row.from == SecondaryStation::Connected)
        connect();
    else if (row.from == SecondaryStation::DisconnectWanted)
        disconnectWanted();
    // A null reply runs the turn on time-outs alone.
    const std::vector<std::string> sent = row.reply ? turnWithReply(row.reply) : turn();
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(station->getLinkState(), row.to);
    EXPECT_EQ(router.events(), row.events);
    // Every row must end with no command outstanding, which shows the turn really finished.
    EXPECT_EQ(station->getOutstanding(), SecondaryStation::OutstandingNone);
}

// A reply from this address, even an unexpected one, ends the turn after a single command, so most
// rows expect one frame.
const std::vector<std::string> kSnrm{"05 93"};
const std::vector<std::string> kDisc{"05 53"};
const std::vector<std::string> kRr{"05 11"};
// The router's link-down event for address 005, shared by every row that loses the link.
const std::vector<std::string> kDown{"connected 005 down"};
const std::vector<std::string> kNone{};
using LS = SecondaryStation::LinkState;

// Each row reads from-state, reply, frames sent, to-state and events. In ConnectedFrmr, a
// Connected station polls with RR, gets an FRMR, reports the link down and will send DISC next. In
// ConnectedDm, it goes straight to Disconnected. The lambda names each generated test after its
// row.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecondaryStationTableTest,
    ::testing::Values(
        TableRow{"DisconnectedUa",
                 LS::Disconnected,
                 "05 73",
                 kSnrm,
                 LS::Connected,
                 {"connected 005 up"}},
        TableRow{"DisconnectedDm", LS::Disconnected, "05 1F", kSnrm, LS::Disconnected, kDown},
        TableRow{"DisconnectedFrmr", LS::Disconnected, "05 97 93 00 01", kSnrm,
                 LS::DisconnectWanted, kDown},
        TableRow{"DisconnectedOther", LS::Disconnected, "05 15", kSnrm, LS::DisconnectWanted,
                 kDown},
        TableRow{"DisconnectedSequenceError", LS::Disconnected, "05 31", kSnrm,
                 LS::DisconnectWanted, kDown},
        TableRow{"DisconnectedSilent", LS::Disconnected, nullptr, kSnrm, LS::Disconnected, kNone},
        TableRow{"DiscUa", LS::DisconnectWanted, "05 73", kDisc, LS::Disconnected, kDown},
        TableRow{"DiscDm", LS::DisconnectWanted, "05 1F", kDisc, LS::Disconnected, kDown},
        TableRow{"DiscFrmr", LS::DisconnectWanted, "05 97 53 00 01", kDisc, LS::DisconnectWanted,
                 kDown},
        TableRow{"DiscSequenceError", LS::DisconnectWanted, "05 31", kDisc, LS::DisconnectWanted,
                 kDown},
        TableRow{"DiscOther", LS::DisconnectWanted, "05 11", kDisc, LS::DisconnectWanted, kNone},
        TableRow{"DiscSilentThreeTimes",
                 LS::DisconnectWanted,
                 nullptr,
                 {"05 53", "05 53", "05 53"},
                 LS::Disconnected,
                 kDown},
        TableRow{"ConnectedRr", LS::Connected, "05 11", kRr, LS::Connected, kNone},
        TableRow{"ConnectedInfo",
                 LS::Connected,
                 "05 10 01",
                 kRr,
                 LS::Connected,
                 {"receive 005 01 h3=0 last=0 err=0 bc=0"}},
        TableRow{"ConnectedDm", LS::Connected, "05 1F", kRr, LS::Disconnected, kDown},
        TableRow{"ConnectedFrmr", LS::Connected, "05 97 11 00 01", kRr, LS::DisconnectWanted,
                 kDown},
        TableRow{"ConnectedRnr", LS::Connected, "05 15", kRr, LS::DisconnectWanted, kDown},
        TableRow{"ConnectedRej", LS::Connected, "05 19", kRr, LS::DisconnectWanted, kDown},
        TableRow{"ConnectedUi", LS::Connected, "05 13 01", kRr, LS::DisconnectWanted, kDown},
        TableRow{"ConnectedUaOutOfTurn", LS::Connected, "05 73", kRr, LS::DisconnectWanted, kDown},
        TableRow{"ConnectedSequenceError", LS::Connected, "05 31", kRr, LS::DisconnectWanted,
                 kDown},
        TableRow{"ConnectedSilentThreeTimes",
                 LS::Connected,
                 nullptr,
                 {"05 11", "05 11", "05 11"},
                 LS::Disconnected,
                 kDown}),
    [](const ::testing::TestParamInfo<TableRow>& info) { return std::string(info.param.name); });

// ---- Turns.

TEST_F(SecondaryStationTest, AnUnansweredSnrmIsNeitherCountedNorRepeatedInTheTurn)
{
    // A silent SNRM ends the turn after one frame and adds no failure; the next turn simply starts
    // over with another SNRM.
    EXPECT_EQ(turn(), kSnrm);
    EXPECT_EQ(count(CommsStatistics::ReplyFailures, kAddress), 0u);
    EXPECT_EQ(turn(), kSnrm);
}

TEST_F(SecondaryStationTest, EveryMissingResponseIsCountedAndEveryGoodOne)
{
    connect();
    // The UA that answered connect's SNRM is the one good reply so far.
    EXPECT_EQ(count(CommsStatistics::RepliesOk, kAddress), 1u);
    // Three unanswered RRs each count as a failure, and the link drops, so the next turn begins
    // with SNRM.
    EXPECT_EQ(turn().size(), 3u);
    EXPECT_EQ(count(CommsStatistics::ReplyFailures, kAddress), 3u);
    EXPECT_EQ(turn(), kSnrm);
}

TEST_F(SecondaryStationTest, ASilentCommandIsSentAgainAfterTheReplyTimerAndNotBefore)
{
    connect();
    // pollOnce returns false while the turn waits, but the RR has already gone out.
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_EQ(adapter.sent(), kRr);
    // One millisecond short of the timeout, nothing is resent, however often the station is
    // polled.
    advance(SecondaryStation::kReplyTimeoutMs - 1);
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_TRUE(adapter.sent().empty());
    advance(1);
    EXPECT_FALSE(station->pollOnce(nullptr));  // the time-out: the command goes again next
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_EQ(adapter.sent(), kRr);
    // getRetries counts repeats of the current command; the good reply below resets it to 0.
    EXPECT_EQ(station->getRetries(), 1);
    adapter.reply("05 11");
    EXPECT_TRUE(station->pollOnce(nullptr));
    EXPECT_EQ(station->getRetries(), 0);
}

TEST_F(SecondaryStationTest, TwoQueuedBroadcastsGoAheadOfThePollInOneTurn)
{
    connect();
    // The plain form puts the bytes straight after FF 03. The header form puts FF, the given code
    // and two zero bytes before the data.
    lookup.queueBroadcast(bytesOf("01 0C 00 00"));
    lookup.queueBroadcastWithHeader(0x13, bytesOf("21 05"));
    // Broadcasts need no answer, so both go ahead of the RR in the same turn and leave the queue
    // empty.
    EXPECT_EQ(turnWithReply("05 11"),
              (std::vector<std::string>{"FF 03 01 0C 00 00", "FF 03 FF 13 00 00 21 05", "05 11"}));
    EXPECT_EQ(lookup.getQueuedBroadcasts(), 0u);
}

TEST_F(SecondaryStationTest, ABroadcastTooLongForOneFrameIsRefused)
{
    // 65 bytes are refused and 64 accepted. The header form adds four bytes, so 61 + 4 = 65 breaks
    // the same limit.
    EXPECT_FALSE(lookup.queueBroadcast(ByteSequence(65, 0x11)));
    EXPECT_TRUE(lookup.queueBroadcast(ByteSequence(64, 0x11)));
    EXPECT_FALSE(lookup.queueBroadcastWithHeader(0x13, ByteSequence(61, 0x11)));
    // Only the accepted 64-byte broadcast is left queued.
    EXPECT_EQ(lookup.getQueuedBroadcasts(), 1u);
}

TEST_F(SecondaryStationTest, AThreePacketMessageTakesThreeTurnsAndIsDeliveredOnce)
{
    connect();
    // 151 bytes (a code byte and 150 data bytes) make three packets. Each reply acknowledges the
    // packet just sent, which releases the next one on the following turn.
    station->queueMessage(7, messageOf(0x31, 150));
    const std::vector<std::string> first = turnWithReply("05 31");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, 8), "05 10 B1");  // N(S) 0, more packets follow
    // Nothing is delivered until the last packet is acknowledged.
    EXPECT_TRUE(router.delivered().empty());
    EXPECT_EQ(turnWithReply("05 51")[0].substr(0, 8), "05 12 B1");
    EXPECT_TRUE(router.delivered().empty());
    EXPECT_EQ(turnWithReply("05 71")[0].substr(0, 8), "05 14 31");  // the last packet
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{7});
    // With the queue empty, the station goes back to polling with RR.
    EXPECT_EQ(turnWithReply("05 71"), std::vector<std::string>{"05 11"});
}

TEST_F(SecondaryStationTest, AnUnansweredInfoGoesThreeTimesWithTheSameNsThenTheMessageIsDiscarded)
{
    connect();
    station->queueMessage(9, messageOf(0x10, 0));
    // The repeats carry an unchanged frame, N(S) included, since V(S) advances only on
    // acknowledgment.
    EXPECT_EQ(turn(), (std::vector<std::string>{"05 10 10", "05 10 10", "05 10 10"}));
    EXPECT_EQ(station->getLinkState(), SecondaryStation::Disconnected);
    // The message in flight is reported discarded before the link-down event.
    EXPECT_EQ(router.events(), (std::vector<std::string>{"discarded 005 9", "connected 005 down"}));
    EXPECT_EQ(turn(), kSnrm);
}

TEST_F(SecondaryStationTest, AnInfoAnsweredAfterOneMissIsAcknowledgedOnce)
{
    connect();
    station->queueMessage(9, messageOf(0x10, 0));
    // The first INFO goes out; after one time-out the same frame goes again, and the reply to that
    // repeat acknowledges it.
    EXPECT_FALSE(station->pollOnce(nullptr));
    advance(SecondaryStation::kReplyTimeoutMs);
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_FALSE(station->pollOnce(nullptr));
    adapter.reply("05 31");
    EXPECT_TRUE(station->pollOnce(nullptr));
    EXPECT_EQ(adapter.sent(), (std::vector<std::string>{"05 10 10", "05 10 10"}));
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{9});
    // The single acknowledgment moves V(S) from 0 to 1 and delivers the message once.
    EXPECT_EQ(station->getVs(), 1u);
}

TEST_F(SecondaryStationTest, AWrongNrTakesTheLinkDownAndUpAgainThroughDisc)
{
    connect();
    // This reply acknowledges a frame that was never sent. It takes the link to DisconnectWanted,
    // and recovery is a DISC answered with UA, then an SNRM.
    EXPECT_EQ(turnWithReply("05 31"), kRr);
    EXPECT_EQ(station->getLinkState(), SecondaryStation::DisconnectWanted);
    EXPECT_EQ(turnWithReply("05 73"), kDisc);
    EXPECT_EQ(turnWithReply("05 73"), kSnrm);
    EXPECT_EQ(station->getLinkState(), SecondaryStation::Connected);
}

TEST_F(SecondaryStationTest, AFrameFromAnotherAddressIsReportedAndTheTurnWaitsForItsAnswer)
{
    connect();
    EXPECT_FALSE(station->pollOnce(nullptr));
    // The other address's frame is reported as unsolicited with its full bytes. It neither ends
    // the turn nor counts as a failure.
    adapter.reply("06 11");
    EXPECT_FALSE(station->pollOnce(nullptr));
    EXPECT_EQ(router.events(), std::vector<std::string>{
                                   "unsolicited " + bytesToHex(frameOf("06 11").getBytes(true))});
    adapter.reply("05 11");
    EXPECT_TRUE(station->pollOnce(nullptr));
    EXPECT_EQ(adapter.sent(), kRr);
    EXPECT_EQ(station->getLinkState(), SecondaryStation::Connected);
    // The two good replies are the UA from connect and this RR.
    EXPECT_EQ(count(CommsStatistics::RepliesOk, kAddress), 2u);
    EXPECT_EQ(count(CommsStatistics::ReplyFailures, kAddress), 0u);
}

TEST_F(SecondaryStationTest, TheLinkUpFlagOutlivesALinkResetUntilTheStationIsReset)
{
    EXPECT_FALSE(lookup.isLinkUp(kAddress));
    connect();
    EXPECT_TRUE(lookup.isLinkUp(kAddress));
    // The DM sends the router a link-down event, yet the lookup's flag stays up; only
    // station->reset() clears it.
    turnWithReply("05 1F");
    EXPECT_EQ(router.events(), kDown);
    EXPECT_TRUE(lookup.isLinkUp(kAddress));
    station->reset();
    EXPECT_FALSE(lookup.isLinkUp(kAddress));
}

// A frame that cannot be the answer (damaged, of another address, or of this address but ahead
// of the command's own echo) leaves the turn waiting: the reply timer then repeats the command,
// an I-frame with the same N(S), and the answer to the repeat ends the turn.
struct StrayCase {
    // beforeEcho sets the adapter's echoPending flag while the frame is delivered. reported says
    // whether the router records an event for that frame.
    const char* name;
    SDLCFrame frame;
    bool beforeEcho;
    bool reported;
};

void PrintTo(const StrayCase& stray, std::ostream* os)
{
    *os << stray.name;
}

class SecondaryStationStrayTest : public SecondaryStationTest,
                                  public ::testing::WithParamInterface<StrayCase> {};

TEST_P(SecondaryStationStrayTest, AStrayFrameNeverEndsTheTurn)
{
    const StrayCase& stray = GetParam();
    // Each case runs once for a plain RR poll and once for an I-frame. The station, statistics and
    // router are reset at the end of each pass.
    for (const bool info : {false, true}) {
        SCOPED_TRACE(info ? "I-frame" : "RR");
        connect();
        if (info)
            station->queueMessage(4, messageOf(0x10, 0));
        // V(S) before the command, used below to build the matching acknowledgment.
        const std::uint32_t vs = station->getVs();
        EXPECT_FALSE(station->pollOnce(nullptr));
        const std::vector<std::string> command = adapter.sent();
        // echoPending is set only while the stray is delivered, so the repeat's answer below
        // arrives normally.
        adapter.echoPending = stray.beforeEcho;
        adapter.reply(stray.frame);
        EXPECT_FALSE(station->pollOnce(nullptr));
        adapter.echoPending = false;
        EXPECT_EQ(router.events().size(), stray.reported ? 1u : 0u);
        // A stray frame is not a retry; only the time-out below makes one.
        EXPECT_EQ(station->getRetries(), 0);

        advance(SecondaryStation::kReplyTimeoutMs);
        EXPECT_FALSE(station->pollOnce(nullptr));
        EXPECT_FALSE(station->pollOnce(nullptr));
        EXPECT_EQ(adapter.sent(), command) << "the same command again, N(S) included";
        // The I-frame is acknowledged with N(R) = V(S) + 1 modulo 8, so a V(S) of 7 gives 0. The
        // RR poll is answered with V(S) unchanged.
        adapter.reply(info ? SDLCFrame(kAddress, true, FrameType::RR, (vs + 1) & 7, 0)
                           : SDLCFrame(kAddress, true, FrameType::RR, vs, 0));
        EXPECT_TRUE(station->pollOnce(nullptr));
        EXPECT_EQ(station->getLinkState(), SecondaryStation::Connected);
        EXPECT_EQ(station->getVs(), info ? (vs + 1) & 7 : vs);
        EXPECT_EQ(router.delivered(), info ? std::vector<MessageTag>{4} : std::vector<MessageTag>{});
        // The one time-out is the only failure counted; the stray adds none.
        EXPECT_EQ(count(CommsStatistics::ReplyFailures, kAddress), 1u);
        station->reset();
        services.statistics().reset();
        router.clear();
    }
}

// Damaged frames go unreported. A frame from another address, or from this address ahead of the
// echo, is reported.
INSTANTIATE_TEST_SUITE_P(
    Frames, SecondaryStationStrayTest,
    ::testing::Values(StrayCase{"Damaged", damagedFrameOf("05 11"), false, false},
                      StrayCase{"AnotherAddress", frameOf("06 11"), false, true},
                      StrayCase{"AheadOfTheEcho", frameOf("05 11"), true, true},
                      StrayCase{"DamagedAheadOfTheEcho", damagedFrameOf("05 31"), true, false}),
    [](const ::testing::TestParamInfo<StrayCase>& info) { return std::string(info.param.name); });

TEST_F(SecondaryStationTest, AQueuedMessageWithoutBytesGivesNoPacketAndNoReport)
{
    connect();
    // The empty message becomes the current tag and leaves the queue, but it sends no INFO, so the
    // turn polls with RR.
    station->queueMessage(3, ByteSequence());
    EXPECT_EQ(turnWithReply("05 11"), kRr);
    EXPECT_EQ(station->getCurrentTag(), 3);
    EXPECT_EQ(station->getQueuedMessages(), 0u);
    EXPECT_TRUE(router.events().empty());
}

TEST_F(SecondaryStationTest, ALinkResetKeepsTheQueuedMessagesForTheNextLink)
{
    connect();
    station->queueMessage(1, messageOf(0x10, 0));
    station->queueMessage(2, messageOf(0x11, 0));
    turnWithReply("05 1F");  // DM to the first INFO
    EXPECT_EQ(router.events(), (std::vector<std::string>{"discarded 005 1", "connected 005 down"}));
    // Only the message in flight is discarded; the second one waits for the next link.
    EXPECT_EQ(station->getQueuedMessages(), 1u);
    connect();
    // After reconnecting, the kept message is the first INFO on the new link.
    EXPECT_EQ(turnWithReply("05 31"), std::vector<std::string>{"05 10 11"});
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{2});
}

TEST_F(SecondaryStationTest, ReceivedPacketsAreJoinedIntoOneMessage)
{
    connect();
    // The first packet is held until the second completes the message. The result has one code
    // byte followed by both packets' data, and V(R) counts both I-frames.
    adapter.reply("05 10 B1 01 02");
    turn();
    EXPECT_TRUE(router.received().empty());
    adapter.reply("05 12 31 03");
    turn();
    ASSERT_EQ(router.received().size(), 1u);
    EXPECT_EQ(router.received()[0].message, bytesOf("31 01 02 03"));
    EXPECT_EQ(station->getVr(), 2u);
}

TEST_F(SecondaryStationTest, ATransponderStationSendsAndJoinsTheHeaderForm)
{
    // Added with the flag false, address 6 sends and parses the header form instead of the plain
    // form.
    lookup.addToPollList(6, false);
    SecondaryStation* transponder = lookup.getStation(6);
    ASSERT_NE(transponder, nullptr);
    adapter.reply("06 73");
    // Spin until the UA ends the connect turn; the following sent() call throws away its SNRM.
    while (!transponder->pollOnce(nullptr)) {
    }
    adapter.sent();
    // The sequence arguments appear after the address and control in the order 0A 06 03 22,
    // followed by the data.
    transponder->queueMessageWithSequence(5, 0x0A, 0x06, 3, 0x22, bytesOf("10"));
    adapter.reply("06 30 0A 06 00 22 20 01 CE");
    while (!transponder->pollOnce(nullptr)) {
    }
    EXPECT_EQ(adapter.sent(), std::vector<std::string>{"06 10 0A 06 03 22 10"});
    ASSERT_EQ(router.received().size(), 1u);
    // The four received header bytes go into the header, leaving 20 01 CE as the message.
    EXPECT_EQ(router.received()[0].message, bytesOf("20 01 CE"));
    EXPECT_EQ(router.received()[0].header.headerByte3, 0x22);
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{5});
}

// ---- Drops.

TEST_F(SecondaryStationTest, DropByCodeReportsEachMatchAndKeepsTheOrderOfTheRest)
{
    // Tag 5 is empty, so it has no code and can never match a code drop.
    station->queueMessage(1, bytesOf("11"));
    station->queueMessage(2, bytesOf("10"));
    station->queueMessage(3, bytesOf("11"));
    station->queueMessage(4, bytesOf("12"));
    station->queueMessage(5, ByteSequence());
    station->dropQueuedMessagesWithCode(0x11);
    EXPECT_EQ(router.events(), (std::vector<std::string>{"discarded 005 1", "discarded 005 3"}));
    station->dropQueuedMessagesWithTag(4);
    // discarded() lists the tags from both drops in the order they were dropped.
    EXPECT_EQ(router.discarded(), (std::vector<MessageTag>{1, 3, 4}));
    connect();
    // Tag 2 goes first; the empty tag 5 is still queued behind it.
    EXPECT_EQ(turnWithReply("05 31"), std::vector<std::string>{"05 10 10"});
    EXPECT_EQ(station->getQueuedMessages(), 1u);  // the empty one
}

TEST_F(SecondaryStationTest, TheMessageInFlightIsNotDropped)
{
    connect();
    station->queueMessage(1, messageOf(0x11, 100));
    // After the first packet the message is in flight. The drops below touch only queued messages,
    // so it is still delivered.
    turnWithReply("05 31");
    station->dropQueuedMessagesWithCode(0x11);
    station->dropQueuedMessagesWithTag(1);
    EXPECT_TRUE(router.discarded().empty());
    turnWithReply("05 51");
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{1});
}

// The polling thread takes messages while another thread queues and drops: every message is
// delivered once or reported discarded once, never both, and the delivered keep their order.
TEST_F(SecondaryStationTest, DropsWhileThePollingThreadTakesMessagesLoseNothing)
{
    connect();
    constexpr int kMessages = 400;
    std::atomic<bool> done{false};
    std::thread poller([&] {
        // Polling continues after done until every queued message and packet has gone out, so the
        // drops race with real takes.
        while (!done.load() || station->getQueuedMessages() + station->getQueuedPackets() > 0) {
            if (station->pollOnce(nullptr))
                continue;
            // The command is out: the secondary acknowledges everything sent.
            adapter.reply(SDLCFrame(kAddress, true, FrameType::RR, station->getVs(), 0));
            while (!station->pollOnce(nullptr)) {
            }
            // Sent frames are thrown away so they do not pile up in the adapter.
            adapter.sent();
        }
    });
    queueAndDropMessages(*station, kMessages);
    done.store(true);
    poller.join();

    expectEachDeliveredOrDiscardedOnce(router, kMessages);
}

// ---- The script master driver's frame-level operations.

class RecordingObserver : public FrameObserver {
public:
    void handleFrame(const SDLCFrame& frame) override
    {
        // The frame is recorded as hex via getBytes(false), which gives the forms compared below.
        frames.push_back(bytesToHex(frame.getBytes(false)));
    }
    std::vector<std::string> frames;
};

TEST_F(SecondaryStationTest, TheObserverSeesEveryFrameReceived)
{
    RecordingObserver observer;
    adapter.reply("05 73");
    while (!station->pollOnce(&observer)) {
    }
    adapter.reply("06 11");
    adapter.reply("05 11");
    while (!station->pollOnce(&observer)) {
    }
    // The observer also sees the frame from address 6, which does not end the turn.
    EXPECT_EQ(observer.frames, (std::vector<std::string>{"05 73", "06 11", "05 11"}));
}

TEST_F(SecondaryStationTest, FrameOperationsKeepTheStationsVariablesInStep)
{
    // noteSentFrame records a command as if the station had sent it and sets the outstanding
    // command to match.
    station->noteSentFrame(SDLCFrame(kAddress, true, FrameType::SNRM, 0, 0));
    EXPECT_EQ(station->getOutstanding(), SecondaryStation::OutstandingSnrm);
    adapter.reply("05 73");
    SDLCFrame frame;
    EXPECT_TRUE(station->receiveFrame(frame));
    EXPECT_EQ(frame.getType(), FrameType::UA);
    EXPECT_EQ(station->getLinkState(), SecondaryStation::Connected);
    // A UA taken through receiveFrame changes the link state, but it sets no link-up flag and
    // sends no router event.
    EXPECT_FALSE(station->isLinkUp());
    EXPECT_TRUE(router.events().empty());

    station->noteSentFrame(SDLCFrame(kAddress, true, FrameType::INFO, 0, 0, bytesOf("10")));
    EXPECT_EQ(station->getVs(), 1u);
    EXPECT_FALSE(station->replyTimedOut());
    advance(SecondaryStation::kReplyTimeoutMs);
    // replyTimedOut reports the expiry once; the second call already returns false.
    EXPECT_TRUE(station->replyTimedOut());
    EXPECT_FALSE(station->replyTimedOut());
    adapter.reply("05 30 20 01 CE");
    EXPECT_TRUE(station->receiveFrame(frame));
    EXPECT_EQ(station->getVr(), 1u);
    // With no reply queued, receiveFrame returns false.
    EXPECT_FALSE(station->receiveFrame(frame));
    station->transmitFrame(frameOf("05 53"));
    // Each noted frame also went out on the adapter, so all three appear in order.
    EXPECT_EQ(adapter.sent(), (std::vector<std::string>{"05 93", "05 10 10", "05 53"}));
}

TEST_F(SecondaryStationTest, WithoutAnAdapterNothingIsSentAndTheTurnStillEnds)
{
    // With no adapter the turn still ends, sends nothing, and setBaudRate and receiveFrame fail
    // until one is attached again.
    lookup.setSccDevice(nullptr);
    EXPECT_EQ(turn(), kNone);
    EXPECT_FALSE(lookup.setBaudRate(9600));
    SDLCFrame frame;
    EXPECT_FALSE(station->receiveFrame(frame));
    lookup.setSccDevice(&adapter);
    EXPECT_TRUE(lookup.setBaudRate(9600));
    EXPECT_EQ(adapter.baud(), 9600);
}

}  // namespace
