/*
 * Exercises the time utilities against fake clocks: Timeout on a 32-bit millisecond tick that can
 * wrap, Timestamp and DateTimeStamp on a fake local time, and Timer and preciseDelay on a 64-bit
 * microsecond counter. Each test installs a fake through a scoped object from the platform clock
 * header. It then moves the fake by hand, so every expected value is exact.
 */
#include "Utility/DateTimeStamp.h"
#include "Utility/Timeout.h"
#include "Utility/Timer.h"
#include "Utility/Timestamp.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

namespace {

// A counter that moves on by a fixed step at every reading.
class SteppingCounter : public platform::MicrosecondSource {
public:
    SteppingCounter(std::uint64_t start, std::uint64_t step) : m_now(start), m_step(step) {}
    // Returns the current value and only then steps, so the first reading gives start. reads
    // counts the calls, which lets a test tell how often a waiting loop polled the counter.
    std::uint64_t nowUs() override
    {
        ++reads;
        const std::uint64_t now = m_now;
        m_now += m_step;
        return now;
    }
    int reads = 0;

private:
    std::uint64_t m_now;
    std::uint64_t m_step;
};

}  // namespace

TEST(Timeout, NeverStartedNeverExpires)
{
    platform::ScopedFakeTicks ticks(1000);
    // A Timeout built with duration 0 but never started stays unexpired however far the ticks
    // move; expiry needs start first.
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
    // Starts are chosen at and just below the 32-bit wrap. From 0xFFFFFFFF, one tick lands on 0.
    // From 0x80000000 with duration 0xFFFFFFFF, the expiry point is one tick before the start
    // modulo 2^32. The rows expect expiry exactly at the duration even then, as an unsigned
    // now-minus-start comparison gives.
    const Case cases[] = {
        {0, 0},           {1000, 500},         {0xFFFFFF00u, 0x200},
        {0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 5000}, {0x80000000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        platform::ScopedFakeTicks ticks(c.start);
        Timeout timeout(c.duration);
        timeout.start();
        EXPECT_TRUE(timeout.isRunning());
        // Duration 0 expires at once, so the one-tick-early check is skipped.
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
        // stop, not reaching the duration, is what clears the expiry.
        timeout.stop();
        EXPECT_FALSE(timeout.hasExpired());
        EXPECT_TRUE(timeout.notExpired());
    }
}

TEST(Timeout, RestartAndSetDuration)
{
    // The start is 16 ticks below the wrap, so the 60-tick advance crosses it.
    platform::ScopedFakeTicks ticks(0xFFFFFFF0u);
    Timeout timeout(100);

    timeout.restart();  // re-arms but does not start
    EXPECT_FALSE(timeout.isRunning());

    timeout.start();
    ticks.fake.advance(60);
    timeout.setDuration(50);  // measured from the old start at once
    EXPECT_EQ(timeout.getDuration(), 50u);
    EXPECT_TRUE(timeout.hasExpired());
    // Lengthening the duration un-expires the timeout, since only elapsed time against the current
    // duration counts: 60 is less than 100.
    timeout.setDuration(100);
    EXPECT_FALSE(timeout.hasExpired());

    // The ticks are now exactly 100 after the start, which equals the duration, so it has expired.
    ticks.fake.advance(40);
    EXPECT_TRUE(timeout.hasExpired());
    timeout.restart();  // a periodic owner re-arms after finding it expired
    EXPECT_TRUE(timeout.isRunning());
    EXPECT_FALSE(timeout.hasExpired());
    // restart measures from now, so a full 100 more ticks are needed.
    ticks.fake.advance(100);
    EXPECT_TRUE(timeout.hasExpired());
}

TEST(Timestamp, ConstructionReducesAndSetDoesNot)
{
    // The int constructor reduces each field on its own. 25 hours gives 1 and 61 minutes gives 1,
    // and the expected 01:01:59 shows nothing is carried into the next field.
    const Timestamp reduced(25, 61, 59);
    EXPECT_EQ(reduced.getHours(), 1);
    EXPECT_EQ(reduced.getMinutes(), 1);
    EXPECT_EQ(reduced.getSeconds(), 59);
    EXPECT_EQ(reduced.toString(), "01:01:59");

    // The byte overload reduces the same way, with 24, 60 and 60 each becoming 0; set, below,
    // stores the fields as given.
    const Timestamp fromBytes(std::uint8_t{24}, std::uint8_t{60}, std::uint8_t{60});
    EXPECT_EQ(fromBytes.toString(), "00:00:00");

    Timestamp received(0, 0, 0);
    received.set(25, 60, 60);  // as a message carries it
    EXPECT_EQ(received.getHours(), 25);
    EXPECT_EQ(received.toString(), "25:60:60");

    Timestamp copy(1, 2, 3);
    // Assignment keeps the unreduced fields.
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
    // addSeconds wraps modulo one day. 23:59:00 is 86340 s, plus 90 gives 86430, less 86400 gives
    // 30 s, shown as 00:00:30. Whole days vanish.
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
    // The default constructor reads the clock and drops the milliseconds.
    platform::ScopedFakeClock clock(platform::makeLocalTime(2009, 2, 3, 9, 4, 5, 678));
    EXPECT_EQ(Timestamp().toString(), "09:04:05");
}

TEST(DateTimeStamp, TextsShowHundredthsAndDayMonthYear)
{
    struct Case {
        platform::LocalTime time;
        const char* timeText;
        const char* dateText;
    };
    // The time text cuts to hundredths rather than rounding, so 678 ms shows .67 and 999 ms shows
    // .99. The date is day/month/year with the year padded to four digits, so month 2, day 3
    // prints as 03/02.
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

TEST(Timer, MeasuresInMicroseconds)
{
    platform::ScopedFakeMicroseconds counter;
    counter.fake.set(1000000);
    // Timer reports its frequency as one million, so its counts are microseconds.
    EXPECT_EQ(Timer::frequency(), 1000000u);

    Timer timer;
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.elapsedMilliseconds(), 0u);
    timer.start();
    counter.fake.advance(2500999);
    EXPECT_TRUE(timer.isRunning());
    // Elapsed values truncate: 2500999 us is 2500 ms and 2 s.
    EXPECT_EQ(timer.elapsedMilliseconds(), 2500u);
    EXPECT_EQ(timer.elapsedSeconds(), 2u);
    // stop returns the microseconds counted and freezes them. A second stop on a stopped timer
    // returns 0 while the stored count stays.
    EXPECT_EQ(timer.stop(), 2500999u);
    EXPECT_FALSE(timer.isRunning());

    counter.fake.advance(5000000);
    EXPECT_EQ(timer.elapsedMilliseconds(), 2500u);  // constant after stop
    EXPECT_EQ(timer.stop(), 0u);                    // a stopped timer keeps its count
    EXPECT_EQ(timer.elapsedMilliseconds(), 2500u);

    timer.reset();
    EXPECT_EQ(timer.elapsedMilliseconds(), 0u);
    EXPECT_FALSE(timer.isRunning());
}

TEST(Timer, StopReturnsTheLowHalfOfALongCount)
{
    platform::ScopedFakeMicroseconds counter;
    Timer timer;
    timer.start();
    // 0x100000005 us is 2^32 + 5. stop returns only the low 32 bits, 5, while elapsedSeconds uses
    // the full count, 4294 seconds.
    counter.fake.advance(0x100000005ull);
    EXPECT_EQ(timer.stop(), 5u);
    EXPECT_EQ(timer.elapsedSeconds(), 0x100000005ull / 1000000);
}

TEST(PreciseDelay, WaitsUntilTheCounterReachesTheTarget)
{
    struct Case {
        std::uint64_t start;
        std::uint32_t ms;
        std::uint64_t step;
        int reads;  // the first reading included
    };
    // The read count follows from the target, start plus ms times 1000, and the step. With 5 ms in
    // steps of 100, the readings 0, 100, ..., 5000 make 51. In the last row the counter starts
    // 4096 below 2^64 and steps 1024, so readings at offsets 0 to 8192 make 9, which matches an
    // unsigned difference from the first reading.
    const Case cases[] = {
        {0, 0, 100, 1},
        {0, 5, 100, 51},  // 5000 us in steps of 100
        {1000, 1, 1000, 2},
        {0xFFFFFFFFFFFFF000ull, 8, 1024, 9},  // the counter wraps within the delay
    };
    for (const Case& c : cases) {
        SteppingCounter counter(c.start, c.step);
        // The platform is given only a pointer, so the source is cleared with nullptr before
        // counter leaves scope.
        platform::setMicrosecondSource(&counter);
        preciseDelay(c.ms);
        platform::setMicrosecondSource(nullptr);
        EXPECT_EQ(counter.reads, c.reads) << c.start << " " << c.ms;
    }
}

TEST(PreciseDelay, AFrozenCounterDoesNotHangIt)
{
    platform::ScopedFakeMicroseconds frozen;
    // With the counter never moving, preciseDelay must still return; the test passes by finishing.
    preciseDelay(2);
    SUCCEED();
}
