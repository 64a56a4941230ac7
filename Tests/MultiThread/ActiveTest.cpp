#include "MultiThread/Active.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Assert.h"
#include "Platform/UiEventQueue.h"

using platform::ManualResetEvent;

namespace {

// Loops until asked to stop, the way the drivers do.
class Looper : public Active {
public:
    ~Looper() override { stop(10000); }
    std::atomic<int> runs{0};
    std::atomic<bool> flagSeen{true};
    std::atomic<bool> inLoop{false};

protected:
    std::int32_t run(bool flag) override
    {
        flagSeen = flag;
        ++runs;
        inLoop = true;
        while (!stopRequested(5)) {
        }
        return 3;
    }
};

// Returns at once.
class OneShot : public Active {
public:
    ~OneShot() override { stop(10000); }
    std::atomic<int> runs{0};

protected:
    std::int32_t run(bool) override
    {
        ++runs;
        return 0;
    }
};

void waitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}

// Counts assertion reports for the life of the guard.
class AssertionCounter {
public:
    explicit AssertionCounter(std::function<void()> onReport = {})
    {
        m_previous = platform::setAssertionHook([this, onReport](const std::string& text) {
            texts.push_back(text);
            if (onReport)
                onReport();
        });
    }
    ~AssertionCounter() { platform::setAssertionHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::AssertionHook m_previous;
};

}  // namespace

TEST(Active, StartRunsTheBodyOnceInANewThread)
{
    Looper looper;
    EXPECT_TRUE(looper.isStopped(0));
    EXPECT_FALSE(looper.isActive());
    EXPECT_EQ(looper.getThreadId(), 0u);
    EXPECT_NE(looper.getStopEvent(), nullptr);

    ASSERT_TRUE(looper.start(2));
    waitUntil(looper.inLoop);
    EXPECT_FALSE(looper.flagSeen.load());  // the thread procedure passes false
    EXPECT_TRUE(looper.isActive());
    EXPECT_TRUE(looper.isRunning(0));
    EXPECT_FALSE(looper.isStopped(0));
    const std::uint32_t id = looper.getThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, platform::currentThreadId());

    // No second thread while the first runs.
    EXPECT_FALSE(looper.start(0));
    EXPECT_EQ(looper.getThreadId(), id);
    EXPECT_EQ(looper.runs.load(), 1);

    EXPECT_TRUE(looper.stop(10000));
    EXPECT_EQ(looper.getThreadId(), 0u);
    EXPECT_TRUE(looper.isStopped(0));
    EXPECT_FALSE(looper.isActive());
    EXPECT_EQ(looper.runs.load(), 1);

    // A stopped object starts a fresh thread.
    looper.inLoop = false;
    ASSERT_TRUE(looper.start(15));
    waitUntil(looper.inLoop);
    EXPECT_EQ(looper.runs.load(), 2);
    EXPECT_TRUE(looper.stop(10000));
}

TEST(Active, StopOfANeverStartedObjectSetsNoEvent)
{
    OneShot idle;
    EXPECT_FALSE(idle.stop(10000));
    EXPECT_FALSE(idle.getStopEvent()->isSet());
    EXPECT_FALSE(idle.stopRequested(0));
}

TEST(Active, StopAfterTheBodyReturnedSetsNoEventAndStartGoesAgain)
{
    OneShot once;
    ASSERT_TRUE(once.start(0) ||
                once.runs.load() == 1);  // may already have ended when start checks
    while (!once.isStopped(0))
        std::this_thread::yield();
    EXPECT_FALSE(once.isActive());
    EXPECT_NE(once.getThreadId(), 0u);  // the ended thread's handle is still held
    EXPECT_FALSE(once.stop(10000));
    EXPECT_FALSE(once.getStopEvent()->isSet());

    once.start(0);
    while (once.runs.load() < 2)
        std::this_thread::yield();
    EXPECT_TRUE(once.isStopped(platform::kInfinite));
}

TEST(Active, StopEventIsAutoReset)
{
    OneShot active;
    EXPECT_TRUE(active.requestStop());
    EXPECT_TRUE(active.stopRequested(0));
    EXPECT_FALSE(active.stopRequested(0));

    active.requestStop();
    EXPECT_FALSE(active.noStopRequested(0));
    EXPECT_TRUE(active.noStopRequested(0));

    // Set through the event itself, as a class stopping its thread from another object does.
    active.getStopEvent()->set();
    EXPECT_TRUE(active.stopRequested(0));
    EXPECT_FALSE(active.stopRequested(0));
}

TEST(Active, StartDoesNotResetTheStopEvent)
{
    Looper looper;
    looper.requestStop();
    ASSERT_TRUE(looper.start(0) || looper.runs.load() == 1);
    // The loop sees the earlier request on its first pass and ends.
    EXPECT_TRUE(looper.isStopped(platform::kInfinite));
    EXPECT_EQ(looper.runs.load(), 1);
}

TEST(Active, DestroyingARunningObjectStopsItsThread)
{
    // No derived destructor here: the base destructor does the stopping.
    struct Bare : Active {
        std::atomic<bool>* ended = nullptr;
        std::atomic<bool> inLoop{false};
        std::int32_t run(bool) override
        {
            std::atomic<bool>* flag = ended;
            inLoop = true;
            while (!stopRequested(5)) {
            }
            *flag = true;
            return 0;
        }
    };
    std::atomic<bool> ended{false};
    {
        AssertionCounter asserts;
        auto bare = std::make_unique<Bare>();
        bare->ended = &ended;
        ASSERT_TRUE(bare->start(0));
        waitUntil(bare->inLoop);
        bare.reset();
        EXPECT_TRUE(asserts.texts.empty());
    }
    EXPECT_TRUE(ended.load());
}

