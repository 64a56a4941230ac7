/*
 * Checks that a DataPacket caps its contents at 1024 bytes, whether filled by append or built from
 * a longer ByteSequence.
 */
#include "Comms/Ip/DataPacket.h"

#include <gtest/gtest.h>

namespace {

// Each byte is i * 13 + 1 kept to its low 8 bits (i = 20 gives 261, stored as 5), so a wrong
// offset shows up in the comparison.
ByteSequence pattern(std::size_t size)
{
    ByteSequence bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 13 + 1));
    return bytes;
}

}  // namespace

TEST(DataPacket, HoldsAtMost1024Bytes)
{
    DataPacket packet;
    EXPECT_EQ(packet.getLength(), 0u);
    const ByteSequence first = pattern(1020);
    packet.append(first.data(), 1020);
    const ByteSequence more = pattern(10);
    // Only 4 of these 10 bytes fit, since 1020 + 4 reaches the cap. The later append adds nothing.
    packet.append(more.data(), 10);
    EXPECT_EQ(packet.getLength(), 1024u);
    ByteSequence expected = first;
    expected.append(more.data(), 4);
    EXPECT_EQ(packet.toByteSequence(), expected);
    packet.append(more.data(), 1);
    EXPECT_EQ(packet.getLength(), 1024u);
    packet.clear();
    EXPECT_EQ(packet.getLength(), 0u);
    EXPECT_TRUE(packet.toByteSequence().empty());
}

TEST(DataPacket, ALongerStringIsCutAt1024)
{
    const ByteSequence bytes = pattern(1100);
    const DataPacket packet(bytes);
    EXPECT_EQ(packet.getLength(), 1024u);
    EXPECT_EQ(packet.toByteSequence(), bytes.mid(0, 1024));
    EXPECT_EQ(DataPacket(ByteSequence{}).getLength(), 0u);
}
