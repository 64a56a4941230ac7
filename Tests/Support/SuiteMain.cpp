// The main of every suite: GoogleTest's, with the threads checked. Each test ends with the
// threads it started ended, and the program ends with none but those it began with, so that no
// thread outlives what it reads (a fake time source among them) and the leak check at exit,
// which stops every thread, never meets one alive or ending.

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/PlatformThread.h"
#include "Support/SuiteEnd.h"

namespace {

std::mutex g_endWorkMutex;
std::vector<std::function<void()>> g_endWork;
// The threads the running test began with.
std::mutex g_testThreadsMutex;
std::vector<std::uint32_t> g_testThreads;

void runEndWork()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(g_endWorkMutex);
        work = g_endWork;
    }
    for (const auto& step : work)
        step();
}

// Long enough for a thread that has been told to end, even on a loaded machine.
constexpr std::uint32_t kEndingThreadWaitMs = 5000;

std::string describe(const std::vector<platform::ProcessThread>& threads)
{
    std::string text;
    for (const platform::ProcessThread& thread : threads)
        text += (text.empty() ? "" : ", ") + std::to_string(thread.id) + " \"" + thread.name + "\"";
    return text;
}

std::vector<std::uint32_t> testThreads()
{
    std::lock_guard<std::mutex> lock(g_testThreadsMutex);
    return g_testThreads;
}

class ThreadsEndWithTheirTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(g_testThreadsMutex);
        g_testThreads = platform::threadIdsOfThisProcess();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        runEndWork();
        const auto left = platform::threadsBeyond(testThreads(), kEndingThreadWaitMs);
        EXPECT_TRUE(left.empty()) << "Threads started by the test still run after it: "
                                  << describe(left);
    }
};

}  // namespace

namespace testsupport {

void atEachTestEnd(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(g_endWorkMutex);
    g_endWork.push_back(std::move(work));
}

}  // namespace testsupport

int main(int argc, char** argv)
{
    // ThreadSanitizer starts a thread of its own, for good, with the program's first thread: a
    // first thread here has it start before any test, among the threads the program begins with.
    std::thread([] {}).join();
    const std::vector<std::uint32_t> atStart = platform::threadIdsOfThisProcess();
    testing::InitGoogleTest(&argc, argv);
    // A fake time source outlives every thread its test starts, whenever the test starts it.
    platform::FakeLifetimeHooks hooks;
    hooks.lastingThreads = testThreads;
    hooks.settle = runEndWork;
    hooks.fault = [](const std::string& text) { ADD_FAILURE() << text; };
    platform::setFakeLifetimeHooks(std::move(hooks));
    testing::UnitTest::GetInstance()->listeners().Append(new ThreadsEndWithTheirTest);
    int result = RUN_ALL_TESTS();
    runEndWork();
    const auto left = platform::threadsBeyond(atStart, kEndingThreadWaitMs);
    if (!left.empty()) {
        std::fprintf(stderr, "Threads still run as the program ends: %s\n",
                     describe(left).c_str());
        result = 1;
    }
    return result;
}
