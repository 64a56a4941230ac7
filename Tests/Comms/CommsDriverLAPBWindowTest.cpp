// The parts of the LAPB driver on their own: the sequence window and the frame gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comms/LAPB/FrameGate.h"
#include "Comms/LAPB/SequenceWindow.h"
#include "CommsDriverLAPBTestFixture.h"

using lapbtest::damagedFrameOf;
using lapbtest::frameOf;

namespace {

// Builds a two-byte payload whose second byte is the tag, so a test can tell which queued payload
// comes back from takeNext or reset.
ByteSequence payload(std::uint8_t tag)
{
    return ByteSequence{0x21, tag};
}

// Sends everything the window lets out; the N(S) of each.
std::vector<std::uint32_t> sendAll(SequenceWindow& window)
{
    std::vector<std::uint32_t> sent;
    ByteSequence bytes;
    std::uint32_t ns = 0;
    // takeNext returns false once the window is full or nothing is waiting, so this collects
    // exactly the frames one send opportunity allows.
    while (window.takeNext(bytes, ns))
        sent.push_back(ns);
    return sent;
}

// Window of 4 with 11 payloads queued: the first send gives N(S) 0 to 3, leaving 7 waiting, and
// N(R) from V(A) 0 up to V(S) 4 is valid.
TEST(SequenceWindowTest, WindowOfKAcknowledgeAndWrapAroundEight)
{
    SequenceWindow window(4);
    for (std::uint8_t tag = 0; tag < 11; ++tag)
        window.queue(payload(tag));
    EXPECT_EQ(sendAll(window), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(window.outstanding(), 4u);
    EXPECT_EQ(window.waiting(), 7u);
    EXPECT_TRUE(window.isValidNr(0));
    EXPECT_TRUE(window.isValidNr(4));
    EXPECT_FALSE(window.isValidNr(5));
    // Acknowledging up to 3 frees three slots, so 4, 5 and 6 go out next and four frames are
    // outstanding again.
    window.acknowledge(3);
    EXPECT_EQ(window.va(), 3u);
    EXPECT_EQ(sendAll(window), (std::vector<std::uint32_t>{4, 5, 6}));
    window.acknowledge(7);
    // After acknowledge(7) the next four N(S) run 7, 0, 1, 2, because numbering wraps modulo 8; 4
    // + 3 + 4 sends account for all 11 payloads.
    EXPECT_EQ(sendAll(window), (std::vector<std::uint32_t>{7, 0, 1, 2}));
    EXPECT_TRUE(window.isValidNr(3));
    EXPECT_FALSE(window.isValidNr(6)) << "behind V(A)";
    // Acknowledging 3 covers 7, 0, 1 and 2, so the window is empty and nothing is left waiting.
    window.acknowledge(3);
    EXPECT_EQ(window.outstanding(), 0u);
    EXPECT_EQ(window.waiting(), 0u);
}

// Window of 4 with 5 queued: 0 to 3 are sent and payload 4 waits behind them.
TEST(SequenceWindowTest, GoBackResendsInOrderAndKeepsEarlierFramesAcknowledgeable)
{
    SequenceWindow window(4);
    for (std::uint8_t tag = 0; tag < 5; ++tag)
        window.queue(payload(tag));
    sendAll(window);
    // goBack(1) sets V(S) to 1 and puts frames 1, 2 and 3 back in front of payload 4. The highest
    // N(S) already sent still bounds isValidNr, so 4 stays valid.
    window.goBack(1);
    EXPECT_EQ(window.vs(), 1u);
    EXPECT_EQ(window.outstanding(), 0u);
    EXPECT_EQ(window.waiting(), 4u) << "three to send again and one new";
    EXPECT_TRUE(window.isValidNr(4)) << "frames sent before the go-back can still be acknowledged";

    ByteSequence bytes;
    std::uint32_t ns = 0;
    ASSERT_TRUE(window.takeNext(bytes, ns));
    EXPECT_EQ(ns, 1u);
    EXPECT_EQ(bytes, payload(1));
    // Frame 1 went again and was lost again: the same N(R) goes back again.
    window.goBack(1);
    EXPECT_EQ(window.vs(), 1u);
    ASSERT_TRUE(window.takeNext(bytes, ns));
    EXPECT_EQ(ns, 1u);
    EXPECT_EQ(bytes, payload(1));

    // Acknowledging 3 also covers frame 2, which was never resent, so V(S) jumps straight to 3.
    window.acknowledge(3);
    EXPECT_EQ(window.vs(), 3u) << "acknowledged frames are not sent again";
    EXPECT_EQ(sendAll(window), (std::vector<std::uint32_t>{3, 4})) << "3 again, then 4 new";
    // 3 and 4 have now gone out, so N(R) 5 is still valid but 6 is not.
    EXPECT_FALSE(window.isValidNr(6)) << "beyond the highest N(S) sent";
    // goBack(5) covers everything sent, so nothing is outstanding and nothing waits.
    window.goBack(5);
    EXPECT_EQ(window.outstanding(), 0u);
    EXPECT_EQ(window.waiting(), 0u);
}

// Trace: 0 arrives in sequence (V(R) 1). 2 opens a gap and asks for a reject; 3 in the same gap is
// only dropped. 1 then fills the gap (V(R) 2) and clears the condition, so a later 3 asks again,
// and after clearRejectCondition it asks once more.
TEST(SequenceWindowTest, RejectConditionAsksOncePerGap)
{
    SequenceWindow window(4);
    using R = SequenceWindow::Receipt;
    EXPECT_EQ(window.receive(0), R::InSequence);
    EXPECT_EQ(window.receive(2), R::Reject);
    EXPECT_EQ(window.receive(3), R::Drop);
    EXPECT_EQ(window.receive(1), R::InSequence);
    EXPECT_FALSE(window.isRejectConditionSet());
    EXPECT_EQ(window.receive(3), R::Reject);
    window.clearRejectCondition();
    EXPECT_EQ(window.receive(3), R::Reject);
    EXPECT_EQ(window.vr(), 2u);
    // Nothing was ever queued, so reset hands back an empty list and also sets V(R) back to 0.
    EXPECT_EQ(window.reset().size(), 0u);
    EXPECT_EQ(window.vr(), 0u);
}

// Window of 2 with 4 queued: 0 and 1 go out and acknowledge(1) frees only frame 0. reset returns
// the unacknowledged frame 1 first, then the unsent 2 and 3, and zeroes V(S) and V(A).
TEST(SequenceWindowTest, ResetHandsBackUnacknowledgedThenUnsentOldestFirst)
{
    SequenceWindow window(2);
    for (std::uint8_t tag = 0; tag < 4; ++tag)
        window.queue(payload(tag));
    sendAll(window);
    window.acknowledge(1);
    const std::vector<ByteSequence> left = window.reset();
    EXPECT_EQ(left, (std::vector<ByteSequence>{payload(1), payload(2), payload(3)}));
    EXPECT_EQ(window.vs(), 0u);
    EXPECT_EQ(window.va(), 0u);
}

// ---- Frame gate: role 1, commands from the peer carry 0x03, responses 0x01.

struct GateCase {
    const char* name;
    std::string frame;
    // Selects damagedFrameOf instead of frameOf for the frame text.
    bool damaged;
    // Passed to check as whether the link is in information transfer. The same frame can get a
    // different verdict in and out of that state.
    bool informationTransfer;
    FrameGate::Action action;
    FrameRejectReason reason;
};

class FrameGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(FrameGateTest, ClassifiesEveryFrame)
{
    const GateCase c = GetParam();
    // One frame is queued and sent before the check, so the N(R) range the gate tests against is 0
    // to 1.
    SequenceWindow window(4);
    window.queue(payload(1));
    ByteSequence bytes;
    std::uint32_t ns = 0;
    window.takeNext(bytes, ns);  // one frame outstanding: N(R) 0 and 1 are valid
    FrameGate gate;
    // The first address is the one the peer puts on commands, the second the one it puts on
    // responses.
    gate.setAddresses(0x03, 0x01);
    const SDLCFrame frame = c.damaged ? damagedFrameOf(c.frame) : frameOf(c.frame);
    const FrameGate::Verdict verdict = gate.check(frame, c.informationTransfer, &window);
    EXPECT_EQ(verdict.action, c.action);
    EXPECT_EQ(verdict.reason, c.reason);
}

using A = FrameGate::Action;
using Z = FrameRejectReason;
// Each case's name becomes its test name through the lambda below. RrBeyondSent and
// RrBeyondSentElsewhere carry the same frame: it is rejected with InvalidNr in information
// transfer and only dropped outside it. Damaged, foreign-address, missing-field and short frames
// are dropped with no reject reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameGateTest,
    ::testing::Values(GateCase{"RrValid", "01 21", false, true, A::Accept, Z::None},
                      GateCase{"RrBeyondSent", "01 41", false, true, A::Reject, Z::InvalidNr},
                      GateCase{"RrBeyondSentElsewhere", "01 41", false, false, A::Drop, Z::None},
                      GateCase{"RejAccepted", "01 29", false, true, A::Accept, Z::None},
                      GateCase{"DamagedDropped", "01 21", true, true, A::Drop, Z::None},
                      GateCase{"ForeignAddress", "05 3F", false, true, A::Drop, Z::None},
                      GateCase{"SabmAsResponse", "01 3F", false, true, A::Reject, Z::ControlField},
                      GateCase{"UaAsCommand", "03 73", false, true, A::Reject, Z::ControlField},
                      GateCase{"UiPollOutsideTransfer", "03 13", false, false, A::AnswerDm,
                               Z::None},
                      GateCase{"UiInTransfer", "03 03", false, true, A::Reject, Z::ControlField},
                      GateCase{"RrWithInfo", "01 21 00", false, true, A::Reject, Z::UnexpectedInfo},
                      GateCase{"InfoWithoutField", "03 00", false, true, A::Drop, Z::None},
                      GateCase{"FrmrShort", "01 87 00 00", false, true, A::Drop, Z::None}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return info.param.name; });

// Drops are counted by cause whichever state the check runs in: two damaged frames and one with a
// foreign address. The last three lines check which reject bits frameRejectBits sets for two
// reasons.
TEST(FrameGateCountTest, CountsDropsByReason)
{
    FrameGate gate;
    gate.setAddresses(0x03, 0x01);
    SequenceWindow window(4);
    gate.check(damagedFrameOf("03 3F"), true, &window);
    gate.check(damagedFrameOf("03 3F"), false, &window);
    gate.check(frameOf("07 3F"), true, &window);
    EXPECT_EQ(gate.dropCount(FrameGate::Drop::Damaged), 2u);
    EXPECT_EQ(gate.dropCount(FrameGate::Drop::ForeignAddress), 1u);
    EXPECT_EQ(frameRejectBits(FrameRejectReason::UnexpectedInfo).x, true);
    EXPECT_EQ(frameRejectBits(FrameRejectReason::UnexpectedInfo).w, true);
    EXPECT_EQ(frameRejectBits(FrameRejectReason::InvalidNr).z, true);
}

}  // namespace
