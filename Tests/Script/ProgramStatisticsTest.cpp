/*
 * Tests ProgramStatistics, which keeps six counters in two groups of three: message passes,
 * failures and timeouts, then frame passes, failures and timeouts. Each percentage is a counter's
 * share of its own group's total. The tests cover the empty defaults, indexes out of range, names
 * and display positions, and reads from one thread while another thread increments.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Script/ProgramStatistics.h"

TEST(ProgramStatisticsTest, WithNoChecksThePassesAreAHundredPerCentAndTheRestNothing)
{
    ProgramStatistics statistics;
    // With a group total of zero, passes read 100% and failures and timeouts read 0%.
    const double expected[] = {100.0, 0.0, 0.0, 100.0, 0.0, 0.0};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(statistics.getCounter(index), 0u) << index;
        EXPECT_DOUBLE_EQ(statistics.getPercentage(index), expected[index]) << index;
    }
    // Indexes outside 0 to 5 read as 0% rather than failing.
    EXPECT_DOUBLE_EQ(statistics.getPercentage(6), 0.0);
    EXPECT_DOUBLE_EQ(statistics.getPercentage(-1), 0.0);
}

TEST(ProgramStatisticsTest, EachShareIsOfItsOwnGroup)
{
    ProgramStatistics statistics;
    statistics.increment(ProgramStatistics::MessagePasses);
    statistics.increment(ProgramStatistics::MessagePasses);
    statistics.increment(ProgramStatistics::MessagePasses);
    statistics.increment(ProgramStatistics::MessageTimeouts);
    statistics.increment(ProgramStatistics::FrameFailures);
    // Out-of-range increments change no counter, so the totals below count only the five valid
    // calls.
    statistics.increment(6);   // ignored
    statistics.increment(-1);  // ignored
    // Messages: 3 passes and 1 timeout make a total of 4, giving 75% passes and 25% timeouts.
    EXPECT_DOUBLE_EQ(statistics.getPercentage(0), 75.0);
    EXPECT_DOUBLE_EQ(statistics.getPercentage(1), 0.0);
    EXPECT_DOUBLE_EQ(statistics.getPercentage(2), 25.0);
    // The frame group holds only the single failure, so frame passes are 0% here rather than the
    // empty-group 100%.
    EXPECT_DOUBLE_EQ(statistics.getPercentage(3), 0.0) << "frame checks were made";
    EXPECT_DOUBLE_EQ(statistics.getPercentage(4), 100.0);
    EXPECT_EQ(statistics.getCounter(0), 3u);
    EXPECT_EQ(statistics.getCounter(6), 0u);
    statistics.reset();
    EXPECT_EQ(statistics.getCounter(0), 0u);
    // After reset the frame group is empty again, so its passes return to 100%.
    EXPECT_DOUBLE_EQ(statistics.getPercentage(3), 100.0);
}

TEST(ProgramStatisticsTest, NamesAndDisplayPositions)
{
    const char* const names[] = {"Application Message Passes",
                                 "Application Message Failures",
                                 "Application Message Timeouts",
                                 "Frame Passes",
                                 "Frame Failures",
                                 "Frame Timeouts",
                                 ""};
    for (int position = 0; position <= 6; ++position) {
        // Positions 0 to 6 map to themselves; 6 is the slot with the empty name.
        EXPECT_EQ(ProgramStatistics::getDisplayIndex(position), position);
        EXPECT_EQ(ProgramStatistics::getName(position), names[position]);
    }
    for (int outside : {7, -1, 1000}) {
        // Any position outside the range maps to the empty slot 6.
        EXPECT_EQ(ProgramStatistics::getDisplayIndex(outside), 6) << outside;
        EXPECT_EQ(ProgramStatistics::getName(ProgramStatistics::getDisplayIndex(outside)), "");
    }
}

TEST(ProgramStatisticsTest, CountsFromTheDriverThreadAreReadWholeByAnother)
{
    ProgramStatistics statistics;
    constexpr int kIncrements = 20000;
    std::thread driver([&] {
        for (int i = 0; i < kIncrements; ++i)
            statistics.increment(i % 2 == 0 ? ProgramStatistics::FramePasses
                                            : ProgramStatistics::FrameFailures);
    });
    std::uint64_t last = 0;
    // Reads until the driver thread has counted half of its increments, the FramePasses share on
    // even i. Each read must never go below the one before, and the share must stay between 0 and
    // 100.
    while (last < kIncrements / 2) {
        const std::uint64_t now = statistics.getCounter(ProgramStatistics::FramePasses);
        EXPECT_GE(now, last);
        last = now;
        const double share = statistics.getPercentage(ProgramStatistics::FramePasses);
        EXPECT_GE(share, 0.0);
        EXPECT_LE(share, 100.0);
    }
    driver.join();
    // After the join, the two frame counters together must hold all 20000 increments, with none
    // lost between the threads.
    EXPECT_EQ(statistics.getCounter(3) + statistics.getCounter(4),
              static_cast<std::uint64_t>(kIncrements));
}
