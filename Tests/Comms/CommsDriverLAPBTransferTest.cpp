// Information transfer of the LAPB driver: window, acknowledgement, polling, peer busy,
// retransmission, and the router hand-over. Also one run on real driver threads.

#include "CommsDriverLAPBTestFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace lapbtest;
using Strings = std::vector<std::string>;

namespace {

using CommsDriverLAPBTransferTest = LapbFixture;
using CommsDriverLAPBThreadTest = LapbFixture;

// A message of the given code followed by count bytes, cut into 59-byte packets.
ByteSequence messageOf(std::uint8_t code, int count, std::uint8_t seed)
{
    // The message is count + 1 bytes, the code byte first; the cast wraps seed + i modulo 256, so
    // counts above 256 repeat the byte pattern.
    ByteSequence message;
    message.append(code);
    for (int i = 0; i < count; ++i)
        message.append(static_cast<std::uint8_t>(seed + i));
    return message;
}

// A two-byte message, 0x21 and then the tag, which the instation sends behind its own header.
ByteSequence rawOf(std::uint8_t tag)
{
    ByteSequence message;
    message.append(static_cast<std::uint8_t>(0x21));
    message.append(tag);
    return message;
}

// The I-frame the instation sends for the raw message of a tag.
std::string instInfo(std::uint8_t control, std::uint8_t tag)
{
    // Example: instInfo(0x04, 2) gives "01 04 0A 00 00 02 21 02": address, control, a header whose
    // fourth byte is the tag (the tests pass the tag as queueRawMessage's last argument), then the
    // raw message.
    return "01 " + byteToHex(control) + " 0A 00 00 " + byteToHex(tag) + " 21 " + byteToHex(tag);
}

template <typename Condition>
bool waitFor(Condition condition)
{
    // The deadline is on the real steady clock, not the fake ticks, so a thread test fails after
    // 20 s instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST_F(CommsDriverLAPBTransferTest,
       FivePacketsFillTheWindowOfFourAndTheFifthWaitsForAnAcknowledgement)
{
    // Control bytes in these tests: bits 1-3 are N(S), bit 4 is P/F and bits 5-7 are N(R). For
    // example, 0x06 is an I-frame with N(S)=3, and 0x21 is an RR with N(R)=1.
    bringUpBoth();
    const ByteSequence message = messageOf(0x23, 59 * 5, 0);
    // The received message below shows how the arguments map: the second becomes headerByte0, the
    // third headerByte1 and the fourth, the packet count 5, headerByte3.
    inst.queueMessage(7, kLcc, 0x00, 5, message);
    EXPECT_EQ(inst.getSendQueueSize(), 5u);
    // Five cycles send only four frames, N(S) 0 to 3, because the window is four.
    for (int i = 0; i < 5; ++i)
        inst.service();
    const Strings first = instSent();
    EXPECT_EQ(headsOf(first), (Strings{"01 00", "01 02", "01 04", "01 06"}));
    ASSERT_EQ(first.size(), 4u);
    // The third header byte counts the packets from 0, and the fifth byte is 22 in the first four
    // packets but 23 in the last one.
    EXPECT_EQ(first[0].substr(6, 14), "0A 00 00 05 22");
    EXPECT_EQ(first[3].substr(6, 14), "0A 00 03 05 22");
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubOutstanding);
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 4u);

    // The LCC acknowledges each frame with an RR of N(R) 1 to 4, but the router gets nothing while
    // the message lacks its fifth packet.
    for (int i = 0; i < 4; ++i)
        lcc.service();
    EXPECT_EQ(lccSent(), (Strings{"01 21", "01 41", "01 61", "01 81"}));
    EXPECT_TRUE(lccRouter.messages().empty());

    // The RRs open the window, so the fifth packet goes out with N(S)=4 (control 0x08).
    for (int i = 0; i < 4; ++i)
        inst.service();
    const Strings fifth = instSent();
    ASSERT_EQ(fifth.size(), 1u);
    EXPECT_EQ(fifth[0].substr(0, 20), "01 08 0A 00 04 05 23");
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 A1"});
    inst.service();
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 0u);
    EXPECT_EQ(inst.getVs(), 5);
    EXPECT_EQ(inst.getVa(), 5);

    const auto received = lccRouter.messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].headerByte0, kLcc);
    EXPECT_EQ(received[0].headerByte1, 0x00);
    EXPECT_EQ(received[0].bytes, message);
    EXPECT_EQ(received[0].headerByte3, 5u);
    // lastPacketNumber is the index of the final packet, 4 of five.
    EXPECT_EQ(received[0].lastPacketNumber, 4);
    EXPECT_FALSE(received[0].sequenceError);
    EXPECT_EQ(received[0].flag, 0);
}

