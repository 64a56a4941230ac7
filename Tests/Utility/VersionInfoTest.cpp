/*
 * Reads the version texts of executables. A file without them, a missing path or an empty name
 * gives "Unknown" for every text, while the test program's own executable carries them. The build
 * number is the same in every case, so it does not come from the file read.
 */
#include "Utility/VersionInfo.h"

#include <gtest/gtest.h>

#include "Platform/ExecutablePath.h"

namespace {

TEST(VersionInfoTest, OtherFileIsUnknownThroughout)
{
    // The three names cover a file with no version texts, an empty name and a path that does not
    // exist.
    for (const char* name : {"/bin/sh", "", "/no/such/file"}) {
        VersionInfo info(name);
        EXPECT_EQ(info.getComments(), "Unknown") << name;
        EXPECT_EQ(info.getCompanyName(), "Unknown");
        EXPECT_EQ(info.getFileDescription(), "Unknown");
        EXPECT_EQ(info.getFileVersion(), "Unknown");
        EXPECT_EQ(info.getInternalName(), "Unknown");
        EXPECT_EQ(info.getLegalCopyright(), "Unknown");
        EXPECT_EQ(info.getLegalTrademarks(), "Unknown");
        EXPECT_EQ(info.getOriginalFilename(), "Unknown");
        EXPECT_EQ(info.getProductName(), "Unknown");
        EXPECT_EQ(info.getProductVersion(), "Unknown");
        EXPECT_EQ(info.getBuildNumber(), "3713");
    }
}

TEST(VersionInfoTest, OwnExecutableHasTheProgramTexts)
{
    // executablePath locates the running test binary, whose version texts are expected to be
    // filled in.
    VersionInfo info(platform::executablePath().string());
    EXPECT_EQ(info.getProductName(), "Vesk");
    EXPECT_NE(info.getFileDescription(), "Unknown");
    EXPECT_NE(info.getProductVersion(), "Unknown");
    EXPECT_NE(info.getLegalCopyright(), "Unknown");
    EXPECT_EQ(info.getBuildNumber(), "3713");
}

}  // namespace
