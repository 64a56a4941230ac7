/*
 * Checks TaggedMessage's accessors: a default message has tag 0, an empty payload and no header.
 * The tag-and-payload constructor leaves header byte 0 at 0 and numbering off. The full
 * constructor's header bytes, first packet number and continue flag survive a copy.
 */
#include "Protocol/Frames/TaggedMessage.h"

#include <gtest/gtest.h>

TEST(TaggedMessage, Fields)
{
    const TaggedMessage none;
    EXPECT_EQ(none.getTag(), 0);
    EXPECT_TRUE(none.getPayload().empty());
    EXPECT_FALSE(none.hasHeader());

    const TaggedMessage plain(17, ByteSequence{0x11});
    EXPECT_EQ(plain.getTag(), 17);
    EXPECT_EQ(plain.getPayload(), ByteSequence{0x11});
    EXPECT_FALSE(plain.hasHeader());
    EXPECT_EQ(plain.getHeaderByte0(), 0);
    EXPECT_FALSE(plain.continuesNumbering());

    // The arguments are the tag, header bytes 0, 1 and 3, the payload, the first packet number and
    // the continue-numbering flag.
    const TaggedMessage headed(18, 0xFF, 0x02, 0x09, ByteSequence{0x10, 1}, 7, true);
    const TaggedMessage copy = headed;
    EXPECT_TRUE(copy.hasHeader());
    EXPECT_EQ(copy.getHeaderByte0(), 0xFF);
    EXPECT_EQ(copy.getHeaderByte1(), 0x02);
    EXPECT_EQ(copy.getHeaderByte3(), 0x09);
    EXPECT_EQ(copy.getFirstPacketNumber(), 7);
    EXPECT_TRUE(copy.continuesNumbering());
    EXPECT_EQ(copy.getPayload(), (ByteSequence{0x10, 1}));
}