TEST_F(CommsDriverLAPBTransferTest, MessagesCrossInBothDirectionsWithPiggybackedAcknowledgements)
{
    bringUpBoth();
    const ByteSequence toLcc = messageOf(0x23, 150, 1);
    const ByteSequence toInstation = messageOf(0x25, 100, 7);
    inst.queueMessage(1, kLcc, 0x00, 3, toLcc);
    // The LCC addresses its message the other way round: headerByte0 0x00, headerByte1 kLcc.
    lcc.queueMessage(2, 0x00, kLcc, 4, toInstation);
    cycleBoth(1);
    // The LCC sends its first I-frame before it reads the instation's; its second acknowledges it.
    EXPECT_EQ(headsOf(instSent()), Strings{"01 00"});
    // "03 22" is N(S)=1 with N(R)=1, so the LCC's second frame carries the acknowledgement of the
    // instation's frame 0 and needs no separate RR.
    EXPECT_EQ(headsOf(lccSent()), (Strings{"03 00", "03 22"}));
    cycleBoth(20);

    ASSERT_EQ(lccRouter.messages().size(), 1u);
    EXPECT_EQ(lccRouter.messages()[0].bytes, toLcc);
    ASSERT_EQ(instRouter.messages().size(), 1u);
    EXPECT_EQ(instRouter.messages()[0].bytes, toInstation);
    EXPECT_EQ(instRouter.messages()[0].headerByte1, kLcc);
    EXPECT_EQ(instRouter.messages()[0].headerByte3, 4u);
    // 151 bytes need three packets and 101 bytes need two, so V(S) ends at 3 and 2, matching the
    // other side's V(R).
    EXPECT_EQ(inst.getVs(), 3);
    EXPECT_EQ(lcc.getVr(), 3);
    EXPECT_EQ(lcc.getVs(), 2);
    EXPECT_EQ(inst.getVr(), 2);
    EXPECT_EQ(inst.getAcknowledgementQueueSize() + lcc.getAcknowledgementQueueSize(), 0u);
    EXPECT_EQ(linkErrors(), 0u);
}

class CommsDriverLAPBLineFaultTest : public LapbFixture,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(CommsDriverLAPBLineFaultTest, FrameLostOrDamagedOnTheLineIsRejectedAndSentAgain)
{
    // false drops the instation's next frame on the line and true damages its FCS.
    const bool damaged = GetParam();
    bringUpBoth();
    const ByteSequence message = messageOf(0x23, 150, 3);
    inst.queueMessage(1, kLcc, 0x00, 3, message);
    inst.service();
    if (damaged)
        instEnd().corruptNextFrames(1);
    else
        instEnd().dropNextFrames(1);
    // The fault hits frame N(S)=1, yet the end still lists it among its transmitted frames, so it
    // shows up in instSent.
    inst.service();
    inst.service();
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02", "01 04"}));

    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 21"});
    // A damaged frame still arrives and takes one LCC cycle to discard, while a dropped one never
    // arrives, so only this case needs the extra cycle.
    if (damaged) {
        lcc.service();
        EXPECT_TRUE(lccSent().empty()) << "the damaged frame draws no answer";
    }
    // Frame 2 arrives while frame 1 is expected; the control is 0x09 | (1 << 5).
    lcc.service();
    EXPECT_EQ(lccSent(), Strings{"01 29"}) << "REJ N(R)=1";

