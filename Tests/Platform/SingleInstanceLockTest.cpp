#include "Platform/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/UserFolders.h"
#include "Support/TemporaryFolder.h"

namespace {

using platform::SingleInstanceLock;

TEST(SingleInstanceLockTest, SecondHolderFailsUntilTheFirstReleases)
{
    testsupport::TemporaryFolder folder("vesk-lock");
    const auto file = folder.path() / "VeskUniqueMutex.lock";
    SingleInstanceLock first(file);
    SingleInstanceLock second(file);
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.acquire());  // holding it already
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLockTest, EndOfTheHolderFreesTheLock)
{
    testsupport::TemporaryFolder folder("vesk-lock");
    const auto file = folder.path() / "a.lock";
    {
        SingleInstanceLock first(file);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstanceLock second(file);
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLockTest, UnopenableFileFails)
{
    SingleInstanceLock lock("/nonexistent-folder-vesk/x.lock");
    EXPECT_FALSE(lock.acquire());
}

TEST(SingleInstanceLockTest, LinkPlantedAtTheLockFileIsNotFollowed)
{
    testsupport::TemporaryFolder folder("vesk-lock");
    const std::string target = folder.write("target", "keep");
    const auto link = folder.path() / "planted.lock";
    std::filesystem::create_symlink(target, link);
    SingleInstanceLock lock(link);
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(folder.read("target"), "keep");
}

TEST(SingleInstanceLockTest, LockFileIsNamedFromTheProgramFolder)
{
    testsupport::TemporaryFolder runtime("vesk-runtime");
    const auto a =
        platform::perUserFile(runtime.path(), "/opt/vesk/a", "VeskUniqueMutex", ".lock", 7);
    const auto a2 =
        platform::perUserFile(runtime.path(), "/opt/vesk/a/", "VeskUniqueMutex", ".lock", 7);
    const auto b =
        platform::perUserFile(runtime.path(), "/opt/vesk/b", "VeskUniqueMutex", ".lock", 7);
    EXPECT_EQ(a, a2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), runtime.path());
    EXPECT_EQ(a.filename().string().rfind("VeskUniqueMutex-", 0), 0u);
    EXPECT_EQ(a.extension(), ".lock");

    // Without a runtime folder: the shared temporary folder, the user id in the name.
    const auto shared = platform::perUserFile({}, "/opt/vesk/a", "VeskUniqueMutex", ".lock", 1234);
    EXPECT_EQ(shared.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_NE(shared.filename().string().find("-1234.lock"), std::string::npos);
}

TEST(SingleInstanceLockTest, RuntimeAndConfigFoldersFromTheEnvironment)
{
    testsupport::TemporaryFolder runtime("vesk-runtime");
    EXPECT_EQ(platform::runtimeFolderFrom(runtime.path().c_str()), runtime.path());
    EXPECT_TRUE(platform::runtimeFolderFrom(nullptr).empty());
    EXPECT_TRUE(platform::runtimeFolderFrom("relative/dir").empty());
    EXPECT_TRUE(platform::runtimeFolderFrom("/nonexistent-vesk-runtime").empty());

    EXPECT_EQ(platform::configFolderFrom("/cfg", "/home/u"), std::filesystem::path("/cfg"));
    EXPECT_EQ(platform::configFolderFrom("rel", "/home/u"),
              std::filesystem::path("/home/u/.config"));
    EXPECT_EQ(platform::configFolderFrom(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.config"));
    EXPECT_TRUE(platform::configFolderFrom(nullptr, nullptr).empty());
}

}  // namespace
