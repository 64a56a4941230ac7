// Link set-up, disconnection, frame acceptance and frame reject of the LAPB driver.

#include "CommsDriverLAPBTestFixture.h"

#include <atomic>

using namespace lapbtest;
using Strings = std::vector<std::string>;

namespace {

using CommsDriverLAPBSetUpTest = LapbFixture;
using CommsDriverLAPBDisconnectTest = LapbFixture;
using CommsDriverLAPBAcceptTest = LapbFixture;
using CommsDriverLAPBLogTest = LapbFixture;

// One timed frame on the line.
struct Timed {
    // Time in milliseconds from the start of the sampling loop at which the frame was taken from
    // the line.
    std::uint32_t at;
    // The frame's address and control octets and any I-field, in hex, without the frame check
    // sequence.
    std::string frame;
    // Lets EXPECT_EQ compare whole vectors of timed frames.
    bool operator==(const Timed& other) const { return at == other.at && frame == other.frame; }
};

// Lets gtest print a mismatched timed frame readably, as "2400: 01 3F".
std::ostream& operator<<(std::ostream& out, const Timed& timed)
{
    return out << timed.at << ": " << timed.frame;
}

}  // namespace

// The link timer counts 2400 ms, so the SABM comes at 2400 ms and not a millisecond before. The
// LCC is first serviced at 1000 ms and has not reached its own timer at 2400 ms, so it only
// answers. The instation's commands and the LCC's responses carry address 01.
TEST_F(CommsDriverLAPBSetUpTest, FirstSabmGoesOutOneLinkTimerAfterConnectAndIsAnsweredWithUa)
{
    inst.connect();
    lcc.connect();
    inst.service();
    // Connect plus one service moves to set-up at once, before any frame is sent.
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    advance(1000);
    lcc.service();
    // 1000 + 1399 = 2399 ms, one short of the link timer.
    advance(1399);
    inst.service();
    EXPECT_TRUE(instSent().empty()) << "no SABM before the link timer";
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 73"}) << "UA with F=1 from the LCC's response address";
    // The instation takes the UA and sends nothing in reply.
    inst.service();
    EXPECT_TRUE(instSent().empty());

    // Coming up also clears the retry count that counted SABMs.
    for (CommsDriverLAPB* driver : {&inst, &lcc}) {
        EXPECT_EQ(driver->getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
        EXPECT_EQ(driver->getSubState(), CommsDriverLAPB::SubReady);
        EXPECT_EQ(driver->getRetryCount(), 0);
    }
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
    // The LCC side reports to its router in its own form, with the peer's address.
    EXPECT_EQ(lccRouter.events(), Strings{"simLinkChanged 0A up 327.0.0.1:10001"});
    EXPECT_EQ(linkErrors(), 0u);
}

// The roles swap: the LCC's SABM and the instation's UA both carry address 03.
TEST_F(CommsDriverLAPBSetUpTest, LccSideSetsUpWithItsOwnAddresses)
{
    lcc.connect();
    inst.connect();
    lcc.service();
    advance(1000);
    inst.service();
    advance(1400);
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"03 3F"});
    inst.service();
    EXPECT_EQ(instSent(), Strings{"03 73"});
    lcc.service();
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
}

// getBytes(true) gives four octets: address, control and the two frame check octets added on the
// line.
TEST_F(CommsDriverLAPBSetUpTest, TheSabmCarriesItsFrameCheckSequence)
{
    inst.connect();
    inst.service();
    advance(2400);
    inst.service();
    const std::vector<SDLCFrame> frames = instEnd().transmittedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(bytesToHex(frames[0].getBytes(true)), "01 3F EB DF");
}

