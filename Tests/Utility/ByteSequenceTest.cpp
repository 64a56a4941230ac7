/*
 * Checks ByteSequence: copies share one buffer until one of them is written, ranges that run past
 * the end are clipped instead of failing, and the edits (assign, append, appendWordBigEndian,
 * eraseFront, resize) and equality act on the bytes.
 */
#include "Utility/ByteSequence.h"

#include <gtest/gtest.h>

TEST(ByteSequence, CopiesShareUntilWritten)
{
    ByteSequence a{1, 2, 3};
    ByteSequence b = a;
    EXPECT_EQ(a.data(), b.data());
    // Writing through the index operator gives b a buffer of its own, so a keeps 1, 2, 3.
    b[0] = 9;
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(a, (ByteSequence{1, 2, 3}));
    EXPECT_EQ(b, (ByteSequence{9, 2, 3}));
    b.append(4);
    EXPECT_EQ(a.size(), 3u);
}

TEST(ByteSequence, RangesAreClippedToTheBytesThereAre)
{
    const ByteSequence s{1, 2, 3, 4};
    EXPECT_EQ(s.mid(1, 2), (ByteSequence{2, 3}));
    EXPECT_EQ(s.mid(2, 100), (ByteSequence{3, 4}));
    EXPECT_TRUE(s.mid(4, 1).empty());
    EXPECT_TRUE(s.mid(99, 1).empty());
    EXPECT_EQ(s.tail(3), (ByteSequence{4}));
    EXPECT_TRUE(s.tail(5).empty());
    EXPECT_EQ(s.at(3), 4);
    // Reading one past the last byte yields 0 instead of failing.
    EXPECT_EQ(s.at(4), 0);
}

TEST(ByteSequence, EditsAndComparison)
{
    ByteSequence s;
    EXPECT_TRUE(s.empty());
    EXPECT_NE(s.data(), nullptr);
    s.assign(0x31);
    s.append(ByteSequence{5, 6});
    s.appendWordBigEndian(0xABCD);
    EXPECT_EQ(s, (ByteSequence{0x31, 5, 6, 0xAB, 0xCD}));
    s.append(s);  // appending itself doubles it
    EXPECT_EQ(s.size(), 10u);
    s.eraseFront(8);
    EXPECT_EQ(s, (ByteSequence{0xAB, 0xCD}));
    // Erasing more bytes than there are leaves the sequence empty; it does not fail.
    s.eraseFront(5);
    EXPECT_TRUE(s.empty());
    s.resize(3);
    EXPECT_EQ(s, (ByteSequence{0, 0, 0}));
    EXPECT_NE(s, (ByteSequence{0, 0}));
    EXPECT_EQ(ByteSequence::fromString("AB").toString(), "AB");
}
