// The simulated secondary station, frame by frame on a scripted adapter: every row of its reply
// table, the fault filter, prepared and raw answers, broadcasts, link events and the drops.

#include "PolledDropRace.h"
#include "PolledStationFixture.h"

#include <atomic>
#include <thread>

#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Support/StationModelFakes.h"

using namespace polledtest;

namespace {

constexpr std::uint8_t kAddress = 5;
const std::string kUp = "simLink 005 up 327.0.0.1:10001";
const std::string kDown = "simLink 005 down 327.0.0.1:10001";

// A poll from the primary: RR with P and N(R), or INFO with P, N(S), N(R) and an I-field.
std::string rr(std::uint32_t nr)
{
    // The N(S) argument is 0 because an RR carries no N(S); the hex text matches what the fake
    // adapter records.
    return bytesToHex(SDLCFrame(kAddress, true, FrameType::RR, nr, 0).getBytes(false));
}
std::string info(std::uint32_t ns, std::uint32_t nr, const std::string& field)
{
    // The frame constructor takes N(R) before N(S), so the parameters are passed in swapped order.
    return bytesToHex(
        SDLCFrame(kAddress, true, FrameType::INFO, nr, ns, bytesOf(field)).getBytes(false));
}

class SimSecondaryStationTest : public PolledFixture {
protected:
    SimSecondaryStationTest() : lookup(services.statistics())
    {
        // The stations are created and the adapter set before address 5 is activated as an
        // outstation, so the station can send from its first frame. Activation leaves it
        // Disconnected, which the table rows with that start state rely on.
        lookup.createStations(router);
        lookup.setSccDevice(&adapter);
        lookup.activate(kAddress, SimSlaveLookup::kOutstationKind);
        station = lookup.getStation(kAddress);
        station->activate();
    }

    // Hands the station one frame; returns what it sent.
    std::vector<std::string> answer(const SDLCFrame& frame)
    {
        // adapter.sent() gives only what was sent since its last call, as the one-frame
        // expectations in the tests rely on.
        station->handleFrame(frame);
        return adapter.sent();
    }
    std::vector<std::string> answer(const std::string& text) { return answer(frameOf(text)); }

    void connect()
    {
        // An SNRM answered by "05 73" connects the station. The router is cleared so the link-up
        // event does not appear in later checks.
        ASSERT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
        ASSERT_EQ(station->getState(), SimSecondaryStation::Connected);
        router.clear();
    }
    void loseLink()
    {
        connect();
        // A DISC while Connected takes the station to LinkLost.
        answer("05 53");
        ASSERT_EQ(station->getState(), SimSecondaryStation::LinkLost);
        router.clear();
    }
    std::uint32_t errors() { return count(CommsStatistics::Errors, kAddress); }

