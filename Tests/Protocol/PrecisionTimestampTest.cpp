/*
 * Checks PrecisionTimestamp, a time of day with milliseconds: its two text forms, its null test,
 * and that default construction reads the local clock once.
 */
#include "Protocol/Frames/PrecisionTimestamp.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

TEST(PrecisionTimestamp, TextOfTheFourNumbers)
{
    struct Case {
        int hour, minute, second, millisecond;
        const char* text;
    };
    // Milliseconds are cut to hundredths: 45 prints .04 and 9 prints .00.
    const Case cases[] = {
        {9, 5, 7, 45, "09:05:07.04"},
        {9, 5, 7, 999, "09:05:07.99"},  // truncated, never carried into the seconds
        {0, 0, 0, 0, "00:00:00.00"},
        {23, 59, 59, 990, "23:59:59.99"},
        {12, 30, 0, 9, "12:30:00.00"},
        {1, 2, 3, 100, "01:02:03.10"},
    };
    for (const Case& c : cases) {
        const PrecisionTimestamp stamp(c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(stamp.toString(), c.text);
        // toSecondsString is the first eight characters of toString.
        EXPECT_EQ(stamp.toSecondsString(), std::string(c.text).substr(0, 8));
        EXPECT_EQ(stamp.getMillisecond(), c.millisecond);
    }
    EXPECT_EQ(PrecisionTimestamp(23, 59, 59, 999).toSecondsString(), "23:59:59");
}

TEST(PrecisionTimestamp, NullAndSetAgain)
{
    PrecisionTimestamp stamp(10, 11, 12, 130);
    EXPECT_FALSE(stamp.isNull());
    stamp.set(0, 0, 0, 0);
    // The stamp is null only when all four values are zero; one millisecond makes it non-null.
    EXPECT_TRUE(stamp.isNull());
    EXPECT_EQ(stamp.toString(), "00:00:00.00");
    stamp.set(0, 0, 0, 1);
    EXPECT_FALSE(stamp.isNull());
    stamp.set(7, 8, 9, 560);
    EXPECT_EQ(stamp.toString(), "07:08:09.56");
}

TEST(PrecisionTimestamp, NowComesFromTheLocalClock)
{
    platform::LocalTime t;
    t.hour = 13;
    t.minute = 45;
    t.second = 10;
    t.millisecond = 278;
    platform::ScopedFakeClock clock(t);
    const PrecisionTimestamp now;
    EXPECT_EQ(now.toString(), "13:45:10.27");

    PrecisionTimestamp copy = now;
    EXPECT_EQ(copy.toString(), "13:45:10.27");
    // Changing the fake clock leaves existing stamps alone; only a newly constructed stamp picks
    // up hour 14.
    t.hour = 14;
    clock.fake.set(t);
    copy = PrecisionTimestamp();
    EXPECT_EQ(copy.toString(), "14:45:10.27");
    EXPECT_EQ(now.getHour(), 13);
}
