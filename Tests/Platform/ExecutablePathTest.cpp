/*
 * Checks that overrideExecutableFolder replaces the folder executableFolder reports, and that an
 * empty path restores the parent of the real executable path.
 */
#include "Platform/ExecutablePath.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ExecutablePath, FolderCanBeOverriddenForTests)
{
    EXPECT_TRUE(platform::executablePath().is_absolute());
    platform::overrideExecutableFolder("/tmp/vesk-test");
    EXPECT_EQ(platform::executableFolder(), std::filesystem::path("/tmp/vesk-test"));
    platform::overrideExecutableFolder({});
    EXPECT_EQ(platform::executableFolder(), platform::executablePath().parent_path());
}
