// Recovery of the LAPB driver from lost and damaged frames, frame by frame: one REJ per gap, one
// go-back per REJ, T1 recovery when the REJ itself is lost, and acknowledgements of frames sent
// before a go-back taken as valid.

#include "CommsDriverLAPBTestFixture.h"

using namespace lapbtest;
using Strings = std::vector<std::string>;

namespace {

class CommsDriverLAPBRecoveryTest : public LapbFixture {
protected:
    // Four one-packet messages queued at the instation; it sends them as I0..I3 with the frames
    // named in lost (0..3) lost on the line.
    void sendFourLosing(std::initializer_list<int> lost)
    {
        for (std::uint8_t tag = 0; tag < 4; ++tag)
            inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
        for (int ns = 0; ns < 4; ++ns) {
            for (int l : lost) {
                if (l == ns)
                    instEnd().dropNextFrames(1);
            }
            inst.service();
        }
        ASSERT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02", "01 04", "01 06"}));
    }

    void serviceInst(int count)
    {
        for (int i = 0; i < count; ++i)
            inst.service();
    }
    void serviceLcc(int count)
    {
        for (int i = 0; i < count; ++i)
            lcc.service();
    }

    // REJ frames the LCC put on the line so far.
    int rejectsByLcc()
    {
        int count = 0;
        for (const SDLCFrame& frame : lccEnd().transmittedFrames()) {
            if (frame.getType() == FrameType::REJ)
                ++count;
        }
        return count;
    }

