#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Clock, FakeSourcesReplaceTheRealOnes)
{
    EXPECT_TRUE(platform::ticksAreReal());
    {
        platform::ScopedFakeTicks ticks(0xFFFFFFF0u);
        EXPECT_FALSE(platform::ticksAreReal());
        EXPECT_EQ(platform::tickCount(), 0xFFFFFFF0u);
        ticks.fake.advance(0x20);
        EXPECT_EQ(platform::tickCount(), 0x10u);  // wraps like the tick count
        ticks.fake.setAdvanceOnSleep(true);
        platform::sleepMs(5000);
        EXPECT_EQ(platform::tickCount(), 0x10u + 5000u);
    }
    EXPECT_TRUE(platform::ticksAreReal());
    platform::LocalTime t;
    t.year = 2009;
    t.month = 2;
    t.day = 3;
    t.hour = 9;
    platform::ScopedFakeClock clock(t);
    EXPECT_EQ(platform::localTime().year, 2009);
    EXPECT_EQ(platform::localTime().hour, 9);
}

// Only the thread that asked moves time with its sleeps; another thread's sleeps pass for real
// while time stands still for it, so that thread cannot run time on while the first is held back.
TEST(Clock, AdvanceOnSleepCanBeKeptToOneThread)
{
    platform::ScopedFakeTicks ticks(100);
    ticks.fake.setAdvanceOnSleepOfThisThreadOnly();
    std::thread other([] { platform::sleepMs(20); });
    other.join();
    EXPECT_EQ(platform::tickCount(), 100u);
    platform::sleepMs(5000);
    EXPECT_EQ(platform::tickCount(), 5100u);

    ticks.fake.setAdvanceOnSleep(true);  // every thread again
    std::thread again([] { platform::sleepMs(7); });
    again.join();
    EXPECT_EQ(platform::tickCount(), 5107u);
    ticks.fake.setAdvanceOnSleep(false);
    EXPECT_FALSE(ticks.fake.advancesOnSleepOf(std::this_thread::get_id()));
}