    // The instation reads the RR and then the REJ, setting V(S) back to 1, and sends nothing in
    // either cycle.
    inst.service();  // RR 1
    inst.service();  // REJ 1: back to frame 1
    EXPECT_TRUE(instSent().empty());
    EXPECT_EQ(inst.getVs(), 1);
    inst.service();
    inst.service();
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 02", "01 04"}));
    lcc.service();
    lcc.service();
    EXPECT_EQ(lccSent(), (Strings{"01 41", "01 61"}));
    inst.service();
    inst.service();

    ASSERT_EQ(lccRouter.messages().size(), 1u);
    EXPECT_EQ(lccRouter.messages()[0].bytes, message);
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(inst.getFrameRejectReason(), 0);
    EXPECT_EQ(lcc.getFrameRejectReason(), 0);
    // Only one up event is seen, so a REJ recovery does not reset the link.
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
}

INSTANTIATE_TEST_SUITE_P(LostAndDamaged, CommsDriverLAPBLineFaultTest,
                         ::testing::Values(false, true));

TEST_F(CommsDriverLAPBTransferTest, UnansweredIFramesArePolledTwiceThenTheLinkIsReset)
{
    // No peer answers here, so the four I-frames stay unacknowledged.
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(rawOf(tag), kLcc, 0, tag);
    for (int i = 0; i < 5; ++i)
        inst.service();
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02", "01 04", "01 06"}));

    // T1 runs out at 480 ms: at 479 ms nothing goes out, and at 480 ms the poll does.
    advance(479);
    inst.service();
    EXPECT_TRUE(instSent().empty());
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"}) << "poll: RR command, P=1";
    // Each T1 expiry counts one link error for the LCC's address.
    EXPECT_EQ(linkErrors(), 1u);
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    EXPECT_EQ(linkErrors(), 2u);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
    // The third expiry, after two unanswered polls, resets the link with a SABM and empties the
    // acknowledgement queue, and the dropped messages are logged below.
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    EXPECT_EQ(instRouter.events(), (Strings{"setConnected 0A up", "setConnected 0A down"}))
        << "the router hears of the loss before the SABM";
    EXPECT_EQ(linkErrors(), 3u);
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 0u);

    const auto records = entriesOfType(LogType::System);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(
        records[0]->getDetail(),
        "4 message(s) in 4 packet(s) waiting to be sent or acknowledged on the link to LCC 0A were "
        "discarded when the link went down.\r\n");
}

TEST_F(CommsDriverLAPBTransferTest, FinalResponseSendsEverythingAgainFromItsNr)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 5; ++tag)
        inst.queueRawMessage(rawOf(tag), kLcc, 0, tag);
    for (int i = 0; i < 4; ++i)
        inst.service();
    instSent();
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    // This message is queued while the poll is outstanding and must wait behind the
    // retransmission.
    inst.queueRawMessage(rawOf(5), kLcc, 0, 5);

    // 0x51 = 0x01 | 0x10 | (2 << 5): the final answer acknowledges frames 0 and 1 and sets V(S)
    // back to 2, and the retry count goes back to 0.
    EXPECT_TRUE(answerTo("01 51").empty()) << "RR response, F=1, N(R)=2";
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(inst.getVs(), 2);
    EXPECT_EQ(inst.getVa(), 2);
    EXPECT_EQ(inst.getRetryCount(), 0);
    // From V(A)=2 the window allows N(S) 2 to 5, so four of the five cycles send: tags 2 to 4
    // again, then the new tag 5.
    for (int i = 0; i < 5; ++i)
        inst.service();
    EXPECT_EQ(instSent(), (Strings{instInfo(0x04, 2), instInfo(0x06, 3), instInfo(0x08, 4),
                                   instInfo(0x0A, 5)}));
    EXPECT_EQ(inst.getAcknowledgementQueueSize(), 4u);
}

