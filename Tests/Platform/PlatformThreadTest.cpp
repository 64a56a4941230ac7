/*
 * Exercises the worker thread wrapper through its whole life: before start, while its body is
 * held, after it returns, at every priority, when destroyed while running and when its body
 * throws. A manual-reset event holds the body in place so that running-state queries see a live
 * thread every time, and setting it lets the body finish. The throwing case swaps in an assertion
 * hook to catch the report that is also written to stderr.
 */
#include "Platform/PlatformThread.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Assert.h"
#include "Platform/Event.h"

using platform::ManualResetEvent;
using platform::PlatformThread;

TEST(PlatformThread, RunsTheBodyAndKeepsItsExitCodeAndId)
{
    ManualResetEvent release;
    std::atomic<std::uint32_t> seenId{0};
    std::atomic<bool> sawItself{false};
    PlatformThread thread;
    EXPECT_FALSE(thread.isStarted());
    EXPECT_TRUE(thread.hasEnded());  // nothing started: nothing to wait for
    EXPECT_EQ(thread.id(), 0u);

    // The body blocks on release until the test sets it, so every check before the set sees a
    // running thread.
    ASSERT_TRUE(thread.start([&] {
        seenId = platform::currentThreadId();
        sawItself = thread.isCurrentThread();
        release.wait(platform::kInfinite);
        return 42u;
    }));
    EXPECT_TRUE(thread.isStarted());
    EXPECT_NE(thread.id(), 0u);
    EXPECT_NE(thread.id(), platform::currentThreadId());
    EXPECT_FALSE(thread.isCurrentThread());
    EXPECT_FALSE(thread.hasEnded());
    // A 5 ms wait times out and returns false because the body is still blocked.
    EXPECT_FALSE(thread.waitForEnd(5));
    EXPECT_EQ(thread.exitCode(), 0u);               // not ended yet
    EXPECT_FALSE(thread.start([] { return 1u; }));  // one thread per object

    release.set();
    EXPECT_TRUE(thread.waitForEnd(platform::kInfinite));
    EXPECT_TRUE(thread.hasEnded());
    EXPECT_EQ(thread.exitCode(), 42u);
    EXPECT_EQ(seenId.load(), thread.id());
    EXPECT_TRUE(sawItself.load());
}

TEST(PlatformThread, EveryPriorityStartsEvenWhereLinuxRefusesIt)
{
    // Positive and negative values, including raises an unprivileged Linux process may be denied;
    // start must still succeed and the body run to its exit code.
    for (int priority : {0, 1, 2, 15, -1, -2, -15}) {
        PlatformThread thread;
        ASSERT_TRUE(thread.start([] { return 7u; }, priority)) << priority;
        EXPECT_TRUE(thread.waitForEnd(platform::kInfinite)) << priority;
        EXPECT_EQ(thread.exitCode(), 7u) << priority;
    }
}

TEST(PlatformThread, DestructorWaitsForARunningThread)
{
    ManualResetEvent release;
    std::atomic<bool> finished{false};
    std::thread releaser;
    {
        PlatformThread thread;
        ASSERT_TRUE(thread.start([&] {
            release.wait(platform::kInfinite);
            finished = true;
            return 0u;
        }));
        // The event is set from another thread, so the scope's end reaches the destructor while
        // the body may still be blocked; finished being true afterwards shows the destructor
        // waited for it.
        releaser = std::thread([&] { release.set(); });
    }
    EXPECT_TRUE(finished.load());
    releaser.join();
}

TEST(PlatformThread, AnExceptionLeavingTheBodyIsReportedAndEndsTheThread)
{
    std::vector<std::string> reports;
    // The hook replaces the current reporter until the thread has ended, then the previous one is
    // put back.
    const auto previous = platform::setAssertionHook(
        [&reports](const std::string& text) { reports.push_back(text); });
    ::testing::internal::CaptureStderr();
    PlatformThread thread;
    ASSERT_TRUE(thread.start([]() -> std::uint32_t { throw std::logic_error("bad state"); }));
    EXPECT_TRUE(thread.waitForEnd(platform::kInfinite));
    const std::string err = ::testing::internal::GetCapturedStderr();
    platform::setAssertionHook(previous);

    EXPECT_EQ(thread.exitCode(), PlatformThread::kExceptionExitCode);
    const std::string expected =
        "Exception in worker thread " + std::to_string(thread.id()) + ": bad state";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], expected);
    // The same text goes to the hook and to stderr, with a trailing newline only on stderr.
    EXPECT_EQ(err, expected + "\n");
}
