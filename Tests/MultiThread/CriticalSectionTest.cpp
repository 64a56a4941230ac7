#include "MultiThread/CriticalSection.h"
#include "MultiThread/Lock.h"
#include "MultiThread/VeskException.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(CriticalSection, NestedLocksOnOneThreadDoNotBlock)
{
    CriticalSection section;
    int depth = 0;
    {
        Lock outer(section);
        ++depth;
        {
            Lock inner(section);
            ++depth;
        }
    }
    EXPECT_EQ(depth, 2);
    // Every enter was matched: another thread can take it now.
    std::thread other([&] {
        Lock lock(section);
        ++depth;
    });
    other.join();
    EXPECT_EQ(depth, 3);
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

TEST(VeskException, FatalExceptionIsCaughtAsTheBase)
{
    try {
        throw FatalException();
    } catch (const VeskException& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
    EXPECT_STREQ(VeskException("Unable to write to x.INI").what(), "Unable to write to x.INI");
    EXPECT_THROW(throw FatalException(), std::exception);
}