TEST_F(CommsDriverLAPBTransferTest, RejectFromThePeerAcknowledgesAndSendsAgainWithoutFrameReject)
{
    bringUpInstationAlone();
    for (std::uint32_t ns = 0; ns < 5; ++ns) {
        // The frame is built as a peer command and then re-made from its bytes, so it arrives the
        // way a line frame does.
        const SDLCFrame info(0x03, false, FrameType::INFO, 0, ns, payloadOf(0x40));
        EXPECT_EQ(answerTo(SDLCFrame(info.getBytes(false), false)),
                  Strings{"03 " + byteToHex(static_cast<std::uint8_t>(((ns + 1) << 5) | 0x01))});
    }
    inst.queueRawMessage(rawOf(1), kLcc, 0, 1);
    inst.queueRawMessage(rawOf(2), kLcc, 0, 2);
    inst.service();
    inst.service();
    // 0xA0 and 0xA2 carry N(R)=5, acknowledging the peer's five frames on the I-frames themselves.
    EXPECT_EQ(instSent(), (Strings{instInfo(0xA0, 1), instInfo(0xA2, 2)}));
    ASSERT_EQ(inst.getVs(), 2);
    ASSERT_EQ(inst.getVr(), 5);

    // REJ response, control 0x29 (N(R)=1), from the LCC.
    EXPECT_TRUE(answerTo("01 29").empty());
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(inst.getVa(), 1);
    EXPECT_EQ(inst.getVs(), 1);
    // Only frame 1 (tag 2) is sent again; frame 0 was acknowledged by the REJ's N(R).
    inst.service();
    EXPECT_EQ(instSent(), Strings{instInfo(0xA2, 2)});
    EXPECT_EQ(inst.getFrameRejectReason(), 0);

    // A REJ that is a poll command is answered with RR, F=1.
    EXPECT_EQ(answerTo("03 39"), Strings{"03 B1"});
    EXPECT_EQ(inst.getVs(), 1);
    EXPECT_EQ(inst.getSendQueueSize(), 1u);
}

