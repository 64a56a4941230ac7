/*
 * Checks that DateTimeStamp reads the clock once, when built. The time shows as hh:mm:ss with
 * hundredths cut, not rounded (678 ms gives .67, 999 gives .99), and the date as dd/mm/yyyy with
 * the year padded to four digits (999 gives 0999).
 */
#include "Utility/DateTimeStamp.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

TEST(DateTimeStamp, TextsShowHundredthsAndDayMonthYear)
{
    struct Case {
        platform::LocalTime time;
        const char* timeText;
        const char* dateText;
    };
    const Case cases[] = {
        {platform::makeLocalTime(2009, 2, 3, 9, 4, 5, 678), "09:04:05.67", "03/02/2009"},
        {platform::makeLocalTime(2010, 12, 31, 23, 59, 59, 999), "23:59:59.99", "31/12/2010"},
        {platform::makeLocalTime(999, 1, 1, 0, 0, 0, 9), "00:00:00.00", "01/01/0999"},
    };
    for (const Case& c : cases) {
        platform::ScopedFakeClock clock(c.time);
        const DateTimeStamp stamp;
        clock.fake.set(
            platform::makeLocalTime(2020, 6, 6, 6, 6, 6, 600));  // read once, at construction
        EXPECT_EQ(stamp.getTime(), c.timeText);
        EXPECT_EQ(stamp.getDate(), c.dateText);
    }
}
