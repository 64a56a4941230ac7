/*
 * Checks EventManager: signal marks an index, and wait hands back the lowest marked index and
 * clears it. A wait with nothing marked returns false without counting as a failed wait.
 */
#include "ETerminal/EventManager.h"
#include "Platform/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(EventManager, GivesTheLowestSignalledIndexOnceEach)
{
    EventManager events(8);
    std::size_t index = 99;
    EXPECT_FALSE(events.wait(0, index));
    EXPECT_FALSE(events.waitFailed());

    events.signal(5);
    events.signal(2);
    // Signalling 5 twice before any wait still yields it only once.
    events.signal(5);
    ASSERT_TRUE(events.wait(0, index));
    EXPECT_EQ(index, 2u);
    ASSERT_TRUE(events.wait(0, index));
    EXPECT_EQ(index, 5u);
    EXPECT_FALSE(events.wait(0, index));
    EXPECT_FALSE(events.waitFailed());
}

TEST(EventManager, ASignalOutsideTheSetIsAssertedAndSetsNothing)
{
    std::string seen;
    auto previous = platform::setAssertionHook([&](const std::string& text) { seen = text; });
    EventManager events(3);
    // Index 3 is outside a set of 3, so the call asserts and marks nothing, and the following wait
    // finds nothing.
    events.signal(3);
    platform::setAssertionHook(previous);
    EXPECT_NE(seen.find("index < m_count"), std::string::npos);
    std::size_t index = 0;
    EXPECT_FALSE(events.wait(0, index));
}

TEST(EventManager, AWaitEndsWhenAnotherThreadSignals)
{
    EventManager events(3);
    std::thread signaller([&] { events.signal(1); });
    std::size_t index = 0;
    // The wait ends when the other thread signals index 1, within the 10000 timeout.
    const bool fired = events.wait(10000, index);
    signaller.join();
    EXPECT_TRUE(fired);
    EXPECT_EQ(index, 1u);
}

}  // namespace