    SimSlaveLookup lookup;
    SimSecondaryStation* station = nullptr;
};

// ---- The reply table.

struct ReplyRow {
    // Each row gives a start state, the frame given as hex, the frames expected to be sent, the
    // state after, the router events and the station's error count.
    const char* name;
    SimSecondaryStation::State from;
    const char* frame;
    std::vector<std::string> sent;
    SimSecondaryStation::State to;
    std::vector<std::string> events;
    std::uint32_t errors;
};

// Makes gtest print only the row name for a failing parameter.
void PrintTo(const ReplyRow& row, std::ostream* os)
{
    *os << row.name;
}

class SimSecondaryStationTableTest : public SimSecondaryStationTest,
                                     public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(SimSecondaryStationTableTest, EachFrameIsAnsweredAsTheTableSays)
{
    const ReplyRow& row = GetParam();
    // Offline is reached with reset and Connected and LinkLost through the helpers; Disconnected
    // needs no setup, since it is the state after construction.
    if (row.from == SimSecondaryStation::Offline)
        station->reset();
    else if (row.from == SimSecondaryStation::Connected)
        connect();
    else if (row.from == SimSecondaryStation::LinkLost)
        loseLink();
    // Only the events caused by the row's frame are compared; the setup helpers add no errors, so
    // each row's count comes from its own frame alone.
    router.clear();
    EXPECT_EQ(answer(row.frame), row.sent);
    EXPECT_EQ(station->getState(), row.to);
    EXPECT_EQ(router.events(), row.events);
    EXPECT_EQ(errors(), row.errors);
}

using SS = SimSecondaryStation::State;
const std::vector<std::string> kNothing{};

// Offline ignores every frame and counts an error. An SNRM connects from Disconnected with the up
// event but from LinkLost with "restarted". A DISC while Connected is answered and goes to
// LinkLost. RNR and REJ get no answer and no error. A sequence error counts no error while
// Connected or Disconnected, but takes a Connected station to LinkLost.
INSTANTIATE_TEST_SUITE_P(
    Rows, SimSecondaryStationTableTest,
    ::testing::Values(
        ReplyRow{"OfflineSnrm", SS::Offline, "05 93", kNothing, SS::Offline, {}, 1},
        ReplyRow{"OfflineDisc", SS::Offline, "05 53", kNothing, SS::Offline, {}, 1},
        ReplyRow{"DisconnectedDisc", SS::Disconnected, "05 53", {"05 1F"}, SS::Disconnected, {}, 0},
        ReplyRow{"DisconnectedSnrm", SS::Disconnected, "05 93", {"05 73"}, SS::Connected, {kUp}, 0},
        ReplyRow{"DisconnectedRr", SS::Disconnected, "05 11", kNothing, SS::Disconnected, {}, 1},
        ReplyRow{
            "DisconnectedUi", SS::Disconnected, "FF 03 01 0C", kNothing, SS::Disconnected, {}, 1},
        ReplyRow{"LinkLostDisc", SS::LinkLost, "05 53", {"05 1F"}, SS::LinkLost, {}, 0},
        ReplyRow{
            "LinkLostSnrm", SS::LinkLost, "05 93", {"05 73"}, SS::Connected, {"restarted 005"}, 0},
        ReplyRow{"LinkLostRr", SS::LinkLost, "05 11", kNothing, SS::LinkLost, {}, 1},
        ReplyRow{"ConnectedInfo",
                 SS::Connected,
                 "05 10 01",
                 {"05 31"},
                 SS::Connected,
                 {"receive 005 01 h3=0 last=0 err=0 bc=0"},
                 0},
        ReplyRow{"ConnectedRr", SS::Connected, "05 11", {"05 11"}, SS::Connected, {}, 0},
        ReplyRow{"ConnectedUi",
                 SS::Connected,
                 "FF 03 01 0C",
                 kNothing,
                 SS::Connected,
                 {"receive 005 01 0C h3=0 last=0 err=0 bc=1"},
                 0},
        ReplyRow{"ConnectedDisc", SS::Connected, "05 53", {"05 73"}, SS::LinkLost, {kDown}, 0},
        ReplyRow{"ConnectedSnrm", SS::Connected, "05 93", {"05 73"}, SS::Connected, {}, 0},
        ReplyRow{"ConnectedRnr", SS::Connected, "05 15", kNothing, SS::Connected, {}, 0},
        ReplyRow{"ConnectedRej", SS::Connected, "05 19", kNothing, SS::Connected, {}, 0},
        ReplyRow{
            "ConnectedSequenceError", SS::Connected, "05 31", kNothing, SS::LinkLost, {kDown}, 0},
        ReplyRow{"OfflineSequenceError", SS::Offline, "05 31", kNothing, SS::Offline, {}, 1},
        ReplyRow{"DisconnectedSequenceError",
                 SS::Disconnected,
                 "05 31",
                 kNothing,
                 SS::Disconnected,
                 {},
                 0}),
    [](const ::testing::TestParamInfo<ReplyRow>& info) { return std::string(info.param.name); });

// ---- Sequence numbers and messages.

TEST_F(SimSecondaryStationTest, PollsAreAnsweredWithTheReceiveStateVariable)
{
    connect();
    // Each accepted I-frame steps V(R), so the answers carry N(R) 1 and then 2, and a plain RR
    // poll gets the current V(R) back.
    EXPECT_EQ(answer(info(0, 0, "B1 01")), std::vector<std::string>{"05 31"});
    EXPECT_EQ(answer(info(1, 0, "B1 02")), std::vector<std::string>{"05 51"});
    // V(R) 2, V(S) 0, nothing to send.
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 51"});
    EXPECT_EQ(answer(info(2, 0, "31 03")), std::vector<std::string>{"05 71"});
    ASSERT_EQ(router.received().size(), 1u);
    // Packets starting B1 are held and joined; the packet starting 31 completes them, and the
    // message keeps one 31 followed by each packet's bytes after its first.
    EXPECT_EQ(router.received()[0].message, bytesOf("31 01 02 03"));
}

TEST_F(SimSecondaryStationTest, AMessageGoesOnePacketPerPollAndIsDeliveredOnceAcknowledged)
{
    connect();
    // A 150-byte message is sent as three packets, one for each RR poll; the first two start with
    // B1 and the last with 31.
    ByteSequence message(150, 0x07);
    message[0] = 0x31;
    station->queueMessage(8, message);
    const auto first = answer(rr(0));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].substr(0, 8), "05 10 B1");
    EXPECT_EQ(answer(rr(1))[0].substr(0, 8), "05 12 B1");
    EXPECT_EQ(answer(rr(2))[0].substr(0, 8), "05 14 31");
    EXPECT_TRUE(router.delivered().empty());
    EXPECT_TRUE(station->isDeliveryPending());
    // The primary's next poll acknowledges the last packet.
    EXPECT_EQ(answer(rr(3)), std::vector<std::string>{"05 11"});
    // Delivery waits for the poll that acknowledges the last packet, and repeating that poll does
    // not deliver again.
    EXPECT_EQ(router.delivered(), std::vector<MessageTag>{8});
    answer(rr(3));
    EXPECT_EQ(router.delivered().size(), 1u);
}

