/*
 * Exercises the auto-reset and manual-reset events. An auto-reset wait that succeeds consumes the
 * signal, so each set releases one waiter; a manual-reset signal stays until reset and releases
 * every waiter. A timeout of 0 only polls the state, while kInfinite blocks until another thread
 * sets the event.
 */
#include "Platform/Event.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using platform::AutoResetEvent;
using platform::ManualResetEvent;
using platform::WaitResult;

TEST(Event, AutoResetWaitThatSeesTheSignalClearsIt)
{
    AutoResetEvent event;
    EXPECT_EQ(event.wait(0), WaitResult::TimedOut);  // not signalled when created
    EXPECT_TRUE(event.set());
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(event.wait(0), WaitResult::Signalled);
    EXPECT_FALSE(event.isSet());
    EXPECT_EQ(event.wait(0), WaitResult::TimedOut);

    event.set();
    event.set();  // a second set before the wait is not counted
    EXPECT_EQ(event.wait(0), WaitResult::Signalled);
    EXPECT_EQ(event.wait(0), WaitResult::TimedOut);

    // The constructor argument starts the event signalled, so the first poll succeeds; a reset
    // after a set clears it without any wait.
    AutoResetEvent initially(true);
    EXPECT_EQ(initially.wait(0), WaitResult::Signalled);
    initially.set();
    initially.reset();
    EXPECT_EQ(initially.wait(0), WaitResult::TimedOut);
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    ManualResetEvent event;
    EXPECT_EQ(event.wait(0), WaitResult::TimedOut);
    event.set();
    EXPECT_EQ(event.wait(0), WaitResult::Signalled);
    EXPECT_EQ(event.wait(0), WaitResult::Signalled);
    event.reset();
    EXPECT_EQ(event.wait(0), WaitResult::TimedOut);
}

TEST(Event, SetFromAnotherThreadReleasesAWaiter)
{
    AutoResetEvent event;
    std::thread setter([&] { event.set(); });
    // The setter may run before or after this wait blocks; either way the wait returns Signalled
    // and, being auto-reset, leaves the event clear.
    EXPECT_EQ(event.wait(platform::kInfinite), WaitResult::Signalled);
    setter.join();
    EXPECT_FALSE(event.isSet());
}

TEST(Event, AutoResetReleasesOneWaiterPerSet)
{
    AutoResetEvent event;
    std::atomic<int> released{0};
    auto waiter = [&] {
        if (event.wait(platform::kInfinite) == WaitResult::Signalled)
            ++released;
    };
    std::thread a(waiter);
    std::thread b(waiter);
    event.set();
    // One waiter takes the signal; the other stays blocked until the second set.
    while (released.load() < 1)
        std::this_thread::yield();
    EXPECT_EQ(released.load(), 1);
    event.set();
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(event.isSet());
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    ManualResetEvent event;
    std::atomic<int> released{0};
    auto waiter = [&] {
        if (event.wait(platform::kInfinite) == WaitResult::Signalled)
            ++released;
    };
    std::thread a(waiter);
    std::thread b(waiter);
    // One set wakes both threads because a manual-reset signal is not consumed, so both joins
    // return.
    event.set();
    a.join();
    b.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_TRUE(event.isSet());
}
