/*
 * Checks Timeout against a fake 32-bit tick count, including starts just below the wrap. It must
 * not expire until started, must expire exactly when its duration has passed, must stay expired
 * until stopped or restarted, and must report the time remaining.
 */
#include "Utility/Timeout.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

TEST(Timeout, NeverStartedNeverExpires)
{
    platform::ScopedFakeTicks ticks(1000);
    Timeout timeout(0);
    ticks.fake.advance(100000);
    EXPECT_FALSE(timeout.isRunning());
    EXPECT_FALSE(timeout.hasExpired());
    EXPECT_FALSE(timeout.isExpired());
    EXPECT_TRUE(timeout.notExpired());
    EXPECT_EQ(Timeout().getDuration(), 0u);
}

TEST(Timeout, ExpiresExactlyAtItsDurationAcrossTheTickWrap)
{
    struct Case {
        std::uint32_t start;
        std::uint32_t duration;
    };
    // The last row starts at half the tick range and lasts the whole range less one, so its expiry
    // point wraps to one tick before its start.
    const Case cases[] = {
        {0, 0},           {1000, 500},         {0xFFFFFF00u, 0x200},
        {0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 5000}, {0x80000000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        platform::ScopedFakeTicks ticks(c.start);
        Timeout timeout(c.duration);
        timeout.start();
        EXPECT_TRUE(timeout.isRunning());
        if (c.duration > 0) {
            ticks.fake.advance(c.duration - 1);
            EXPECT_FALSE(timeout.hasExpired()) << c.start << "+" << c.duration;
            EXPECT_TRUE(timeout.notExpired()) << c.start << "+" << c.duration;
            ticks.fake.advance(1);
        }
        EXPECT_TRUE(timeout.hasExpired()) << c.start << "+" << c.duration;
        EXPECT_TRUE(timeout.isExpired()) << c.start << "+" << c.duration;
        EXPECT_FALSE(timeout.notExpired()) << c.start << "+" << c.duration;
        EXPECT_TRUE(timeout.isRunning());  // expiry does not stop it
        timeout.stop();
        EXPECT_FALSE(timeout.hasExpired());
        EXPECT_TRUE(timeout.notExpired());
    }
}

TEST(Timeout, RestartAndSetDuration)
{
    // Sixteen ticks below the wrap, so every later advance crosses it.
    platform::ScopedFakeTicks ticks(0xFFFFFFF0u);
    Timeout timeout(100);

    timeout.restart();  // re-arms but does not start
    EXPECT_FALSE(timeout.isRunning());

    timeout.start();
    ticks.fake.advance(60);
    timeout.setDuration(50);  // measured from the old start at once
    EXPECT_EQ(timeout.getDuration(), 50u);
    EXPECT_TRUE(timeout.hasExpired());
    // Back at 100 with 60 ticks elapsed, the timeout is no longer expired; expiry is judged
    // against the current duration each time it is asked.
    timeout.setDuration(100);
    EXPECT_FALSE(timeout.hasExpired());

    ticks.fake.advance(40);
    EXPECT_TRUE(timeout.hasExpired());
    timeout.restart();  // a periodic owner re-arms after finding it expired
    EXPECT_TRUE(timeout.isRunning());
    EXPECT_FALSE(timeout.hasExpired());
    ticks.fake.advance(100);
    EXPECT_TRUE(timeout.hasExpired());
}

TEST(Timeout, RemainingTimeCountsDownToZeroAcrossTheTickWrap)
{
    platform::ScopedFakeTicks ticks(0xFFFFFFF0u);
    Timeout timeout(100);
    // kNotRunning is what remainingMs gives when the timeout is not running, both before start and
    // after stop, as distinct from the 0 of an expired one.
    EXPECT_EQ(timeout.remainingMs(), Timeout::kNotRunning);
    timeout.start();
    EXPECT_EQ(timeout.remainingMs(), 100u);
    ticks.fake.advance(0x30);
    // 0x30 is 48 ticks, taken across the wrap, leaving 100 - 48 = 52.
    EXPECT_EQ(timeout.remainingMs(), 52u);
    ticks.fake.advance(52);
    EXPECT_EQ(timeout.remainingMs(), 0u);
    ticks.fake.advance(1000);
    // Once past the duration, the remaining time stays at 0 rather than wrapping.
    EXPECT_EQ(timeout.remainingMs(), 0u);
    timeout.stop();
    EXPECT_EQ(timeout.remainingMs(), Timeout::kNotRunning);
}
