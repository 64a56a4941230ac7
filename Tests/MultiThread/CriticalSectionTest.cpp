#include "MultiThread/CriticalSection.h"
#include "MultiThread/Lock.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/WaitFor.h"

// The threads run detached and share the section, so that a section which blocks makes the test
// fail instead of hanging it (a stuck thread outlives the test harmlessly).
TEST(CriticalSection, NestedLocksOnOneThreadDoNotBlock)
{
    const auto section = std::make_shared<CriticalSection>();
    const auto nested = std::make_shared<std::atomic<bool>>(false);
    std::thread([section, nested] {
        Lock outer(*section);
        {
            Lock inner(*section);
        }
        nested->store(true);
    }).detach();
    ASSERT_TRUE(testsupport::waitFor([&] { return nested->load(); }))
        << "a second enter on the holding thread blocked";

    // Every enter was matched: another thread can take it now.
    const auto taken = std::make_shared<std::atomic<bool>>(false);
    std::thread([section, taken] {
        Lock lock(*section);
        taken->store(true);
    }).detach();
    EXPECT_TRUE(testsupport::waitFor([&] { return taken->load(); }))
        << "the section stayed held after every enter was left";
}

TEST(CriticalSection, LockSerialisesThreads)
{
    CriticalSection section;
    long counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                Lock lock(section);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}
