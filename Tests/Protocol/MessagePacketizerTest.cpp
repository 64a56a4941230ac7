/*
 * Checks how MessagePacketizer splits a message into packets, in two forms. The outstation form
 * repeats the code at the head of each packet, carries up to 63 data bytes, and sets the code's
 * top bit on all but the last packet. The header form puts a five-byte header before up to 59 data
 * bytes, numbers the packets in the header's third byte, and gives the code's continuation code to
 * all but the last packet. The continuation pairs are also checked against
 * MessageAssembler::finalCode, along with the packetizer's cursor.
 */
#include "Protocol/Frames/MessagePacketizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/PacketHelpers.h"

using namespace packettest;

TEST(Packetizer, OutstationFormPacketSizesAndMoreBit)
{
    for (std::size_t length : kLengths) {
        SCOPED_TRACE(length);
        const ByteSequence bytes = message(0x31, length);
        const std::vector<ByteSequence> packets = outstationPackets(bytes);
        const std::size_t data = length - 1;
        // One code byte is shared by all packets, so the data is length minus 1, split into
        // 63-byte pieces and rounded up, with at least one packet. For example, 65 bytes give 64
        // data bytes and (64 + 62) / 63 = 2 packets.
        const std::size_t expectedCount = data == 0 ? 1 : (data + 62) / 63;
        ASSERT_EQ(packets.size(), expectedCount);
        for (std::size_t i = 0; i < packets.size(); ++i) {
            const bool last = i + 1 == packets.size();
            EXPECT_EQ(packets[i][0], last ? 0x31 : 0xB1);
            if (!last) {
                EXPECT_EQ(packets[i].size(), 64u);
            }
            EXPECT_LE(packets[i].size(), MessagePacketizer::kMaxPacketSize);
        }
    }
    // code + 63 bytes: one full packet; code + 64 bytes: a full packet and [code, last byte].
    const ByteSequence m64 = message(0x31, 64);
    EXPECT_EQ(outstationPackets(m64), std::vector<ByteSequence>{m64});
    const ByteSequence m65 = message(0x31, 65);
    const std::vector<ByteSequence> p65 = outstationPackets(m65);
    ASSERT_EQ(p65.size(), 2u);
    EXPECT_EQ(p65[0][0], 0xB1);
    EXPECT_EQ(p65[0].tail(1), m65.mid(1, 63));
    EXPECT_EQ(p65[1], (ByteSequence{0x31, m65[64]}));
    EXPECT_TRUE(outstationPackets(ByteSequence()).empty());
}

TEST(Packetizer, HeaderFormNumbersPacketsAndMarksContinuation)
{
    // 101 bytes hold 100 data bytes: 59 in the first packet and 41 in the second. The header is
    // 0x0C, 0x01, the packet number, 0x2A and the code, which is 0x1C on the first packet and 0x1D
    // on the last.
    const ByteSequence bytes = message(0x1D, 101);
    const std::vector<ByteSequence> packets = headerPackets(bytes);
    ASSERT_EQ(packets.size(), 2u);
    ByteSequence first{0x0C, 0x01, 0x00, 0x2A, 0x1C};
    first.append(bytes.mid(1, 59));
    ByteSequence second{0x0C, 0x01, 0x01, 0x2A, 0x1D};
    second.append(bytes.tail(60));
    EXPECT_EQ(packets[0], first);
    EXPECT_EQ(packets[1], second);
    EXPECT_EQ(second.size(), 5u + 41u);

    // With the continued flag, numbering starts at the given number. Without it, the start is
    // ignored and numbering begins at 0.
    const std::vector<ByteSequence> continued = headerPackets(bytes, 7, true);
    ASSERT_EQ(continued.size(), 2u);
    EXPECT_EQ(continued[0][2], 7);
    EXPECT_EQ(continued[1][2], 8);
    EXPECT_EQ(headerPackets(bytes, 7, false)[0][2], 0);

    // Numbers wrap after 255.
    const std::vector<ByteSequence> wrapped = headerPackets(message(0xB6, 200), 255, true);
    ASSERT_EQ(wrapped.size(), 4u);
    EXPECT_EQ(wrapped[0][2], 255);
    EXPECT_EQ(wrapped[1][2], 0);
    EXPECT_EQ(wrapped[3][4], 0xB6);
    EXPECT_EQ(wrapped[2][4], 0xB7);

    // The code alone is one 5-byte packet.
    EXPECT_EQ(headerPackets(ByteSequence{0x21}),
              std::vector<ByteSequence>{(ByteSequence{0x0C, 1, 0, 0x2A, 0x21})});
}

TEST(Packetizer, ContinuationCodes)
{
    // Each pair is a final code and its continuation code. Below 0xB0 the continuation is one
    // less; for 0xB2, 0xB4 and 0xB6 it is one more. finalCode maps either code back to the final
    // one, and returns true only when given the final code itself.
    const std::uint8_t pairs[][2] = {{0x1D, 0x1C}, {0x23, 0x22}, {0x25, 0x24}, {0x39, 0x38},
                                     {0x4A, 0x49}, {0xB2, 0xB3}, {0xB4, 0xB5}, {0xB6, 0xB7}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(MessagePacketizer::continuationCode(pair[0]), pair[1]);
        std::uint8_t final = 0;
        EXPECT_FALSE(MessageAssembler::finalCode(pair[1], final));
        EXPECT_EQ(final, pair[0]);
        EXPECT_TRUE(MessageAssembler::finalCode(pair[0], final));
        EXPECT_EQ(final, pair[0]);
    }
    // A code with no pair, such as 0x10, is its own continuation and counts as final.
    EXPECT_EQ(MessagePacketizer::continuationCode(0x10), 0x10);
    std::uint8_t final = 0;
    EXPECT_TRUE(MessageAssembler::finalCode(0x10, final));
    EXPECT_EQ(final, 0x10);
}

TEST(Packetizer, CursorWrapsAfterTheLastPacket)
{
    // 100 bytes give two packets. After the last one, nextPacket returns false once without
    // touching its output, then starts again from the first packet. An empty message never yields
    // a packet.
    MessagePacketizer packetizer(message(0x31, 100));
    ByteSequence packet;
    ASSERT_TRUE(packetizer.nextPacket(packet));
    const ByteSequence first = packet;
    ASSERT_TRUE(packetizer.nextPacket(packet));
    packet = ByteSequence{9};
    EXPECT_FALSE(packetizer.nextPacket(packet));
    EXPECT_EQ(packet, ByteSequence{9});
    ASSERT_TRUE(packetizer.nextPacket(packet));
    EXPECT_EQ(packet, first);

    MessagePacketizer none(ByteSequence{});
    EXPECT_FALSE(none.nextPacket(packet));
    EXPECT_FALSE(none.nextPacket(packet));
}