TEST_F(SimSecondaryStationTest, ALastPacketThePrimaryNeverAcknowledgedIsReportedDiscarded)
{
    connect();
    station->queueMessage(8, bytesOf("21 00"));
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 10 21 00"});
    // The primary missed it: its next poll still says N(R) 0.
    EXPECT_EQ(answer(rr(0)), kNothing);
    EXPECT_EQ(router.events(), (std::vector<std::string>{"discarded 005 8", kDown}));
    EXPECT_TRUE(router.delivered().empty());
}

TEST_F(SimSecondaryStationTest, AnSnrmWhileConnectedRestartsTheNumberingAndReportsTheDroppedRest)
{
    connect();
    station->queueMessage(4, ByteSequence(100, 0x31));
    answer(rr(0));
    // The SNRM drops the rest of the message being sent and resets V(S) to 0, so the next poll
    // gets a plain RR.
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
    EXPECT_EQ(router.events(), std::vector<std::string>{"discarded 005 4"});
    EXPECT_EQ(station->getVs(), 0u);
    EXPECT_EQ(station->getQueuedPackets(), 0u);
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 11"});
}

TEST_F(SimSecondaryStationTest, ADiscWithPacketsLeftReportsTheMessageDiscardedAndKeepsTheQueue)
{
    connect();
    station->queueMessage(4, ByteSequence(100, 0x31));
    station->queueMessage(5, bytesOf("20 01"));
    answer(rr(0));
    // The DISC reports the partly sent message 4 as discarded but keeps message 5 queued, and it
    // goes out after the next SNRM.
    EXPECT_EQ(answer("05 53"), std::vector<std::string>{"05 73"});
    EXPECT_EQ(router.events(), (std::vector<std::string>{"discarded 005 4", kDown}));
    EXPECT_EQ(station->getQueuedMessages(), 1u);
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 10 20 01"});
}

// ---- Fault filter.

