/*
 * Checks Timestamp: the constructors reduce hours, minutes and seconds into range each on its own,
 * while set keeps any values, as a received message may carry them. It also checks that texts are
 * zero-padded HH:MM:SS, that addSeconds wraps past midnight without changing the original, and
 * that the default value is the fake local time.
 */
#include "Utility/Timestamp.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

TEST(Timestamp, ConstructionReducesAndSetDoesNot)
{
    // 25 hours reduce to 1 and 61 minutes to 1, with no carry into the hours.
    const Timestamp reduced(25, 61, 59);
    EXPECT_EQ(reduced.getHours(), 1);
    EXPECT_EQ(reduced.getMinutes(), 1);
    EXPECT_EQ(reduced.getSeconds(), 59);
    EXPECT_EQ(reduced.toString(), "01:01:59");

    const Timestamp fromBytes(std::uint8_t{24}, std::uint8_t{60}, std::uint8_t{60});
    EXPECT_EQ(fromBytes.toString(), "00:00:00");

    Timestamp received(0, 0, 0);
    received.set(25, 60, 60);  // as a message carries it
    EXPECT_EQ(received.getHours(), 25);
    EXPECT_EQ(received.toString(), "25:60:60");

    Timestamp copy(1, 2, 3);
    copy = received;
    EXPECT_EQ(copy.toString(), "25:60:60");
}

TEST(Timestamp, Texts)
{
    struct Case {
        int h, m, s;
        const char* text;
    };
    const Case cases[] = {{7, 5, 9, "07:05:09"},
                          {0, 0, 0, "00:00:00"},
                          {23, 59, 59, "23:59:59"},
                          {12, 30, 0, "12:30:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(Timestamp(c.h, c.m, c.s).toString(), c.text);
}

TEST(Timestamp, AddSecondsWrapsPastMidnight)
{
    struct Case {
        int h, m, s, add;
        const char* text;
    };
    // Every row returns a new value reduced modulo 86400 s, so two whole days plus 5 s only add
    // the 5.
    const Case cases[] = {
        {23, 59, 0, 90, "00:00:30"},           {10, 0, 0, 0, "10:00:00"},
        {10, 0, 0, 3661, "11:01:01"},          {0, 0, 0, 86400, "00:00:00"},
        {12, 0, 0, 2 * 86400 + 5, "12:00:05"},
    };
    for (const Case& c : cases) {
        const Timestamp base(c.h, c.m, c.s);
        EXPECT_EQ(base.addSeconds(c.add).toString(), c.text);
        EXPECT_EQ(base.toString(), Timestamp(c.h, c.m, c.s).toString());  // unchanged
    }
}

TEST(Timestamp, DefaultIsTheLocalTimeNow)
{
    platform::ScopedFakeClock clock(platform::makeLocalTime(2009, 2, 3, 9, 4, 5, 678));
    EXPECT_EQ(Timestamp().toString(), "09:04:05");
}