TEST_F(CommsDriverLAPBTransferTest, PeerBusyStopsNewFramesUntilRrAndAnswersResetAndDisconnect)
{
    bringUpInstationAlone();
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        inst.queueRawMessage(rawOf(tag), kLcc, 0, tag);
    inst.service();
    inst.service();
    EXPECT_EQ(headsOf(instSent()), (Strings{"01 00", "01 02"}));
    // The cycle sends frame 2 before it reads the RNR (N(R)=1).
    EXPECT_EQ(headsOf(answerTo("01 25")), Strings{"01 04"});
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubPeerBusy);
    for (int i = 0; i < 3; ++i)
        inst.service();
    EXPECT_TRUE(instSent().empty()) << "no new I-frame while the peer is busy";

    // The RR acknowledges frame 0 and clears the busy state; sending starts again from N(R)=1.
    EXPECT_TRUE(answerTo("01 21").empty()) << "RR N(R)=1";
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    for (int i = 0; i < 4; ++i)
        inst.service();
    // Frames 1 to 3 go out in three cycles, frame 2 a second time; the fourth cycle has nothing
    // left to send.
    EXPECT_EQ(instSent(), (Strings{instInfo(0x02, 1), instInfo(0x04, 2), instInfo(0x06, 3)}));

    // While busy, a SABM from the peer is answered and resets the link.
    EXPECT_TRUE(answerTo("01 25").empty());
    ASSERT_EQ(inst.getSubState(), CommsDriverLAPB::SubPeerBusy);
    // 0x3F is a SABM with P=1 and 0x73 a UA with F=1. The reset sets V(S) to 0, and the router
    // hears "up" a second time.
    EXPECT_EQ(answerTo("03 3F"), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(inst.getVs(), 0);

    // And so is a DISC.
    EXPECT_TRUE(answerTo("01 05").empty());
    ASSERT_EQ(inst.getSubState(), CommsDriverLAPB::SubPeerBusy);
    // 0x43 is a DISC without P, answered by a UA without F (0x63), and the router hears "down".
    EXPECT_EQ(answerTo("03 43"), Strings{"03 63"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnected);
    EXPECT_EQ(instRouter.events(),
              (Strings{"setConnected 0A up", "setConnected 0A up", "setConnected 0A down"}));
}

TEST_F(CommsDriverLAPBTransferTest, PeerBusyOnAnIdleLinkIsPolledOnT1AndResetWhenItStaysSilent)
{
    bringUpInstationAlone();
    // 0x15 is an RNR with P=1; the instation answers RR F=1 and marks the peer busy.
    EXPECT_EQ(answerTo("03 15"), Strings{"03 11"}) << "RNR poll command in ready: RR F=1";
    ASSERT_EQ(inst.getSubState(), CommsDriverLAPB::SubPeerBusy);
    inst.queueRawMessage(rawOf(1), kLcc, 0, 1);
    advance(479);
    inst.service();
    EXPECT_TRUE(instSent().empty()) << "nothing sent to a busy peer";
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"}) << "the busy condition is polled on T1";
    EXPECT_EQ(linkErrors(), 1u);

    // Still busy: the poll sequence starts again from its answer.
    EXPECT_TRUE(answerTo("01 15").empty()) << "RNR F=1";
    EXPECT_EQ(inst.getRetryCount(), 0);
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    advance(480);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(instRouter.events(), (Strings{"setConnected 0A up", "setConnected 0A down"}));
}

TEST_F(CommsDriverLAPBTransferTest,
       MessageReachesTheRouterBeforeTheAcknowledgementAndTheReplyRidesOnIt)
{
    bringUpInstationAlone();
    std::size_t framesAtDelivery = 0;
    // onReceive runs inside the cycle that delivers the message. It records how many frames had
    // gone out by then and queues a reply.
    instRouter.onReceive = [&] {
        framesAtDelivery = instEnd().transmittedFrames().size();
        inst.queueRawMessage(rawOf(9), kLcc, 0, 9);
    };
    const std::size_t before = instEnd().transmittedFrames().size();
    // I-frame without P: the reply goes out in the I-frame that acknowledges.
    EXPECT_EQ(answerTo("03 00 0A 00 00 01 21 07"), Strings{instInfo(0x20, 9)});
    // No frame had left during the delivery, so the router sees the message before any
    // acknowledgement is sent.
    EXPECT_EQ(framesAtDelivery, before);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubOutstanding);
    EXPECT_TRUE(answerTo("01 21").empty());
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);

    // I-frame with P=1: RR with F=1 first, the reply in the next cycle.
    EXPECT_EQ(answerTo("03 32 0A 00 00 02 21 08"), Strings{"03 51"});
    inst.service();
    EXPECT_EQ(instSent(), Strings{instInfo(0x42, 9)});
    ASSERT_EQ(instRouter.messages().size(), 2u);
    EXPECT_EQ(instRouter.messages()[1].bytes, bytesOf("21 08"));
}

