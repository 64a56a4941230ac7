/*
 * Checks EtFraming in both directions. frame() writes a message into a Bytestring behind its
 * two-byte big-endian count. take() reads a framed stream one byte at a time, answering More until
 * the frame is complete or its count is rejected as Garbage. Each receive case is named by its
 * name field.
 */
#include "ETerminal/EtFraming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Outcome = EtFraming::Outcome;

// Collects take's outcome for every byte, so a test can check each answer and not just the last.
std::vector<Outcome> feed(EtFraming& framing, const std::vector<std::uint8_t>& bytes)
{
    std::vector<Outcome> outcomes;
    for (std::uint8_t byte : bytes) {
        outcomes.push_back(framing.take(byte));
    }
    return outcomes;
}

TEST(EtFraming, FramesAMessageWithItsBigEndianCount)
{
    const std::vector<std::uint8_t> message = {0x14, 0x03};
    Bytestring out;
    ASSERT_TRUE(EtFraming::frame(message.data(), message.size(), out));
    EXPECT_EQ(std::vector<std::uint8_t>(out.data(), out.data() + out.length()),
              (std::vector<std::uint8_t>{0x00, 0x02, 0x14, 0x03}));

    // 0x1234 bytes frame to 0x1236 bytes, starting with the count bytes 0x12 and 0x34.
    std::vector<std::uint8_t> large(0x1234, 0xAB);
    ASSERT_TRUE(EtFraming::frame(large.data(), large.size(), out));
    EXPECT_EQ(out.length(), large.size() + 2);
    EXPECT_EQ(*out.at(0), 0x12);
    EXPECT_EQ(*out.at(1), 0x34);
}

TEST(EtFraming, RefusesAMessageTheSendBufferCannotHold)
{
    // kMaxSentMessage bytes give a frame that fills Bytestring::kMaxLength exactly; one more byte
    // is refused and out is left empty.
    std::vector<std::uint8_t> message(EtFraming::kMaxSentMessage, 0x33);
    Bytestring out;
    ASSERT_TRUE(EtFraming::frame(message.data(), message.size(), out));
    EXPECT_EQ(out.length(), Bytestring::kMaxLength);

    message.push_back(0x33);
    EXPECT_FALSE(EtFraming::frame(message.data(), message.size(), out));
    EXPECT_TRUE(out.isEmpty());
}

struct ReceiveCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Outcome last;
    std::size_t messageLength;
};

class EtFramingReceive : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(EtFramingReceive, AnswersEachByte)
{
    const ReceiveCase& c = GetParam();
    EtFraming framing;
    const auto outcomes = feed(framing, c.bytes);
    for (std::size_t i = 0; i + 1 < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i], Outcome::More) << "byte " << i;
    }
    EXPECT_EQ(outcomes.back(), c.last);
    // messageLength stays 0 unless the frame completed, while frame() holds every byte taken,
    // count bytes included.
    EXPECT_EQ(framing.messageLength(), c.messageLength);
    EXPECT_EQ(framing.frame().length(), c.bytes.size());
}

// A count of 0 or above 8190 is Garbage as soon as the second count byte arrives: 0x1FFF is 8191
// and 0x2001 is 8193. A count of 5 followed by only four body bytes stays More.
INSTANTIATE_TEST_SUITE_P(
    Frames, EtFramingReceive,
    ::testing::Values(
        ReceiveCase{"OneByteRequest", {0x00, 0x01, 0x10}, Outcome::Complete, 1},
        ReceiveCase{"HostStatus", {0x00, 0x04, 0x24, 0x01, 0x05, 0x03}, Outcome::Complete, 4},
        ReceiveCase{"ZeroCount", {0x00, 0x00}, Outcome::Garbage, 0},
        ReceiveCase{"CountTooLarge", {0x20, 0x01}, Outcome::Garbage, 0},
        ReceiveCase{"CountJustTooLarge", {0x1F, 0xFF}, Outcome::Garbage, 0},
        ReceiveCase{"PartialFrame", {0x00, 0x05, 0x24, 0x01, 0x05, 0x03}, Outcome::More, 0}),
    [](const auto& info) { return info.param.name; });

// 0x1FFE is 8190, the largest count take accepts.
TEST(EtFraming, AcceptsTheLargestCount)
{
    EtFraming framing;
    std::vector<std::uint8_t> bytes = {0x1F, 0xFE};
    bytes.resize(2 + 8190, 0x5A);
    const auto outcomes = feed(framing, bytes);
    EXPECT_EQ(outcomes.back(), Outcome::Complete);
    EXPECT_EQ(framing.messageLength(), 8190u);
    EXPECT_EQ(framing.message()[8189], 0x5A);
}

TEST(EtFraming, TheByteAfterAFrameOrGarbageStartsANewFrame)
{
    EtFraming framing;
    EXPECT_EQ(feed(framing, {0x00, 0x00}).back(), Outcome::Garbage);
    EXPECT_EQ(feed(framing, {0x00, 0x01, 0x99}).back(), Outcome::Complete);
    EXPECT_EQ(framing.message()[0], 0x99);
    // After a Complete, the next byte starts a new frame, so frame() then holds only that byte.
    EXPECT_EQ(framing.take(0x00), Outcome::More);
    EXPECT_EQ(framing.frame().length(), 1u);
    framing.clear();
    EXPECT_TRUE(framing.isEmpty());
    EXPECT_EQ(framing.messageLength(), 0u);
}

}  // namespace
