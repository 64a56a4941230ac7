#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PlatformThread.h"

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

// A fake that goes while a thread that could read it still runs is reported, naming the thread;
// within a test, a thread started before the fake went in counts too. A thread that ends first,
// or that the settling hook ends, is not reported.
TEST(Clock, AFakeRemovedWhileAThreadOfItsTestStillRunsIsReported)
{
    struct Case {
        const char* what;
        bool threadBeforeFake;  // else started under the fake
        bool testBeginsBeforeThread;  // the hooks know the threads the test began with
        bool settleEndsThread;
        bool reported;
    };
    const Case cases[] = {
        {"started under the fake", false, false, false, true},
        {"started in the test before the fake", true, true, false, true},
        {"started before the fake, no test known", true, false, false, false},
        {"ended by the settling hook", false, false, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> reports;
        std::atomic<bool> stop{false};
        std::thread reader;
        const auto startReader = [&] {
            reader = std::thread([&] {
                while (!stop.load()) {
                    (void)platform::tickCount();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        };
        const auto stopReader = [&] {
            stop.store(true);
            if (reader.joinable())
                reader.join();
        };
        const std::vector<std::uint32_t> atTestStart = platform::threadIdsOfThisProcess();
        platform::FakeLifetimeHooks hooks;
        if (test.testBeginsBeforeThread)
            hooks.lastingThreads = [&] { return atTestStart; };
        if (test.settleEndsThread)
            hooks.settle = stopReader;
        hooks.fault = [&](const std::string& text) { reports.push_back(text); };
        const platform::FakeLifetimeHooks previous = platform::setFakeLifetimeHooks(hooks);
        if (test.threadBeforeFake)
            startReader();
        std::uint32_t readerId = 0;
        {
            platform::ScopedFakeTicks ticks(1);
            if (!test.threadBeforeFake)
                startReader();
            const auto started = platform::threadsBeyond(atTestStart, 0);
            EXPECT_EQ(started.size(), 1u);
            readerId = started.empty() ? 0 : started[0].id;
        }
        stopReader();
        platform::setFakeLifetimeHooks(previous);

        ASSERT_EQ(reports.size(), test.reported ? 1u : 0u);
        if (test.reported) {
            EXPECT_EQ(reports[0].rfind("A fake tick source was removed while threads that the "
                                       "test started still run (" +
                                           std::to_string(readerId) + " \"",
                                       0),
                      0u)
                << reports[0];
        }
    }
}