TEST_F(SimSecondaryStationTest, AnswerEveryNthFrameAnswersOnlyEveryThirdFrame)
{
    connect();
    // Every frame is counted, including the DISC, which as the fourth frame is dropped unhandled,
    // so the state stays Connected.
    station->setAnswerEveryNthFrame(3);
    EXPECT_EQ(answer(rr(0)), kNothing);
    EXPECT_EQ(answer(rr(0)), kNothing);
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 11"});
    EXPECT_EQ(answer("05 53"), kNothing);
    EXPECT_EQ(station->getState(), SimSecondaryStation::Connected);
}

TEST_F(SimSecondaryStationTest, IgnoreEveryNthPollCountsOnlyInfoAndRr)
{
    connect();
    // Only INFO and RR polls advance this count. UI and SNRM do not, so the second RR is the one
    // ignored.
    station->setIgnoreEveryNthPoll(2);
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 11"});
    EXPECT_EQ(answer("FF 03 01"), kNothing);  // UI: no answer anyway, not counted
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
    EXPECT_EQ(answer(rr(0)), kNothing);
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 11"});
}

TEST_F(SimSecondaryStationTest, IgnoreInfoFramesAcceptsSomeIgnoresSomeThenAcceptsAll)
{
    connect();
    // The first two I-frames are accepted and the third is ignored without stepping V(R). Its
    // repeat with N(S) 2 is then accepted.
    station->setIgnoreInfoFrames(2, 1);
    EXPECT_EQ(answer(info(0, 0, "10")), std::vector<std::string>{"05 31"});
    EXPECT_EQ(answer(info(1, 0, "10")), std::vector<std::string>{"05 51"});
    EXPECT_EQ(answer(info(2, 0, "10")), kNothing);
    EXPECT_EQ(station->getVr(), 2u);
    EXPECT_EQ(answer(info(2, 0, "10")), std::vector<std::string>{"05 71"});
}

TEST_F(SimSecondaryStationTest, IgnoreSnrmCountAndIgnoreAllSnrm)
{
    // The first two SNRMs go unanswered. The ignore-all setting holds until setIgnoreSnrmCount(0)
    // clears it.
    station->setIgnoreSnrmCount(2);
    EXPECT_EQ(answer("05 93"), kNothing);
    EXPECT_EQ(answer("05 93"), kNothing);
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
    loseLink();
    station->setIgnoreAllSnrm();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(answer("05 93"), kNothing);
    EXPECT_EQ(station->getState(), SimSecondaryStation::LinkLost);
    station->setIgnoreSnrmCount(0);
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
}

TEST_F(SimSecondaryStationTest, IgnoreAllRrSilencesPollsButNotIFrames)
{
    connect();
    // RRs are silenced, but I-frames are still answered; the RR after the setting is cleared shows
    // V(R) at 1.
    station->setIgnoreAllRr(true);
    EXPECT_EQ(answer(rr(0)), kNothing);
    EXPECT_EQ(answer(info(0, 0, "10")), std::vector<std::string>{"05 31"});
    station->setIgnoreAllRr(false);
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 31"});
}

// ---- Prepared answers.

TEST_F(SimSecondaryStationTest, AnInfoResponseAnswersTheNextIFrameOnly)
{
    connect();
    station->queueMessage(1, bytesOf("21 00"));
    station->queueInfoResponse(bytesOf("AA BB"));
    // The queued message answers the RR poll, while the info response waits for the next I-frame;
    // the two replies step V(S) to 2.
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 10 21 00"});
    EXPECT_EQ(station->getQueuedInfoResponses(), 1u);
    EXPECT_EQ(answer(info(0, 1, "10")), std::vector<std::string>{"05 32 AA BB"});
    EXPECT_EQ(station->getVs(), 2u);
}

