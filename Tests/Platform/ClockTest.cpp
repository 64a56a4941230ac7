#include "Platform/Clock.h"
#include "Platform/Assert.h"
#include "Platform/ExecutablePath.h"
#include "Platform/SharedLibrary.h"

#include <gtest/gtest.h>

TEST(Clock, FakeSourcesReplaceTheRealOnes)
{
    {
        platform::ScopedFakeTicks ticks(0xFFFFFFF0u);
        EXPECT_EQ(platform::tickCount(), 0xFFFFFFF0u);
        ticks.fake.advance(0x20);
        EXPECT_EQ(platform::tickCount(), 0x10u);  // wraps like the tick count
        ticks.fake.setAdvanceOnSleep(true);
        platform::sleepMs(5000);
        EXPECT_EQ(platform::tickCount(), 0x10u + 5000u);
    }
    platform::LocalTime t;
    t.year = 2009;
    t.month = 2;
    t.day = 3;
    t.hour = 9;
    platform::ScopedFakeClock clock(t);
    EXPECT_EQ(platform::localTime().year, 2009);
    EXPECT_EQ(platform::localTime().hour, 9);
}

TEST(Assert, ReportsFileAndLineAndCarriesOn)
{
    std::string seen;
    auto previous = platform::setAssertionHook([&](const std::string& text) { seen = text; });
    VESK_ASSERT(1 + 1 == 3);
    platform::setAssertionHook(previous);
    EXPECT_NE(seen.find("Assertion failed: 1 + 1 == 3, file "), std::string::npos);
    EXPECT_NE(seen.find("ClockTest.cpp, line "), std::string::npos);
}

TEST(SharedLibrary, RefusesBareNamesAndRelativePaths)
{
    platform::SharedLibrary lib;
    EXPECT_FALSE(lib.load("libc.so.6"));
    EXPECT_FALSE(lib.loadBesideExecutable("../libc.so.6"));
    EXPECT_FALSE(lib.loadBesideExecutable("no-such-library.so"));
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_EQ(lib.symbol("strlen"), nullptr);
}

TEST(ExecutablePath, FolderCanBeOverriddenForTests)
{
    EXPECT_TRUE(platform::executablePath().is_absolute());
    platform::overrideExecutableFolder("/tmp/vesk-test");
    EXPECT_EQ(platform::executableFolder(), std::filesystem::path("/tmp/vesk-test"));
    platform::overrideExecutableFolder({});
    EXPECT_EQ(platform::executableFolder(), platform::executablePath().parent_path());
}
