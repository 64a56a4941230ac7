/*
 * Checks that a failed VESK_ASSERT hands the installed hook a message naming the expression, file
 * and line, and that execution carries on past it.
 */
#include "Platform/Assert.h"

#include <gtest/gtest.h>

#include <string>

TEST(Assert, ReportsFileAndLineAndCarriesOn)
{
    std::string seen;
    auto previous = platform::setAssertionHook([&](const std::string& text) { seen = text; });
    VESK_ASSERT(1 + 1 == 3);
    platform::setAssertionHook(previous);
    EXPECT_NE(seen.find("Assertion failed: 1 + 1 == 3, file "), std::string::npos);
    EXPECT_NE(seen.find("AssertTest.cpp, line "), std::string::npos);
}