// With no answer the SABM repeats each T1 of 480 ms (2400, 2880, 3360). The third expiry, at 3840,
// gives up with DM F=1 and enters set-up failed. One link timer later, at 6240, the cycle starts
// again.
TEST_F(CommsDriverLAPBSetUpTest, SilentPeerGetsThreeSabmsThenDmAndTheCycleRepeats)
{
    inst.connect();
    std::vector<Timed> seen;
    // A 10 ms step hits every expected time exactly, since all are multiples of 10.
    for (std::uint32_t t = 0; t <= 7700; t += 10) {
        inst.service();
        for (const std::string& frame : instSent())
            seen.push_back({t, frame});
        // Each repeated SABM and the give-up each count one link error, so two cycles make six.
        if (t == 3840) {
            EXPECT_EQ(linkErrors(), 3u) << "two repetitions and one give-up";
        }
        advance(10);
    }
    const std::vector<Timed> expected = {
        {2400, "01 3F"}, {2880, "01 3F"}, {3360, "01 3F"}, {3840, "03 1F"},
        {6240, "01 3F"}, {6720, "01 3F"}, {7200, "01 3F"}, {7680, "03 1F"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(linkErrors(), 6u);
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUpFailed);
    EXPECT_TRUE(instRouter.events().empty());
}

// The loop ends just after the service at 3840 ms, which gives up on set-up.
TEST_F(CommsDriverLAPBSetUpTest, SetUpFailedAnswersEverythingButSabmWithDmAndTakesSabm)
{
    inst.connect();
    for (std::uint32_t t = 0; t <= 3840; t += 10) {
        inst.service();
        advance(10);
    }
    ASSERT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUpFailed);
    // Throws away the give-up DM so each answerTo below sees only its own answer.
    instSent();
    // An RR response and a DISC command each draw DM F=1.
    EXPECT_EQ(answerTo("01 01"), Strings{"03 1F"});
    EXPECT_EQ(answerTo("03 53"), Strings{"03 1F"});
    EXPECT_EQ(answerTo("03 2F"), Strings{"03 73"}) << "SABM without P is answered with F=1";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
}

// Set-up is entered without a SABM on the line yet, so each answer below comes from the kind of
// the frame alone.
TEST_F(CommsDriverLAPBSetUpTest, SetUpStateAnswersByKind)
{
    inst.connect();
    inst.service();
    EXPECT_EQ(answerTo("03 53"), Strings{"03 1F"}) << "DISC is answered with DM F=1";
    EXPECT_TRUE(answerTo("01 1F").empty()) << "DM is ignored";
    EXPECT_EQ(answerTo("03 13"), Strings{"03 1F"}) << "UI poll command gets DM";
    EXPECT_TRUE(answerTo("03 03").empty()) << "UI without P is dropped";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_TRUE(answerTo("01 63").empty()) << "UA brings the link up, even before any SABM";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
}

// Uses the LCC's DISC to reach the disconnected state, then a DM F=0 response to leave it.
TEST_F(CommsDriverLAPBSetUpTest, DmInDisconnectedStateRepeatsSabmOnT1)
{
    bringUpInstationAlone();
    EXPECT_EQ(answerTo("03 43"), Strings{"03 63"}) << "DISC without P: UA without F";
    ASSERT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnected);
    EXPECT_EQ(answerTo("01 0F"), Strings{"01 3F"}) << "DM F=0 draws a SABM";
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    // With the peer silent the set-up goes on by itself: T1 runs behind that SABM.
    std::vector<Timed> seen;
    for (std::uint32_t t = 10; t <= 3000; t += 10) {
        advance(10);
        inst.service();
        for (const std::string& frame : instSent())
            seen.push_back({t, frame});
    }
    // The link timer brings it to set-up, where the expired T1 repeats the SABM at once.
    EXPECT_EQ(seen, (std::vector<Timed>{{2400, "01 3F"}, {2880, "01 3F"}}));
    // The UA with F=1 brings the link up and needs no answer.
    EXPECT_EQ(answerTo("01 73"), Strings{});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
}