TEST_F(SimSecondaryStationTest, AFrameResponseGoesAsItIsAndStepsVsOnlyForAnInfo)
{
    connect();
    // The first queued frame is an INFO, so it steps V(S) to 1; the second is not, so V(S) stays
    // at 1.
    station->queueFrameResponse(bytesOf("05 30 CC"));
    station->queueFrameResponse(bytesOf("05 15"));
    EXPECT_EQ(answer(info(0, 0, "10")), std::vector<std::string>{"05 30 CC"});
    EXPECT_EQ(station->getVs(), 1u);
    EXPECT_EQ(answer(info(1, 1, "10")), std::vector<std::string>{"05 15"});
    EXPECT_EQ(station->getVs(), 1u);
}

TEST_F(SimSecondaryStationTest, ARawResponseAnswersTheNextValidFrameEvenOffline)
{
    station->reset();
    station->queueRawResponse(bytesOf("05 1F"));
    // A damaged frame does not use the queued raw response.
    EXPECT_EQ(answer(damagedFrameOf("05 93")), kNothing);
    // The SNRM gets the raw "05 1F" and the station stays Offline; with "05 73" it connects, so
    // the state follows the reply actually sent.
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 1F"});
    EXPECT_EQ(station->getState(), SimSecondaryStation::Offline);
    station->queueRawResponse(bytesOf("05 73"));
    EXPECT_EQ(answer("05 93"), std::vector<std::string>{"05 73"});
    EXPECT_EQ(station->getState(), SimSecondaryStation::Connected);
    EXPECT_EQ(router.events(), std::vector<std::string>{kUp});
    // Unasked, as the script's answering driver sends it.
    station->queueRawResponse(bytesOf("05 30 01"));
    // With an empty frame, sendQueuedResponse sends the queued raw response once and returns false
    // when none is left; that INFO steps V(S).
    EXPECT_TRUE(station->sendQueuedResponse(SDLCFrame()));
    EXPECT_FALSE(station->sendQueuedResponse(SDLCFrame()));
    EXPECT_EQ(adapter.sent(), std::vector<std::string>{"05 30 01"});
    EXPECT_EQ(station->getVs(), 1u);
}

// ---- Broadcasts.

TEST_F(SimSecondaryStationTest, ATransponderBroadcastHandsOnTheMessageAfterItsHeader)
{
    lookup.activate(6, SimSlaveLookup::kTransponderKind);
    SimSecondaryStation* transponder = lookup.getStation(6);
    transponder->activate();
    transponder->handleFrame(frameOf("06 93"));
    router.clear();
    // The first broadcast is handed on without its header, as the h3 and last values in the event
    // show; the second is too short and gives no event.
    transponder->handleFrame(frameOf("FF 03 FF 13 02 07 21 05"));
    transponder->handleFrame(frameOf("FF 03 FF 13 02"));  // too short for its header
    EXPECT_EQ(router.events(),
              std::vector<std::string>{"receive 006 21 05 h3=7 last=2 err=0 bc=1"});
}

// ---- Link events and the lookup.

TEST_F(SimSecondaryStationTest, APollTimeoutTakesAConnectedStationToLinkLost)
{
    // A timeout while Disconnected leaves it Disconnected with no event; while Connected it goes
    // to LinkLost with the down event, and a repeat adds nothing.
    station->pollTimedOut();
    EXPECT_EQ(station->getState(), SimSecondaryStation::Disconnected);
    EXPECT_TRUE(router.events().empty());
    connect();
    station->pollTimedOut();
    EXPECT_EQ(station->getState(), SimSecondaryStation::LinkLost);
    EXPECT_EQ(router.takeEvents(), std::vector<std::string>{kDown});
    station->pollTimedOut();
    EXPECT_TRUE(router.events().empty());
    station->deactivate();
    EXPECT_EQ(station->getState(), SimSecondaryStation::Offline);
    station->pollTimedOut();
    EXPECT_EQ(station->getState(), SimSecondaryStation::Offline);
}

