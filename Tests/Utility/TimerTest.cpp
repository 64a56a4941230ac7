/*
 * Checks Timer and preciseDelay against a fake 64-bit microsecond counter. Timer counts in
 * microseconds and freezes its count on stop, and its stop result keeps only the low 32 bits.
 * preciseDelay polls the counter until a target is reached, even across the counter's wrap, and
 * returns even when the counter is frozen.
 */
#include "Utility/Timer.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

namespace {

// A counter that moves on by a fixed step at every reading.
class SteppingCounter : public platform::MicrosecondSource {
public:
    SteppingCounter(std::uint64_t start, std::uint64_t step) : m_now(start), m_step(step) {}
    // Hands out the current value before stepping, so the first reading is start; reads lets a
    // test count how often preciseDelay polled.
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

TEST(Timer, MeasuresInMicroseconds)
{
    platform::ScopedFakeMicroseconds counter;
    counter.fake.set(1000000);
    EXPECT_EQ(Timer::frequency(), 1000000u);

    Timer timer;
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.elapsedMilliseconds(), 0u);
    timer.start();
    counter.fake.advance(2500999);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.elapsedMilliseconds(), 2500u);
    EXPECT_EQ(timer.elapsedSeconds(), 2u);
    EXPECT_EQ(timer.stop(), 2500999u);
    EXPECT_FALSE(timer.isRunning());

    counter.fake.advance(5000000);
    EXPECT_EQ(timer.elapsedMilliseconds(), 2500u);  // constant after stop
    // Stopping an already stopped timer reports nothing new but keeps the earlier total.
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
    // 2^32 + 5 microseconds: only the low half, 5, comes back from stop, while the seconds use the
    // full count.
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
    const Case cases[] = {
        {0, 0, 100, 1},
        {0, 5, 100, 51},  // 5000 us in steps of 100
        {1000, 1, 1000, 2},
        {0xFFFFFFFFFFFFF000ull, 8, 1024, 9},  // the counter wraps within the delay
    };
    for (const Case& c : cases) {
        // ScopedSource builds a SteppingCounter from the two arguments, installs it through
        // setMicrosecondSource, and exposes it as fake for the read count.
        platform::ScopedSource<SteppingCounter, platform::setMicrosecondSource> counter(c.start,
                                                                                      c.step);
        preciseDelay(c.ms);
        EXPECT_EQ(counter.fake.reads, c.reads) << c.start << " " << c.ms;
    }
}

TEST(PreciseDelay, AFrozenCounterDoesNotHangIt)
{
    platform::ScopedFakeMicroseconds frozen;
    preciseDelay(2);
    SUCCEED();
}