// Both sides set the link up at the same moment: each answers the other's SABM with UA, and each
// comes up only on the UA to its own SABM, so no I-frame goes out before it.
TEST_F(CommsDriverLAPBSetUpTest, CrossedSabmsAreBothAnsweredAndEachSideComesUpOnItsOwnUa)
{
    // Each side queues a message the moment its router hears the link is up, so an I-frame sent
    // before that side's own UA would show among the sent frames.
    instRouter.onLinkChange = [&](bool up) {
        if (up)
            inst.queueRawMessage(bytesOf("21 01"), kLcc, 0, 1);
    };
    lccRouter.onLinkChange = [&](bool up) {
        if (up)
            lcc.queueRawMessage(bytesOf("21 02"), 0, kLcc, 2);
    };
    inst.connect();
    lcc.connect();
    // One cycle at time 0 starts both link timers together, so both SABMs fall due at 2400 ms.
    cycleBoth(1);
    advance(2400);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    lcc.service();
    EXPECT_EQ(lccSent(), (Strings{"03 3F", "01 73"})) << "its own SABM, then UA to the other";
    // Answering the crossed SABM does not bring the LCC up.
    EXPECT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkSetUp);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_TRUE(instRouter.events().empty());

    // The instation takes the LCC's UA and comes up, but the message its hook queued does not go
    // out in the same service.
    inst.service();
    EXPECT_TRUE(instSent().empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    lcc.service();
    EXPECT_TRUE(lccSent().empty());
    EXPECT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    // Three cycles carry each side's queued message across.
    cycleBoth(3);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
    EXPECT_EQ(lccRouter.events(), Strings{"simLinkChanged 0A up 327.0.0.1:10001"});
    ASSERT_EQ(lccRouter.messages().size(), 1u);
    ASSERT_EQ(instRouter.messages().size(), 1u);
    EXPECT_EQ(linkErrors(), 0u);
}