// One REJ per gap: further out-of-sequence frames are dropped without another until the expected
// frame arrives, so the peer goes back once; a poll among them is still answered.
TEST_F(CommsDriverLAPBTransferTest, OutOfSequenceIFramesDrawOneRejUntilTheExpectedFrameArrives)
{
    bringUpInstationAlone();
    // N(S)=1 arrives while 0 is expected, giving REJ N(R)=0 (0x09). The next frame, N(S)=2, gets
    // no answer.
    EXPECT_EQ(answerTo("03 02 0A 00 00 01 21 07"), Strings{"03 09"});
    EXPECT_TRUE(answerTo("03 04 0A 00 00 01 21 07").empty());
    // 0x14 is N(S)=2 with P=1; the answer is a REJ with F=1 (0x19), still with N(R)=0.
    EXPECT_EQ(answerTo("03 14 0A 00 00 01 21 07"), Strings{"03 19"}) << "with P=1: F=1";
    EXPECT_EQ(inst.getVr(), 0);
    EXPECT_TRUE(instRouter.messages().empty());
    // The expected N(S)=0 is accepted, the router gets it, and an RR with N(R)=1 clears the REJ
    // state.
    EXPECT_EQ(answerTo("03 00 0A 00 00 01 21 07"), Strings{"03 21"});
    EXPECT_EQ(instRouter.messages().size(), 1u);
    // The next gap draws a REJ again.
    EXPECT_EQ(answerTo("03 04 0A 00 00 01 21 07"), Strings{"03 29"});
    // A poll answered (the peer's T1 recovery) ends the REJ condition as well.
    EXPECT_EQ(answerTo("03 11"), Strings{"03 31"});
    // After the poll (RR F=1, N(R)=1, 0x31), the same gap draws a fresh REJ.
    EXPECT_EQ(answerTo("03 04 0A 00 00 01 21 07"), Strings{"03 29"});
}

TEST_F(CommsDriverLAPBTransferTest, QuietLinkIsPolledAfterTheLinkTimerWithoutALinkError)
{
    bringUpInstationAlone();
    // The idle timer is 2400 ms: at 2399 ms nothing goes out, and at 2400 ms the idle poll does.
    advance(2399);
    inst.service();
    EXPECT_TRUE(instSent().empty());
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 11"});
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubPolling);
    EXPECT_TRUE(answerTo("01 11").empty()) << "RR response F=1";
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(inst.getRetryCount(), 0);
    // An idle poll that is answered counts no link error, unlike a T1 poll.
    EXPECT_EQ(linkErrors(), 0u);
    // Every received frame restarts the idle timer.
    advance(2000);
    EXPECT_TRUE(answerTo("01 01").empty());
    advance(2000);
    inst.service();
    EXPECT_TRUE(instSent().empty());
}

TEST_F(CommsDriverLAPBTransferTest, PeerResetAndDisconnectInReady)
{
    bringUpInstationAlone();
    // 0x2F is a SABM without P. The link stays in transfer and the router hears "up" again.
    EXPECT_EQ(answerTo("03 2F"), Strings{"03 63"}) << "SABM without P: UA without F";
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
    // 0x53 is a DISC with P=1, answered by UA F=1 (0x73). About 2400 ms later the instation sends
    // its own SABM.
    EXPECT_EQ(answerTo("03 53"), Strings{"03 73"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkDisconnected);
    EXPECT_EQ(instRouter.events(),
              (Strings{"setConnected 0A up", "setConnected 0A up", "setConnected 0A down"}));
    advance(2399);
    inst.service();
    EXPECT_TRUE(instSent().empty());
    advance(1);
    inst.service();
    EXPECT_EQ(instSent(), Strings{"01 3F"});
}

TEST_F(CommsDriverLAPBTransferTest, PeerFrameRejectInReadyResetsTheLink)
{
    bringUpInstationAlone();
    // 0x87 is an FRMR carrying three bytes of information. The instation answers with a SABM at
    // once, and unlike a T1 reset the router gets no "down" here.
    EXPECT_EQ(answerTo("01 87 00 00 01"), Strings{"01 3F"});
    EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkSetUp);
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubSabmSent);
    EXPECT_EQ(instRouter.events(), Strings{"setConnected 0A up"});
}

