/*
 * Checks that debugTrace texts reach whichever sink setDebugTraceSink installed last, and that the
 * sink it returns can be put back, so sinks nest like a stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/DebugTrace.h"

TEST(DebugTraceTest, TextsReachTheInstalledSinkAndThePreviousOneComesBack)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    const auto original =
        platform::setDebugTraceSink([&](const std::string& text) { first.push_back(text); });
    platform::debugTrace("TCP: TCP connection closed by server");
    const auto previous =
        platform::setDebugTraceSink([&](const std::string& text) { second.push_back(text); });
    platform::debugTrace(" insufficient Byte Received ");
    platform::setDebugTraceSink(previous);
    platform::debugTrace("again");
    // Putting back the sink found at start keeps later tests' traces out of these vectors; the
    // last text reaches neither of them.
    platform::setDebugTraceSink(original);
    platform::debugTrace("nobody listens");

    EXPECT_EQ(first, (std::vector<std::string>{"TCP: TCP connection closed by server", "again"}));
    EXPECT_EQ(second, std::vector<std::string>{" insufficient Byte Received "});
}