// The peer's SABM crossed ours, but no UA to ours comes (our SABM was lost; the peer came up on
// our UA instead): the link comes up when T1 runs out, without another SABM that would reset the
// peer.
TEST_F(CommsDriverLAPBSetUpTest, CrossedSabmWithoutUaComesUpWhenT1RunsOut)
{
    // The SABM goes out at 2400 ms, so its T1 runs out at 2880 ms.
    inst.connect();
    inst.service();
    advance(2400);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    advance(100);
    // The peer's SABM at 2500 ms is answered with UA F=1 while our own SABM stays unanswered.
    EXPECT_EQ(answerTo("03 3F"), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_EQ(answerTo("03 3F"), Strings{"03 73"}) << "a repeated SABM is answered again";
    // The peer, up on our UA, sends and polls: dropped unanswered, no DM, no I-frame of ours.
    inst.queueRawMessage(bytesOf("21 05"), kLcc, 0, 1);
    EXPECT_TRUE(answerTo("03 00 0A 00 00 01 21 07").empty());
    EXPECT_TRUE(answerTo("03 11").empty());
    EXPECT_TRUE(instRouter.events().empty());
    // 2500 + 379 = 2879 ms, one short of T1 from the SABM at 2400 ms.
    advance(379);
    inst.service();
    EXPECT_TRUE(instSent().empty());
    advance(1);
    inst.service();
    EXPECT_TRUE(instSent().empty()) << "no SABM again";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
    EXPECT_EQ(linkErrors(), 0u);
    // The peer's I0 was dropped: its I1 draws a REJ for it.
    EXPECT_EQ(answerTo("03 02 0A 00 00 01 21 08"), Strings{"03 09"});
    // A UA to our SABM that comes late is ignored.
    EXPECT_TRUE(answerTo("01 73").empty());
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
}

// A DM in information transfer: the peer no longer holds the link. SABM at once, and nothing but
// SABM until its UA, whatever waits to be sent or arrives from the old link.
struct DmCase {
    // Suffix of the test's name.
    const char* name;
    // The DM received, in hex: F=0 or F=1.
    const char* dm;
    int outstanding;  // I-frames sent before the DM
    bool polled;      // the DM answers our poll
};

// Runs the DM test once for each DmCase below.
class CommsDriverLAPBDmTest : public LapbFixture, public ::testing::WithParamInterface<DmCase> {};

TEST_P(CommsDriverLAPBDmTest, DmInInformationTransferSetsTheLinkUpAgain)
{
    const DmCase c = GetParam();
    bringUpInstationAlone();
    // Each service sends one queued I-frame, so c.outstanding services send that many frames.
    for (int tag = 0; tag < c.outstanding; ++tag) {
        inst.queueRawMessage(bytesOf("21 01"), kLcc, 0, static_cast<std::uint8_t>(tag));
        inst.service();
    }
    EXPECT_EQ(instSent().size(), static_cast<std::size_t>(c.outstanding));
    // With frames unacknowledged for a whole T1, the driver polls with an RR command with P=1.
    if (c.polled) {
        advance(CommsDriverLAPB::kT1Ms);
        inst.service();
        EXPECT_EQ(instSent(), Strings{"01 11"});
    }
    const std::uint32_t errorsBefore = linkErrors();
    // Whatever the state, the DM is answered at once with a SABM.
    EXPECT_EQ(answerTo(c.dm), Strings{"01 3F"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_EQ(instRouter.events(), (Strings{"setConnected 0A up", "setConnected 0A down"}));
    EXPECT_EQ(linkErrors() - errorsBefore, 1u);

    // Neither a queued message nor an I-frame or poll from the old link draws anything while the
    // SABM waits.
    inst.queueRawMessage(bytesOf("21 07"), kLcc, 0, 7);
    EXPECT_TRUE(answerTo("03 00 0A 00 00 01 21 07").empty()) << "no DM, no I-frame";
    EXPECT_TRUE(answerTo("03 11").empty());
    EXPECT_TRUE(answerTo("01 1F").empty()) << "a DM again changes nothing";
    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    // The only repeat while waiting is the SABM itself, on T1 expiry.
    EXPECT_EQ(instSent(), Strings{"01 3F"}) << "SABM again on T1";
    EXPECT_TRUE(answerTo("01 73").empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(instRouter.events(),
              (Strings{"setConnected 0A up", "setConnected 0A down", "setConnected 0A up"}));
    // Only the tag 8 message goes out, with N(S) and N(R) back at 0; the message queued before the
    // link came up does not follow it.
    inst.queueRawMessage(bytesOf("21 08"), kLcc, 0, 8);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 00 0A 00 00 08 21 08"});
}

// Covers a DM F=0 and F=1 with nothing outstanding, with two I-frames outstanding, and as the
// answer to a poll.
INSTANTIATE_TEST_SUITE_P(States, CommsDriverLAPBDmTest,
                         ::testing::Values(DmCase{"ReadyF0", "01 0F", 0, false},
                                           DmCase{"ReadyF1", "01 1F", 0, false},
                                           DmCase{"Outstanding", "01 1F", 2, false},
                                           DmCase{"AnswerToPoll", "01 1F", 2, true}),
                         [](const ::testing::TestParamInfo<DmCase>& info) {
                             return info.param.name;
                         });

// The instation's DISC carries P; the LCC answers with UA F=1 and stays disconnected, while the
// instation stops.
TEST_F(CommsDriverLAPBDisconnectTest, DiscIsAnsweredWithUaAndLeavesTheInitiatorStopped)
{
    bringUpBoth();
    inst.disconnect();
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 53"});
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 73"});
    EXPECT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkDisconnected);
    inst.service();
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkStopped);
    EXPECT_EQ(instRouter.events(), (Strings{"setConnected 0A up", "setConnected 0A down"}));
    EXPECT_EQ(lccRouter.events(), (Strings{"simLinkChanged 0A up 327.0.0.1:10001",
                                           "simLinkChanged 0A down 327.0.0.1:10001"}));

    // The LCC sets the link up again a link timer later; the stopped instation stays silent.
    advance(2399);
    cycleBoth(1);
    EXPECT_TRUE(lccSent().empty());
    advance(1);
    cycleBoth(1);
    EXPECT_EQ(lccSent(), Strings{"03 3F"});
    // Forty 100 ms steps give the LCC 4 s of SABMs and repeats, none of which the stopped
    // instation answers.
    for (int i = 0; i < 40; ++i) {
        advance(100);
        cycleBoth(1);
    }
    EXPECT_TRUE(instSent().empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkStopped);
}

// The DISC repeats each T1 of 480 ms (0, 480, 960). The third expiry, at 1440 ms, gives up to
// disconnected and reports the link down. One link timer later, at 3840 ms, a new SABM starts
// set-up.
TEST_F(CommsDriverLAPBDisconnectTest, ThreeUnansweredDiscsLeadToDisconnectedAndANewSetUp)
{
    bringUpInstationAlone();
    const std::uint32_t errorsBefore = linkErrors();
    inst.disconnect();
    std::vector<Timed> seen;
    for (std::uint32_t t = 0; t <= 4000; t += 10) {
        inst.service();
        for (const std::string& frame : instSent())
            seen.push_back({t, frame});
        if (t == 1440) {
            EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnected);
            EXPECT_EQ(instRouter.events(), (Strings{"setConnected 0A up", "setConnected 0A down"}));
        }
        advance(10);
    }
    const std::vector<Timed> expected = {
        {0, "01 53"}, {480, "01 53"}, {960, "01 53"}, {3840, "01 3F"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(linkErrors() - errorsBefore, 3u);
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
}

// A DM F=0 leaves the DISC waiting; only a DM F=1 ends the disconnect.
TEST_F(CommsDriverLAPBDisconnectTest, DisconnectingCompletesOnDmWithFinalOnly)
{
    bringUpInstationAlone();
    inst.disconnect();
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 53"});
    EXPECT_TRUE(answerTo("01 0F").empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnecting);
    EXPECT_TRUE(answerTo("01 1F").empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkStopped);
    // Stopped: nothing is answered, not even a SABM.
    EXPECT_TRUE(answerTo("03 3F").empty());
    advance(10000);
    inst.service();
    EXPECT_TRUE(instSent().empty());
}

// A DISC from the peer crossing ours is answered with UA and ends the disconnect at once.
TEST_F(CommsDriverLAPBDisconnectTest, PeerDiscWhileDisconnectingIsAnsweredAndCompletes)
{
    bringUpInstationAlone();
    inst.disconnect();
    inst.service();
    instSent();
    EXPECT_EQ(answerTo("03 43"), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkStopped);
}

// Each bad frame draws a FRMR whose last octet carries the reason bits: 01 W, 03 W and X, 04 Y, 08
// Z. Its third octet has 10 set when the rejected frame was a response.
TEST_F(CommsDriverLAPBAcceptTest, FrameRejectReasonsFollowWhatIsWrong)
{
    struct Case {
        const char* name;
        std::string frame;
        const char* frmr;
    };
    // Control 00 plus 65 octets makes an I-field one octet over the 64 allowed.
    ByteSequence longInfo = bytesOf("03 00");
    for (int i = 0; i < 65; ++i)
        longInfo.append(static_cast<std::uint8_t>(i));
    const Case cases[] = {
        // W: a kind the link does not take (UI, P=1: the FRMR carries F=1).
        {"UI poll", "03 13", "03 97 13 00 01"},
        // W: a command kind as a response, a response kind as a command.
        {"SABM as response", "01 3F", "03 87 3F 10 01"},
        {"UA as command", "03 73", "03 97 73 00 01"},
        // W: a control byte the parser does not know (SREJ).
        {"SREJ", "01 0D", "03 87 0D 10 01"},
        // W and X: an I-field on a supervisory frame.
        {"RR with I-field", "01 01 55", "03 87 01 10 03"},
        // Y: an I-field longer than 64 octets.
        {"long I-frame", bytesToHex(longInfo), "03 87 00 00 04"},
        // Z: N(R) acknowledges a frame never sent.
        {"RR N(R) 1", "01 21", "03 87 21 10 08"},
    };
    // The reason the driver reports for each case in turn: one number per kind of fault, not the
    // FRMR bit value.
    const std::int32_t reasons[] = {1, 1, 1, 1, 2, 3, 4};
    // Each case ends with the peer's SABM, so the next one starts again from information transfer.
    bringUpInstationAlone();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerTo(c.frame), Strings{c.frmr});
        EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkFrameReject);
        EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
        EXPECT_EQ(inst.getFrameRejectReason(), reasons[index++]);
        // The peer resets the link.
        EXPECT_EQ(answerTo("03 3F"), Strings{"03 73"});
        EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    }
}