    // The four messages arrived at the LCC once each, in order.
    void expectFourDelivered()
    {
        const auto received = lccRouter.messages();
        ASSERT_EQ(received.size(), 4u);
        for (std::uint8_t tag = 0; tag < 4; ++tag)
            EXPECT_EQ(received[tag].bytes, (ByteSequence{0x21, tag}));
        EXPECT_EQ(inst.getAcknowledgementQueueSize(), 0u);
        EXPECT_EQ(inst.getSendQueueSize(), 0u);
        EXPECT_EQ(inst.getVa(), 4);
        EXPECT_EQ(inst.getFrameRejectReason(), 0);
        EXPECT_EQ(lcc.getFrameRejectReason(), 0);
        EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
    }
};

TEST_F(CommsDriverLAPBRecoveryTest, LostIFrameDrawsOneRejAndOneGoBack)
{
    bringUpBoth();
    sendFourLosing({1});
    serviceLcc(4);
    // RR for I0, REJ at I2; I3 is dropped without a second REJ, its N(R) still taken.
    EXPECT_EQ(lccSent(), (Strings{"01 21", "01 29"}));
    EXPECT_TRUE(lcc.isRejectConditionSet());
    EXPECT_EQ(lcc.getVr(), 1);

    serviceInst(6);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04", "01 06"})) << "back once, in order";
    serviceLcc(4);
    EXPECT_EQ(lccSent(), (Strings{"01 41", "01 61", "01 81"}));
    EXPECT_FALSE(lcc.isRejectConditionSet());
    serviceInst(4);
    EXPECT_TRUE(instSent().empty());
    expectFourDelivered();
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(linkErrors(), 0u);
    EXPECT_EQ(rejectsByLcc(), 1);
}

TEST_F(CommsDriverLAPBRecoveryTest, LostRejIsRecoveredByT1)
{
    bringUpBoth();
    sendFourLosing({1});
    lcc.service();
    lccEnd().dropNextFrames(1);
    serviceLcc(3);
    EXPECT_EQ(lccSent(), (Strings{"01 21", "01 29"})) << "the REJ went out and was lost";
    serviceInst(3);
    EXPECT_TRUE(instSent().empty());
    serviceLcc(2);
    EXPECT_TRUE(lccSent().empty()) << "no further REJ while one is outstanding";

    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"}) << "poll on T1";
    EXPECT_EQ(linkErrors(), 1u);
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 31"}) << "RR, F=1, N(R)=1";
    EXPECT_FALSE(lcc.isRejectConditionSet());
    serviceInst(4);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04", "01 06"}));
    serviceLcc(3);
    EXPECT_EQ(lccSent(), (Strings{"01 41", "01 61", "01 81"}));
    serviceInst(3);
    expectFourDelivered();
}

TEST_F(CommsDriverLAPBRecoveryTest, LostRrAfterGoingBackIsNoProtocolError)
{
    bringUpBoth();
    sendFourLosing({1});
    serviceLcc(4);
    EXPECT_EQ(lccSent(), (Strings{"01 21", "01 29"}));
    serviceInst(6);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04", "01 06"}));
    // The RR for the repeated I1 is lost; the next one acknowledges I1 and I2 together.
    lcc.service();
    lccEnd().dropNextFrames(1);
    serviceLcc(2);
    EXPECT_EQ(lccSent(), (Strings{"01 41", "01 61", "01 81"}));
    serviceInst(4);
    EXPECT_TRUE(instSent().empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    expectFourDelivered();
}

TEST_F(CommsDriverLAPBRecoveryTest, DamagedFramesDuringGoBackAreRecoveredByT1)
{
    bringUpBoth();
    sendFourLosing({1});
    serviceLcc(4);
    EXPECT_EQ(lccSent(), (Strings{"01 21", "01 29"}));
    serviceInst(2);  // RR 1, REJ 1
    instEnd().corruptNextFrames(1);
    serviceInst(3);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04", "01 06"}));
    serviceLcc(4);
    EXPECT_TRUE(lccSent().empty()) << "damaged I1 dropped; I2, I3 dropped under the REJ";
    EXPECT_EQ(lcc.getVr(), 1);

    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 31"});
    serviceInst(4);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04", "01 06"}));
    serviceLcc(3);
    serviceInst(3);
    expectFourDelivered();
    EXPECT_EQ(rejectsByLcc(), 1);
}

// A REJ whose N(R) names a frame that already went out again is news, not a repeat: that frame
// was lost once more. Its acknowledgement of frames sent before the go-back is valid as well.
TEST_F(CommsDriverLAPBRecoveryTest, RejForAFrameAlreadySentAgainGoesBackAgain)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
    serviceInst(4);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02", "01 04", "01 06"}));

    EXPECT_TRUE(answerTo("01 29").empty()) << "REJ N(R)=1";
    EXPECT_EQ(inst.getVs(), 1);
    // Each cycle sends the next frame of the go-back before it reads the frame injected.
    EXPECT_EQ(headsOf(answerTo("01 29")), Strings{"01 02"}) << "REJ N(R)=1 after I1 went again";
    EXPECT_EQ(inst.getVs(), 1) << "back to I1 once more";
    EXPECT_EQ(inst.getSendQueueSize(), 3u);

    // RR N(R)=3 acknowledges I1 and I2 of the first pass: valid, no frame reject.
    EXPECT_EQ(headsOf(answerTo("01 61")), Strings{"01 02"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(inst.getVa(), 3);
    EXPECT_EQ(inst.getVs(), 3) << "acknowledged frames are not sent again";
    EXPECT_EQ(headsOf(answerTo("01 81")), Strings{"01 06"});
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 0u);
    EXPECT_EQ(inst.getSendQueueSize(), 0u);
    EXPECT_EQ(inst.getFrameRejectReason(), 0);

    // Beyond the highest N(S) sent is still invalid.
    EXPECT_EQ(headsOf(answerTo("01 A1")), Strings{"03 87"});
    EXPECT_EQ(inst.getFrameRejectReason(), 4);
}

// After a poll, the final response goes back to its N(R). A REJ for a frame of that go-back,
// while the go-back is under way or after it went out whole, goes back once more; no second T1
// recovery is needed.
class CommsDriverLAPBRejAfterGoBackTest : public CommsDriverLAPBRecoveryTest,
                                          public ::testing::WithParamInterface<int> {};

TEST_P(CommsDriverLAPBRejAfterGoBackTest, IsActedOn)
{
    const int sentAgainBeforeRej = GetParam();
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
    serviceInst(4);
    instSent();
    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"}) << "poll";
    EXPECT_TRUE(answerTo("01 11").empty()) << "RR F=1 N(R)=0: back to I0";
    serviceInst(sentAgainBeforeRej - 1);
    // I0 went again and was lost again; the REJ for it arrives after I1 (or I3) went out.
    EXPECT_EQ(headsOf(answerTo("01 09")).back(),
              std::string(sentAgainBeforeRej == 2 ? "01 02" : "01 06"));
    EXPECT_EQ(inst.getVs(), 0);
    serviceInst(5);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02", "01 04", "01 06"}));
    EXPECT_TRUE(answerTo("01 81").empty());
    EXPECT_EQ(inst.getAcknowledgementQueueSize() + inst.getSendQueueSize(), 0u);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(linkErrors(), 1u) << "the one poll";
}

INSTANTIATE_TEST_SUITE_P(UnderWayAndWhole, CommsDriverLAPBRejAfterGoBackTest,
                         ::testing::Values(2, 4));

// Checkpoint rule: a REJ that went back while our poll was out already did what the poll's final
// response (RR or REJ, F=1, with the same N(R)) asks for; the frames are not sent a third time.
class CommsDriverLAPBCheckpointTest : public CommsDriverLAPBRecoveryTest,
                                      public ::testing::WithParamInterface<const char*> {};

TEST_P(CommsDriverLAPBCheckpointTest, FinalResponseAfterRejWithTheSameNrDoesNotGoBackAgain)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
    serviceInst(4);
    instSent();
    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    EXPECT_TRUE(answerTo("01 29").empty()) << "REJ F=0 N(R)=1 sent before the poll arrived";
    EXPECT_EQ(inst.getVs(), 1);
    serviceInst(2);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04"}));
    EXPECT_EQ(headsOf(answerTo(GetParam())), Strings{"01 06"}) << "the go-back goes on";
    EXPECT_EQ(inst.getVs(), 4);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubOutstanding);
    serviceInst(2);
    EXPECT_TRUE(instSent().empty());
    EXPECT_TRUE(answerTo("01 81").empty());
    EXPECT_EQ(inst.getAcknowledgementQueueSize() + inst.getSendQueueSize(), 0u);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);

    // The next poll's final response goes back again: a REJ before that poll does not count.
    inst.queueRawMessage(ByteSequence{0x21, 4}, kLcc, 0, 4);
    inst.service();
    EXPECT_EQ(headsOf(instSent()), Strings{"01 08"});
    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    EXPECT_TRUE(answerTo("01 91").empty()) << "RR F=1 N(R)=4";
    EXPECT_EQ(headsOf(answerTo("01 81")), Strings{"01 08"});
}