// A supervisory frame that is no poll is taken for its N(R) and draws no answer, so that two
// idle links never answer each other's RR.
TEST_F(CommsDriverLAPBTransferTest, SupervisoryFrameThatIsNoPollDrawsNothingOnAnIdleLink)
{
    bringUpInstationAlone();
    // In order: RR N(R)=0, RR with F=1, an RR command without P, and an RNR, which needs the RR
    // that follows to clear it.
    for (const char* frame : {"01 01", "01 11", "03 01", "01 05"}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(answerTo(frame).empty());
        EXPECT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
        if (inst.getSubState() == CommsDriverLAPB::SubPeerBusy) {
            EXPECT_TRUE(answerTo("01 01").empty()) << "RR after RNR: ready again";
        }
        EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    }
    // Only a P=1 command draws the RR F=1.
    EXPECT_EQ(answerTo("03 11"), Strings{"03 11"}) << "a poll is answered, F=1";
    // With a payload waiting, an RR lets the next I-frame go out: that is no answer to it.
    inst.queueRawMessage(rawOf(1), kLcc, 0, 1);
    // The frame is injected without answerTo so that the I-frame for tag 1 is taken as the cycle's
    // send, not as an answer.
    instEnd().inject(frameOf("01 01"));
    inst.service();
    EXPECT_EQ(instSent(), Strings{instInfo(0x00, 1)});
    EXPECT_EQ(linkErrors(), 0u);
}

TEST_F(CommsDriverLAPBTransferTest, IdleDriversFacingEachOtherSendOnlyTheIdlePoll)
{
    bringUpBoth();
    // A stray RR response, F=0, reaches the instation of an idle link.
    instEnd().inject(frameOf("01 01"));
    Strings frames;
    // 100 steps of 100 ms cover 10 s of fake time, with one cycle on each side per step.
    for (int i = 0; i < 100; ++i) {
        advance(100);
        cycleBoth(1);
        for (const std::string& frame : instSent())
            frames.push_back("inst " + frame);
        for (const std::string& frame : lccSent())
            frames.push_back("lcc " + frame);
    }
    // In 10 s: each side's idle poll at most every 2400 ms, each answered with F=1, and nothing
    // else. The instation polls with 01 11 and answers with 03 11; the LCC the other way round.
    const auto count = [&](const std::string& text) {
        return std::count(frames.begin(), frames.end(), text);
    };
    // All frames sent must be idle polls or their answers. The instation polls with 01 11 and
    // answers with 03 11; the LCC does the reverse.
    EXPECT_EQ(count("inst 01 11") + count("inst 03 11") + count("lcc 03 11") + count("lcc 01 11"),
              static_cast<std::ptrdiff_t>(frames.size()));
    EXPECT_GE(count("inst 01 11") + count("lcc 03 11"), 3);
    // At most 5 polls per side fit in 10 s at 2400 ms each (10000 / 2400 is about 4.2).
    EXPECT_LE(count("inst 01 11"), 5);
    EXPECT_LE(count("lcc 03 11"), 5);
    // Equal counts show that each poll drew exactly one answer.
    EXPECT_EQ(count("lcc 01 11"), count("inst 01 11"));
    EXPECT_EQ(count("inst 03 11"), count("lcc 03 11"));
    EXPECT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(lcc.getSubState(), CommsDriverLAPB::SubReady);
    EXPECT_EQ(linkErrors(), 0u);
}

