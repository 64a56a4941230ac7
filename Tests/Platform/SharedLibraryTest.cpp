/*
 * Checks that the loader refuses bare names, paths climbing out of the program's folder and absent
 * files, staying unloaded.
 */
#include "Platform/SharedLibrary.h"

#include <gtest/gtest.h>

TEST(SharedLibrary, RefusesBareNamesAndRelativePaths)
{
    platform::SharedLibrary lib;
    EXPECT_FALSE(lib.load("libc.so.6"));
    EXPECT_FALSE(lib.loadBesideExecutable("../libc.so.6"));
    EXPECT_FALSE(lib.loadBesideExecutable("no-such-library.so"));
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_EQ(lib.symbol("strlen"), nullptr);
}