INSTANTIATE_TEST_SUITE_P(RrAndRej, CommsDriverLAPBCheckpointTest,
                         ::testing::Values("01 31", "01 39"));

// Unnumbered frames carry no N(R): a stray UA with frames outstanding frees none of them.
TEST_F(CommsDriverLAPBRecoveryTest, UnnumberedFramesAcknowledgeNothing)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 9; ++tag)
        inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
    serviceInst(4);
    answerTo("01 81");
    serviceInst(4);
    answerTo("01 C1");
    inst.service();
    // V(A) 6 with I6, I7 and I0 outstanding: an N(R) of 0 would free two of them.
    ASSERT_EQ(inst.getVa(), 6);
    ASSERT_EQ(inst.getAcknowledgementQueueSize(), 3u);
    for (const char* frame : {"01 63", "01 73"}) {
        answerTo(frame);
        EXPECT_EQ(inst.getVa(), 6) << frame;
        EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    }
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 3u);
}

TEST_F(CommsDriverLAPBRecoveryTest, FinalResponseDuringGoBackGoesBackToItsNr)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(ByteSequence{0x21, tag}, kLcc, 0, tag);
    serviceInst(4);
    instSent();
    EXPECT_TRUE(answerTo("01 29").empty());
    serviceInst(2);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04"}));
    advance(CommsDriverLAPB::kT1Ms);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    // The answer to the poll is exact: from N(R)=2 on, whatever the go-back had reached.
    EXPECT_TRUE(answerTo("01 51").empty());
    EXPECT_EQ(inst.getVs(), 2);
    serviceInst(3);
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 04", "01 06"}));
}

}  // namespace
