#include "Comms/Ip/IpRouterPacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Clock.h"

TEST(IpRouterPacer, EachCycleTakesItsOwnTurnAndTheMissedOnes)
{
    platform::ScopedFakeTicks ticks(0xFFFFFF00u);  // the mark starts here, across the wrap
    IpRouterPacer pacer;
    struct Step {
        std::uint32_t now;
        std::uint32_t turns;
    };
    const Step steps[] = {
        {0xFFFFFF00u, 1},          // nothing missed: the cycle's own turn
        {0xFFFFFF00u + 200, 200},  // a station that waited 200 ms takes them all
        {0xFFFFFF00u + 200, 1},    // another station in the same millisecond
        {0xFFFFFF00u + 150, 1},    // a tick read before that station moved the mark on
        {0xFFFFFF00u + 201, 1},
        {0x00010000u, 1000},             // no more than a second's worth at once
        {0x00010000u + 5, 5},            // and the rest is not owed afterwards
        {0x00010000u - 0x01000000u, 1},  // a mark from another time source starts again
        {0x00010000u - 0x01000000u + 3, 3},
    };
    for (const Step& step : steps)
        EXPECT_EQ(pacer.takeTurnsAt(step.now), step.turns) << std::hex << step.now;
}

TEST(IpRouterPacer, UnderATestsTickSourceEveryCycleIsOneTurn)
{
    platform::ScopedFakeTicks ticks(1000);
    IpRouterPacer pacer;
    ticks.fake.advance(5000);
    EXPECT_EQ(pacer.takeTurns(), 1u);
    EXPECT_EQ(pacer.takeTurns(), 1u);
}

TEST(IpRouterPacer, StationsSharingItNeverTakeATurnTwice)
{
    platform::ScopedFakeTicks ticks(0);
    IpRouterPacer pacer;
    std::atomic<std::uint32_t> taken{0};
    std::vector<std::thread> stations;
    for (int s = 0; s < 4; ++s) {
        stations.emplace_back([&, s] {
            for (std::uint32_t now = 1; now <= 1000; ++now) {
                if (static_cast<int>(now % 4) == s)
                    taken += pacer.takeTurnsAt(now);
            }
        });
    }
    for (auto& station : stations)
        station.join();
    // Each millisecond once; the calls that found nothing due still had their own turn.
    EXPECT_GE(taken.load(), 1000u);
    EXPECT_LE(taken.load(), 1000u + 1000u);
    // Nothing is owed afterwards.
    EXPECT_EQ(pacer.takeTurnsAt(1000), 1u);
    EXPECT_EQ(pacer.takeTurnsAt(1002), 2u);
}
