/*
 * Checks packMessageHeader and unpackMessageHeader. Packing writes the first two values, a zero
 * byte and the third value ahead of the body. Unpacking reverses this only when that zero byte is
 * present and at least one body byte follows, and a refused unpack leaves its outputs as they
 * were.
 */
#include "Protocol/Frames/MessageHeader.h"

#include <gtest/gtest.h>

#include "Protocol/PacketHelpers.h"

using packettest::message;

TEST(MessageHeader, PackAndUnpack)
{
    EXPECT_EQ(packMessageHeader(1, 2, 9, ByteSequence{0x21, 5}),
              (ByteSequence{1, 2, 0, 9, 0x21, 5}));

    std::uint8_t h0 = 0, h1 = 0, h3 = 0;
    ByteSequence body;
    ASSERT_TRUE(unpackMessageHeader(ByteSequence{1, 1, 0, 9, 0x21}, h0, h1, h3, body));
    EXPECT_EQ(h0, 1);
    EXPECT_EQ(h1, 1);
    EXPECT_EQ(h3, 9);
    EXPECT_EQ(body, ByteSequence{0x21});

    // Refused: a nonzero third byte, a four-byte header with no body, and inputs shorter than the
    // header.
    const ByteSequence refused[] = {{1, 1, 2, 9, 0x21}, {1, 1, 0, 9}, {}, {1}};
    for (const ByteSequence& bytes : refused) {
        h0 = h1 = h3 = 0x77;
        body = ByteSequence{0x42};
        EXPECT_FALSE(unpackMessageHeader(bytes, h0, h1, h3, body));
        EXPECT_EQ(h0, 0x77);
        EXPECT_EQ(h3, 0x77);
        EXPECT_EQ(body, ByteSequence{0x42});
    }

    const ByteSequence large = message(0xB6, 1024);
    ASSERT_TRUE(unpackMessageHeader(packMessageHeader(3, 4, 255, large), h0, h1, h3, body));
    EXPECT_EQ(body, large);
    EXPECT_EQ(h3, 255);
}