TEST_F(SimSecondaryStationTest, AResetKeepsAHalfJoinedMessage)
{
    connect();
    // A reset between packets keeps the B1 packet, so the 31 packet after reconnecting completes
    // the joined message.
    answer(info(0, 0, "B1 01"));
    station->reset();
    station->activate();
    connect();
    answer(info(0, 0, "31 02"));
    ASSERT_EQ(router.received().size(), 1u);
    EXPECT_EQ(router.received()[0].message, bytesOf("31 01 02"));
}

TEST_F(SimSecondaryStationTest, TheLookupLoadsTheConfiguredAddressesWithTheirKind)
{
    testsupport::FakeOutstation outstation{ByteSequence()};
    testsupport::FakeTransponder transponder;
    transponder.configured[1] = &outstation;
    transponder.configured[2] = &outstation;
    // Loading replaces the stations: address 5 goes, and configured addresses 1 and 2 appear as
    // non-transponder, Offline stations.
    lookup.loadFromTransponder(transponder);
    EXPECT_EQ(lookup.getStation(kAddress), nullptr);
    ASSERT_NE(lookup.getStation(2), nullptr);
    EXPECT_FALSE(lookup.getStation(2)->isTransponderKind());
    EXPECT_EQ(lookup.getStation(2)->getState(), SimSecondaryStation::Offline);

    testsupport::FakeLcc lcc;
    lcc.configured[5] = &transponder;
    // Loading from the LCC replaces them again, leaving only 5, as a transponder kind.
    lookup.loadFromLcc(lcc);
    EXPECT_EQ(lookup.getStation(2), nullptr);
    ASSERT_NE(lookup.getStation(5), nullptr);
    EXPECT_TRUE(lookup.getStation(5)->isTransponderKind());
    lookup.clear();
    EXPECT_EQ(lookup.getStation(5), nullptr);
}

TEST_F(SimSecondaryStationTest, WithoutAnAdapterTheStationGoesThroughItsStepsSilently)
{
    // Without an adapter nothing is sent, but the SNRM still connects the station.
    lookup.setSccDevice(nullptr);
    EXPECT_EQ(answer("05 93"), kNothing);
    EXPECT_EQ(station->getState(), SimSecondaryStation::Connected);
}

// ---- Drops.

TEST_F(SimSecondaryStationTest, DropsReportEachMatchAndKeepTheOrderOfTheRest)
{
    station->queueMessage(1, bytesOf("11"));
    station->queueMessage(2, bytesOf("10"));
    station->queueMessage(3, bytesOf("11"));
    station->queueMessage(4, ByteSequence());
    station->queueMessage(5, bytesOf("12"));
    // Messages 1 and 3 match the code and 4 matches the tag, even though it is empty; they are
    // reported in queue order, and 2 and 5 keep their order.
    station->dropQueuedMessagesWithCode(0x11);
    station->dropQueuedMessagesWithTag(4);
    EXPECT_EQ(router.discarded(), (std::vector<MessageTag>{1, 3, 4}));
    connect();
    EXPECT_EQ(answer(rr(0)), std::vector<std::string>{"05 10 10"});
    EXPECT_EQ(answer(rr(1)), std::vector<std::string>{"05 12 12"});
}

TEST_F(SimSecondaryStationTest, DropsWhileTheDrivingThreadTakesMessagesLoseNothing)
{
    connect();
    constexpr int kMessages = 400;
    std::atomic<bool> done{false};
    // The driver's polls carry N(R) equal to V(S), so each packet is acknowledged. It keeps
    // polling until queueing is done and no message, packet or delivery is left, and it drains
    // sent() every time round.
    std::thread driver([&] {
        while (!done.load() || station->getQueuedMessages() + station->getQueuedPackets() > 0 ||
               station->isDeliveryPending()) {
            station->handleFrame(SDLCFrame(kAddress, true, FrameType::RR, station->getVs(), 0));
            adapter.sent();
        }
    });
    // Queues and drops on this thread while the driver takes messages; each message must end up
    // delivered or discarded exactly once.
    queueAndDropMessages(*station, kMessages);
    done.store(true);
    driver.join();

    expectEachDeliveredOrDiscardedOnce(router, kMessages);
}

}  // namespace