TEST(Active, AThreadThatOverrunsItsStopIsReportedAndWaitedForNeverKilled)
{
    struct Stubborn : Active {
        ManualResetEvent release;
        std::atomic<bool> finished{false};
        ~Stubborn() override { stop(10000); }
        std::int32_t run(bool) override
        {
            release.wait(platform::kInfinite);  // ignores the stop event
            finished = true;
            return 0;
        }
    } stubborn;

    AssertionCounter asserts([&] { stubborn.release.set(); });
    ASSERT_TRUE(stubborn.start(0));
    EXPECT_TRUE(stubborn.stop(20));
    ASSERT_EQ(asserts.texts.size(), 1u);
    EXPECT_NE(asserts.texts[0].find("Active.cpp"), std::string::npos);
    EXPECT_TRUE(stubborn.finished.load());  // it ran to its end
    EXPECT_TRUE(stubborn.isStopped(0));
    EXPECT_EQ(stubborn.getThreadId(), 0u);
}

TEST(Active, StopServesTheWindowWhileItWaits)
{
    // The worker sends to the window and only then looks at the stop event; stop must drain the
    // application's queue or both threads would wait for ever.
    platform::UiEventQueue queue;
    queue.setGuiThread();
    queue.setHandler(
        [](const platform::UiMessage& m) { return static_cast<std::intptr_t>(m.wParam + 1); });
    // Removed again even when an assertion below ends the test early.
    struct ApplicationQueue {
        explicit ApplicationQueue(platform::UiEventQueue* q) { platform::setApplicationQueue(q); }
        ~ApplicationQueue() { platform::setApplicationQueue(nullptr); }
    } installed(&queue);

    struct Sender : Active {
        std::atomic<std::intptr_t> reply{0};
        std::atomic<bool> sending{false};
        ~Sender() override { stop(10000); }
        std::int32_t run(bool) override
        {
            sending = true;
            reply = platform::sendUiMessage(0x8017, 41);
            while (!stopRequested(5)) {
            }
            return 0;
        }
    } sender;

    ASSERT_TRUE(sender.start(0));
    waitUntil(sender.sending);
    EXPECT_TRUE(sender.stop(10000));
    EXPECT_EQ(sender.reply.load(), 42);
}

TEST(Active, TheBodySeesItsOwnThreadIdentifier)
{
    struct SelfAware : Active {
        std::atomic<std::uint32_t> seenId{1};
        std::atomic<std::uint32_t> realId{2};
        std::atomic<bool> seenRunning{false};
        ~SelfAware() override { stop(10000); }
        std::int32_t run(bool) override
        {
            seenId = getThreadId();
            realId = platform::currentThreadId();
            seenRunning = isActive();
            return 0;
        }
    } active;
    active.start(0);
    ASSERT_TRUE(active.isStopped(platform::kInfinite));
    EXPECT_EQ(active.seenId.load(), active.realId.load());
    EXPECT_TRUE(active.seenRunning.load());
}

TEST(Active, ThreadProcOfNoObjectReturnsZero)
{
    EXPECT_EQ(Active::threadProc(nullptr), 0u);
}

TEST(Active, AThrowingBodyIsReportedAndItsThreadEndsCleanly)
{
    // One body throws at once, the other after it has seen the stop request: either way the
    // exception is reported, the thread ends, stop returns normally and the object starts again.
    struct Thrower : Active {
        bool afterStop = false;
        int value = 0;
        std::atomic<int> runs{0};
        std::atomic<bool> inLoop{false};
        ~Thrower() override { stop(10000); }
        std::int32_t run(bool) override
        {
            ++runs;
            if (afterStop) {
                inLoop = true;
                while (!stopRequested(5)) {
                }
            }
            if (value != 0)
                throw value;
            throw std::runtime_error("link adapter gone");
        }
    };
    struct Case {
        bool afterStop;
        int value;
        const char* report;
    };
    const Case cases[] = {
        {false, 0, ": link adapter gone"},
        {true, 0, ": link adapter gone"},
        {false, 7, ": unknown exception"},
    };
    for (const Case& c : cases) {
        Thrower thrower;
        thrower.afterStop = c.afterStop;
        thrower.value = c.value;
        AssertionCounter reports;
        ::testing::internal::CaptureStderr();
        // A body that throws at once may have ended before start looks, so start's answer is
        // not checked here.
        thrower.start(0);
        if (c.afterStop) {
            waitUntil(thrower.inLoop);
            EXPECT_TRUE(thrower.stop(10000)) << c.report;
        } else {
            ASSERT_TRUE(thrower.isStopped(platform::kInfinite));
            EXPECT_FALSE(thrower.stop(10000)) << "it had already ended";
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(thrower.isStopped(0));
        ASSERT_EQ(reports.texts.size(), 1u) << c.report;
        EXPECT_EQ(reports.texts[0].rfind("Exception in worker thread ", 0), 0u) << reports.texts[0];
        EXPECT_NE(reports.texts[0].find(c.report), std::string::npos) << reports.texts[0];
        EXPECT_NE(err.find(reports.texts[0]), std::string::npos) << "also on standard error";

        thrower.afterStop = false;
        ::testing::internal::CaptureStderr();
        thrower.start(0);
        ASSERT_TRUE(thrower.isStopped(platform::kInfinite));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(thrower.runs.load(), 2) << "an ended thread does not block the next start";
    }
}