TEST_F(CommsDriverLAPBAcceptTest, FrameRejectCarriesTheSequenceNumbersAndIsRepeated)
{
    bringUpInstationAlone();
    // Five I-frames from the LCC, then two of our own: V(S) 2, V(R) 5.
    for (int ns = 0; ns < 5; ++ns) {
        // I-frame commands N(S) 0 to 4 from the LCC's address; they are built without a frame
        // check and re-wrapped so answerTo takes them as received.
        SDLCFrame info(0x03, false, FrameType::INFO, 0, static_cast<std::uint32_t>(ns),
                       payloadOf(0x40));
        answerTo(SDLCFrame(info.getBytes(false), false));
    }
    inst.queueRawMessage(bytesOf("21 01"), kLcc, 0, 1);
    inst.queueRawMessage(bytesOf("21 02"), kLcc, 0, 2);
    // Each service sends one frame; both carry N(R) 5, so control A0 is N(R) 5 with N(S) 0 and A2
    // has N(S) 1.
    inst.service();
    inst.service();
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 A0", "01 A2"}));
    // The third FRMR octet below packs these: V(R) 5 in its top three bits (A0), C/R for a
    // rejected response (10) and V(S) 2 in bits one to three (04), giving B4.
    ASSERT_EQ(inst.getVs(), 2);
    ASSERT_EQ(inst.getVr(), 5);

    // RR response N(R)=3 acknowledges more than is outstanding: Z, C/R set for a response.
    EXPECT_EQ(answerTo("01 61"), Strings{"03 87 61 B4 08"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkFrameReject);
    // In the frame reject state the same FRMR answers other frames, F following a poll command.
    EXPECT_EQ(answerTo("03 11"), Strings{"03 97 61 B4 08"});
    EXPECT_EQ(answerTo("03 00 0A 00 00 01 21 07"), Strings{"03 87 61 B4 08"});
    // A SABM resets the link.
    EXPECT_EQ(answerTo("03 3F"), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(inst.getVs(), 0);
    EXPECT_EQ(inst.getVr(), 0);
}

// The UI poll puts the driver in the frame reject state; after one link timer of 2400 ms it sets
// the link up again by itself.
TEST_F(CommsDriverLAPBAcceptTest, FrameRejectStateSetsTheLinkUpAfterTheLinkTimer)
{
    bringUpInstationAlone();
    EXPECT_EQ(answerTo("03 13"), Strings{"03 97 13 00 01"});
    advance(2399);
    inst.service();
    EXPECT_TRUE(instSent().empty());
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_TRUE(answerTo("01 73").empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
}

TEST_F(CommsDriverLAPBAcceptTest, FrameRejectStateAnswersDmAndFrmrWithSabm)
{
    bringUpInstationAlone();
    answerTo("03 13");
    EXPECT_EQ(answerTo("01 1F"), Strings{"01 3F"}) << "DM: SABM, on to set-up";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_TRUE(answerTo("01 73").empty());

    // A second UI poll returns to the frame reject state after the UA of the first half.
    answerTo("03 13");
    // The peer's FRMR draws a SABM but leaves the state at frame reject until the UA.
    EXPECT_EQ(answerTo("01 87 00 00 00"), Strings{"01 3F"}) << "the peer's FRMR: SABM";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkFrameReject);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_TRUE(answerTo("01 73").empty()) << "UA brings the link up";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
}

TEST_F(CommsDriverLAPBAcceptTest, DamagedFramesChangeNothingInAnyState)
{
    // Set-up: a damaged poll command draws no DM, although an intact one does.
    inst.connect();
    inst.service();
    EXPECT_TRUE(answerTo(damagedFrameOf("03 13")).empty());
    EXPECT_EQ(answerTo("03 13"), Strings{"03 1F"});

    // Information transfer with frames outstanding.
    instEnd().inject(frameOf("03 3F"));
    inst.service();
    instSent();
    // Two one-octet messages go out and stay unacknowledged, giving the snapshot non-zero V(S),
    // send and acknowledgement figures.
    for (std::uint8_t tag = 0; tag < 2; ++tag)
        inst.queueRawMessage(ByteSequence::fromString("!"), kLcc, 0, tag);
    inst.service();
    inst.service();
    instSent();
    // Every counter the driver shows, taken as one vector so a change in any of them fails the
    // comparison.
    const auto snapshot = [this] {
        return std::vector<std::int32_t>{
            inst.getLinkState(),
            inst.getSubState(),
            inst.getVs(),
            inst.getVa(),
            inst.getVr(),
            inst.getRetryCount(),
            static_cast<std::int32_t>(inst.getAcknowledgementQueueSize()),
            static_cast<std::int32_t>(inst.getSendQueueSize())};
    };
    const std::vector<std::int32_t> before = snapshot();
    // Link timer and T1 are left alone too: the next expiry comes when it would have come.
    for (const char* text :
         {"03 11", "01 21", "03 3F", "03 53", "03 13", "03 00 0A 00 00 01 21 07"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(answerTo(damagedFrameOf(text)).empty());
        EXPECT_EQ(snapshot(), before);
    }
    // Cut short below four octets.
    EXPECT_TRUE(answerTo(SDLCFrame(bytesOf("03 11 00"), true)).empty());
    EXPECT_EQ(snapshot(), before);
    // No damaged or cut frame records a frame reject reason.
    EXPECT_EQ(inst.getFrameRejectReason(), 0);
}

TEST_F(CommsDriverLAPBAcceptTest, FramesOfOtherAddressesAndShortFramesAreDroppedSilently)
{
    bringUpInstationAlone();
    EXPECT_TRUE(answerTo("05 11").empty()) << "other address, P=1";
    EXPECT_TRUE(answerTo("05 3F").empty());
    // Control 10 is an I-frame with P=1, but with no I-field it is dropped rather than rejected.
    EXPECT_TRUE(answerTo("03 10").empty()) << "I-frame without I-field";
    // A valid FRMR takes seven octets on the line: address, control, three reason octets and two
    // frame check octets.
    EXPECT_TRUE(answerTo("01 87 00 00").empty()) << "FRMR of 6 octets";
    EXPECT_TRUE(answerTo("01 87 00 00 00 00").empty()) << "FRMR of 8 octets";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);

    // Leaves transfer for the disconnecting state, where an out-of-range N(R) draws no FRMR.
    inst.disconnect();
    inst.service();
    instSent();
    EXPECT_TRUE(answerTo("05 11").empty());
    EXPECT_TRUE(answerTo("01 21").empty())
        << "an N(R) that is out of range is only dropped outside transfer";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnecting);
}

// In set-up the roles matter: a command-addressed UA, DM or FRMR and a response-addressed SABM are
// all dropped.
TEST_F(CommsDriverLAPBAcceptTest, KindsWithTheWrongRoleAddressAreDroppedOutsideTransfer)
{
    inst.connect();
    inst.service();
    // In set-up a UA or DM command and a SABM response are dropped, not taken, and not answered.
    for (const char* text : {"03 73", "03 1F", "01 3F", "03 87 00 00 00"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(answerTo(text).empty());
        EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    }
    EXPECT_TRUE(instRouter.events().empty());
    EXPECT_EQ(inst.getFrameRejectReason(), 0);
}

// V(A) is 0 just after link-up, so N(R) 0 acknowledges nothing and is not rejected.
TEST_F(CommsDriverLAPBAcceptTest, RrWithNrEqualToVaIsAlwaysAccepted)
{
    bringUpInstationAlone();
    EXPECT_TRUE(answerTo("01 01").empty()) << "RR N(R)=0 in ready: taken, not answered";
    EXPECT_EQ(inst.getFrameRejectReason(), 0);
}

// The next transmit fails with code 5; the SABM still counts as sent and the retry count goes to
// 1.
TEST_F(CommsDriverLAPBLogTest, TransmitFailureIsLoggedWithItsCodeAndCountsAsSent)
{
    instEnd().failNextTransmits(1, 5);
    inst.connect();
    inst.service();
    advance(2400);
    inst.service();
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent) << "the SABM counts as sent";
    EXPECT_EQ(inst.getRetryCount(), 1);
    const auto errors = entriesOfType(LogType::TxError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->getSummaryText(), "TX Error");
    // The code appears as four hex digits followed by H.
    EXPECT_EQ(errors[0]->getDetail().rfind("TX; ERROR 0005H, ", 0), 0u) << errors[0]->getDetail();

    // Code 0: nothing is logged by the driver.
    instEnd().failNextTransmits(1, 0);
    // One T1 of 480 ms later the repeat SABM fails with code 0 and still counts as a retry.
    advance(480);
    inst.service();
    EXPECT_EQ(inst.getRetryCount(), 2);
    EXPECT_EQ(entriesOfType(LogType::TxError).size(), 1u);
}

namespace {

// An adapter end whose every receive fails with a kept error code.
class FailingReceiveEnd : public LoopbackSccDevicePair::End {
public:
    using End::End;
    // Every receive reports failure, so each service takes the error path.
    bool receive(SDLCFrame&) override { return false; }
    // Hands back the kept code and clears it, so one code is taken once only.
    std::uint32_t takeLastError() override { return code.exchange(0); }
    // The error code for the next receive; 0 stands for no error.
    std::atomic<std::uint32_t> code{0};
};

}  // namespace

TEST_F(CommsDriverLAPBLogTest, ReceiveFailureIsLoggedOnlyWithACode)
{
    FailingReceiveEnd end(services);
    CommsDriverLAPB driver(&end, 1, services, &instRouter);
    driver.service();
    // A failing receive with code 0 counts as no frame in time.
    EXPECT_TRUE(entriesOfType(LogType::RxFailure).empty())
        << "no frame within the wait logs nothing";
    // Set between services, so only the next receive reports this code.
    end.code = 0x1F;
    driver.service();
    const auto errors = entriesOfType(LogType::RxFailure);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->getSummaryText(), "RX Error");
    EXPECT_EQ(errors[0]->getDetail().rfind("RX; ERROR 001FH, ", 0), 0u) << errors[0]->getDetail();
}

