/*
 * Checks the bytes IpMessagePacketizer lays out for a message against frameOf's hand-built frame,
 * for both identifiers. It also checks that empty or oversized messages give an empty frame.
 */
#include "Comms/Ip/IpMessagePacketizer.h"

#include <gtest/gtest.h>

namespace {

ByteSequence frameOf(std::uint8_t pidHigh, std::uint8_t pidLow, const ByteSequence& message)
{
    ByteSequence frame;
    // The length counts everything after the length field: 2 identifier bytes, the message, 16
    // digest bytes and 4 delimiter bytes, so a one-byte message gives 23.
    const std::uint32_t length = static_cast<std::uint32_t>(message.size()) + 22;
    frame.appendWordBigEndian(static_cast<std::uint16_t>(length >> 16));
    frame.appendWordBigEndian(static_cast<std::uint16_t>(length));
    frame.append(pidHigh);
    frame.append(pidLow);
    frame.append(message);
    frame.append(ByteSequence(16, 0));
    frame.append(ByteSequence{0x9B, 0x40, 0x64, 0x4F});
    return frame;
}

}  // namespace

TEST(IpMessagePacketizer, FramesWithTheGivenIdentifierAndNoDigest)
{
    const IpMessagePacketizer outstation(ByteSequence{0x11},
                                         IpMessagePacketizer::ProtocolOutstation);
    ASSERT_EQ(outstation.size(), 27u);
    EXPECT_EQ(outstation.getFrame(), frameOf(0x80, 0x01, ByteSequence{0x11}));
    // Byte 3 is the low byte of the length: 1 + 22 = 23 = 0x17.
    EXPECT_EQ(outstation.byteAt(3), 0x17);
    EXPECT_EQ(outstation.byteAt(26), 0x4F);
    EXPECT_EQ(outstation.byteAt(27), 0x00) << "past the end reads 0";

    const ByteSequence message(998, 0x5A);
    const IpMessagePacketizer lcc(message, IpMessagePacketizer::ProtocolLcc);
    // 998 + 26 = 1024, the largest frame.
    EXPECT_EQ(lcc.size(), 1024u);
    EXPECT_EQ(lcc.getFrame(), frameOf(0x80, 0x00, message));
}

TEST(IpMessagePacketizer, AMessageThatCannotBeFramedGivesAnEmptyFrame)
{
    for (std::size_t size : {0u, 999u, 1024u, 5000u}) {
        const IpMessagePacketizer packetizer(ByteSequence(size, 0x21), 0x8001);
        EXPECT_EQ(packetizer.size(), 0u) << size << " bytes";
        EXPECT_TRUE(packetizer.getFrame().empty());
    }
}
