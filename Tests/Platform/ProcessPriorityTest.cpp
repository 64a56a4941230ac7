/*
 * Drives the process priority wrapper through a fake system that reports the lowest nice value the
 * user may set and records each setNice request, refusing it on demand. Realtime lowers the nice
 * value only as far as that limit allows, and normal returns it to zero; the wrapper's own record
 * must match what the system really holds.
 */
#include "Platform/ProcessPriority.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ProcessPriority;

// lowest is the limit the fake reports, nullopt meaning unreadable; calls records every requested
// value, refused ones included, and current changes only on success.
class FakePrioritySystem : public platform::PrioritySystem {
public:
    std::optional<int> lowestAllowedNice() override { return lowest; }
    bool setNice(int nice) override
    {
        calls.push_back(nice);
        if (refuse)
            return false;
        current = nice;
        return true;
    }
    std::optional<int> lowest = 0;
    bool refuse = false;
    int current = 0;
    std::vector<int> calls;
};

TEST(ProcessPriorityTest, RealtimeRaisesOnlyAsFarAsTheUserMay)
{
    struct Case {
        std::optional<int> lowest;
        bool raised;
        int nice;
    };
    const Case cases[] = {
        {-20, true, -20},          // allowed to raise freely
        {-5, true, -5},            // a limit part of the way
        {0, false, 0},             // no raising allowed: stays normal, silently
        {10, false, 0},            // only lowering allowed
        {std::nullopt, false, 0},  // limit unreadable
    };
    for (const Case& c : cases) {
        FakePrioritySystem system;
        system.lowest = c.lowest;
        ProcessPriority priority(&system);
        EXPECT_EQ(priority.setRealtime(), c.raised);
        EXPECT_EQ(priority.currentNice(), c.nice);
        EXPECT_EQ(system.current, c.nice);
        // When no raise is possible the wrapper must not even try, so the fake sees no call at
        // all.
        if (!c.raised) {
            EXPECT_TRUE(system.calls.empty());
        }
    }
}

TEST(ProcessPriorityTest, RefusedRaiseKeepsNormalAndNormalRestores)
{
    FakePrioritySystem system;
    system.lowest = -20;
    ProcessPriority priority(&system);
    system.refuse = true;
    // A refused setNice leaves the wrapper's own record at 0, not the value it asked for.
    EXPECT_FALSE(priority.setRealtime());
    EXPECT_EQ(priority.currentNice(), 0);

    system.refuse = false;
    ASSERT_TRUE(priority.setRealtime());
    EXPECT_EQ(system.current, -20);
    EXPECT_TRUE(priority.setNormal());
    EXPECT_EQ(system.current, 0);
    EXPECT_EQ(priority.currentNice(), 0);
}

TEST(ProcessPriorityTest, NormalOnTheRealProcessSucceeds)
{
    ProcessPriority priority;
    // The default constructor uses the real system rather than a fake, so this reaches the running
    // process.
    EXPECT_TRUE(priority.setNormal());
}

}  // namespace
