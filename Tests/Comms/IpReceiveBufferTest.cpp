/*
 * Checks IpReceiveBuffer against simple models. A deque models the bytes it holds through appends
 * and front drops, and fixed numbers model the delimiter-free length it keeps as the front moves.
 */
#include "Comms/Ip/IpReceiveBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

// Random reads and drops against a plain model: the bytes stay exactly what is left.
TEST(IpReceiveBuffer, KeepsExactlyTheBytesNotConsumed)
{
    // A fixed seed, so every run replays the same appends and drops.
    std::mt19937 random(31);
    IpReceiveBuffer buffer;
    std::deque<std::uint8_t> model;
    // Byte values count up and wrap at 256, so a lost or reordered byte shows up in the
    // comparison.
    std::uint8_t next = 0;
    for (int round = 0; round < 3000; ++round) {
        if (random() % 2 == 0) {
            std::vector<std::uint8_t> read(random() % 3000);
            for (auto& byte : read)
                byte = next++;
            buffer.append(read.data(), read.size());
            model.insert(model.end(), read.begin(), read.end());
        } else {
            // Drops of up to 2499 bytes can exceed what is held. The model clamps with min, so
            // consume must then leave an empty buffer.
            const std::size_t count = random() % 2500;
            buffer.consume(count);
            model.erase(model.begin(),
                        model.begin() + static_cast<std::ptrdiff_t>(std::min(count, model.size())));
        }
        ASSERT_EQ(buffer.size(), model.size());
        ASSERT_TRUE(std::equal(model.begin(), model.end(), buffer.data()));
    }
}

TEST(IpReceiveBuffer, TheSearchedLengthFollowsTheFront)
{
    IpReceiveBuffer buffer;
    buffer.append(ByteSequence(100, 0x01));
    buffer.setDelimiterFreeLength(97);
    buffer.consume(40);
    // 97 - 40 = 57: consuming moves the searched length down with the front, and appending leaves
    // it as it is.
    EXPECT_EQ(buffer.delimiterFreeLength(), 57u);
    buffer.append(ByteSequence(10, 0x02));
    EXPECT_EQ(buffer.delimiterFreeLength(), 57u);
    buffer.consume(60);
    // Consuming 60 against 57 stops at 0, not below.
    EXPECT_EQ(buffer.delimiterFreeLength(), 0u);
    buffer.setDelimiterFreeLength(5);
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.delimiterFreeLength(), 0u);
}