TEST_F(CommsDriverLAPBTransferTest, SimulatedLccStatusQueuedOnLinkUpIsTheFirstMessageSent)
{
    // This raw message is queued before the link is up.
    lcc.queueRawMessage(rawOf(1), 0x00, kLcc, 1);
    // The status message is queued from the router's link-up reaction, which runs in the driver's
    // cycle.
    lccRouter.onLinkChange = [&](bool up) {
        if (up)
            lcc.queueMessage(0, 0x00, kLcc, 3, bytesOf("25 01 02 03"));
    };
    bringUpBoth();
    lcc.service();
    // The status message goes out before the raw message that was queued earlier. Its header reads
    // 00 0A 00 03: headerByte0, headerByte1, a packet index of 0, and headerByte3.
    EXPECT_EQ(lccSent(), Strings{"03 00 00 0A 00 03 25 01 02 03"});
    inst.service();
    EXPECT_EQ(instSent(), Strings{"03 21"});
    ASSERT_EQ(instRouter.messages().size(), 1u);
    EXPECT_EQ(instRouter.messages()[0].headerByte0, 0x00);
    EXPECT_EQ(instRouter.messages()[0].headerByte1, kLcc);
    EXPECT_EQ(instRouter.messages()[0].bytes, bytesOf("25 01 02 03"));
    EXPECT_EQ(instRouter.messages()[0].headerByte3, 3u);
}

TEST_F(CommsDriverLAPBThreadTest, DriverThreadsSetUpExchangeAndClearTheLink)
{
    // A 2 ms receive wait lets each driver thread block briefly on its end, not spin.
    instEnd().setReceiveWaitMs(2);
    lccEnd().setReceiveWaitMs(2);
    inst.connect();
    lcc.connect();
    ASSERT_TRUE(inst.start());
    ASSERT_TRUE(lcc.start());
    // Time stands still until the test moves it, so no timer runs out behind the test's back.
    ASSERT_TRUE(waitFor([&] {
        return inst.getLinkState() == CommsDriverLAPB::LinkSetUp &&
               lcc.getLinkState() == CommsDriverLAPB::LinkSetUp;
    }));
    // Set-up waits here on fake time; 2400 ms equals the 1000 + 1400 that bringUpBoth lets pass
    // before both links are in transfer.
    advance(2400);
    ASSERT_TRUE(waitFor([&] { return instRouter.isUp() && lccRouter.isUp(); }));

    const ByteSequence toLcc = messageOf(0x23, 400, 11);
    const ByteSequence toInstation = messageOf(0x25, 300, 13);
    inst.queueMessage(1, kLcc, 0x00, 1, toLcc);
    lcc.queueMessage(2, 0x00, kLcc, 2, toInstation);
    // A 401-byte and a 301-byte message cross at the same time between the threads.
    ASSERT_TRUE(waitFor(
        [&] { return lccRouter.messages().size() == 1 && instRouter.messages().size() == 1; }));
    EXPECT_EQ(lccRouter.messages()[0].bytes, toLcc);
    EXPECT_EQ(instRouter.messages()[0].bytes, toInstation);

    inst.disconnect();
    ASSERT_TRUE(waitFor([&] { return inst.getLinkState() == CommsDriverLAPB::LinkStopped; }));
    EXPECT_TRUE(inst.stop());
    EXPECT_TRUE(lcc.stop());
    // Each router is reset exactly once over a thread's life, and the instation's end is
    // initialised once.
    EXPECT_EQ(instRouter.resetCount(), 1);
    EXPECT_EQ(lccRouter.resetCount(), 1);
    EXPECT_GT(instRouter.processCount(), 0);
    EXPECT_EQ(instEnd().initialiseCount(), 1);
    // The LCC's router ends down because the instation's disconnect cleared the link at the LCC
    // too.
    EXPECT_FALSE(lccRouter.isUp());
}

TEST_F(CommsDriverLAPBThreadTest, WithoutAnAdapterTheThreadEndsAtOnce)
{
    // With no adapter the driver's thread has no line to serve.
    CommsDriverLAPB driver(nullptr, 1, services, &instRouter);
    driver.connect();
    // start's result is not checked, because the thread may already have ended by the time start
    // looks.
    driver.start();  // may already have ended when start looks
    ASSERT_TRUE(waitFor([&] { return !driver.isActive(); }));
    // The thread ended without ever calling the router's process or reset.
    EXPECT_EQ(instRouter.processCount(), 0);
    EXPECT_EQ(instRouter.resetCount(), 0);
}