// The I-field holds the two header bytes, a zero octet and the tag, then the message.
TEST_F(CommsDriverLAPBLogTest, RawMessageIsOnePacketWithItsHeader)
{
    bringUpBoth();
    inst.queueRawMessage(bytesOf("21 05"), 1, 2, 9);
    EXPECT_EQ(inst.getSendQueueSize(), 1u);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 00 01 02 00 09 21 05"});
}

TEST_F(CommsDriverLAPBLogTest, RawMessageTooLongForOneFrameIsRefusedWithARecord)
{
    bringUpBoth();
    ByteSequence message;
    for (int i = 0; i < 61; ++i)
        message.append(static_cast<std::uint8_t>(0x21));
    // 61 octets plus the four header octets make 65, one over the limit, so nothing is queued and
    // a record is written.
    inst.queueRawMessage(message, 1, 2, 9);
    EXPECT_EQ(inst.getSendQueueSize(), 0u);
    const auto records = entriesOfType(LogType::System);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()->getSummaryText(), "LAPB MESSAGE TOO LONG");

    message.resize(60);
    inst.queueRawMessage(message, 1, 2, 9);
    EXPECT_EQ(inst.getSendQueueSize(), 1u) << "64 octets still fit";
}

TEST_F(CommsDriverLAPBLogTest, MessagesDiscardedAtLinkUpAreRecorded)
{
    // 1 + 295 = 296 octets; queueMessage splits this into five packets.
    ByteSequence message = bytesOf("23");
    for (int i = 0; i < 59 * 5; ++i)
        message.append(static_cast<std::uint8_t>(i));
    inst.queueMessage(7, kLcc, 0, 5, message);
    inst.queueRawMessage(bytesOf("21 05"), kLcc, 0, 6);
    // Five packets for the long message and one for the raw message.
    EXPECT_EQ(inst.getSendQueueSize(), 6u);
    // Coming up clears everything queued before it and writes one record for both messages.
    bringUpBoth();
    EXPECT_EQ(inst.getSendQueueSize(), 0u);
    const auto records = entriesOfType(LogType::System);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getSummaryText(), "LAPB MESSAGES DISCARDED");
    EXPECT_EQ(
        records[0]->getDetail(),
        "2 message(s) in 6 packet(s) waiting to be sent or acknowledged on the link to LCC 0A were "
        "discarded when the link came up.\r\n");
}
