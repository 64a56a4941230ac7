/*
 * Checks Bytestring's bounds: content stops at 8199 bytes, excess bytes are dropped, and a zero
 * always follows the content. It also checks that at() past the content asserts and still returns
 * a pointer inside the buffer.
 */
#include "ETerminal/Bytestring.h"
#include "Platform/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Bytestring, HoldsAtMost8199BytesAlwaysFollowedByAZero)
{
    Bytestring buffer;
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.data()[0], 0);

    const std::vector<std::uint8_t> bytes(8190, 0xEE);
    buffer.appendBytes(bytes.data(), bytes.size());
    const std::vector<std::uint8_t> more(20, 0x11);
    // 8190 plus 20 bytes exceed the limit, so only the first 9 of the second block fit, at indices
    // 8190 to 8198.
    buffer.appendBytes(more.data(), more.size());
    EXPECT_EQ(buffer.length(), 8199u);
    EXPECT_EQ(*buffer.at(8189), 0xEE);
    EXPECT_EQ(*buffer.at(8190), 0x11);
    EXPECT_EQ(*buffer.at(8198), 0x11);
    EXPECT_EQ(buffer.data()[8199], 0);

    buffer.append(0x22);
    EXPECT_EQ(buffer.length(), 8199u);
    EXPECT_EQ(buffer.data()[8199], 0);

    buffer.assign(0x7F);
    EXPECT_EQ(buffer.length(), 1u);
    EXPECT_EQ(buffer.data()[0], 0x7F);
    EXPECT_EQ(buffer.data()[1], 0);
    buffer.append(0x01);
    EXPECT_EQ(buffer.data()[2], 0);
    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.data()[0], 0);
}

TEST(Bytestring, AtPastTheContentIsAssertedAndStaysInside)
{
    std::string seen;
    auto previous = platform::setAssertionHook([&](const std::string& text) { seen = text; });
    Bytestring buffer;
    buffer.assign(0x42);
    // Index 1 equals the length; it reads the terminator and is not asserted.
    EXPECT_EQ(*buffer.at(1), 0);
    EXPECT_TRUE(seen.empty());
    // With one byte held, the out-of-range index lands on data() + 1, the terminator.
    EXPECT_EQ(buffer.at(5000), buffer.data() + 1);
    // The hook is restored before the check, so a failing EXPECT cannot leave it installed.
    platform::setAssertionHook(previous);
    EXPECT_NE(seen.find("Bytestring.cpp"), std::string::npos);
}

}  // namespace
