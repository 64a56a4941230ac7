#include "Platform/Clock.h"

#include <gtest/gtest.h>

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
