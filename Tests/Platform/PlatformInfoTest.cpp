/*
 * Tests the Linux platform query, the parser that reads effective capabilities from process status
 * text, and the fake that answers whatever it was built with. The status cases check that only the
 * CapEff line counts, that the wanted bit must be set there, and that unreadable or overlong hex
 * reads as no capability.
 */
#include "Platform/PlatformInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(PlatformInfoTest, LinuxIsSupportedAndRootIsAdministrator)
{
    platform::LinuxPlatformInfo info;
    EXPECT_TRUE(info.isSupported());
    // Only root's answer is fixed here; for any other user the test asserts nothing about
    // administrator status.
    if (::geteuid() == 0) {
        EXPECT_TRUE(info.isAdministrator());
    }
}

TEST(PlatformInfoTest, NetworkAdministrationCapabilityFromStatusText)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"Name:\tvesk\nCapEff:\t0000000000001000\n", true},  // bit 12 alone
        {"CapEff:\t000001ffffffffff\n", true},               // full set
        {"CapEff:\t0000000000000000\n", false},
        {"CapEff:\t0000000000000800\n", false},              // bit 11 only
        {"CapInh:\t0000000000001000\nCapEff:\t0\n", false},  // another line has it
        {"Name:\tvesk\n", false},                            // no line
        {"CapEff:\tzz\n", false},
        {"CapEff:\t11111111111111111000\n", false},  // too long
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::hasEffectiveCapability(c.text, platform::kCapNetAdmin), c.expected)
            << c.text;
}

TEST(PlatformInfoTest, FakeAnswersAsTold)
{
    platform::FakePlatformInfo info(false, true);
    EXPECT_FALSE(info.isSupported());
    EXPECT_TRUE(info.isAdministrator());
}

}  // namespace
