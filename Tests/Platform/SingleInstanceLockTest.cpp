/*
 * Tests the per-user lock that keeps a second copy of the program from starting, and the code that
 * picks the folders it lives in. tryAcquire reports HeldElsewhere with no problem text when
 * another holder has the lock, and Refused with a readable problem when the file cannot be opened
 * or is not a plain file private to the user. The runtime folder is the session folder or else a
 * private one in the cache folder, and either is refused, untouched, if another user owns it or
 * others can open it. Several cases chown to another uid and so need root.
 */
#include "Platform/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/UserFolders.h"
#include "Support/TemporaryFolder.h"

namespace {

using platform::SingleInstanceLock;

TEST(SingleInstanceLockTest, SecondHolderFailsUntilTheFirstReleases)
{
    testsupport::TemporaryFolder folder("vesk-lock");
    const auto file = folder.path() / "VeskUniqueMutex.lock";
    // Two objects over one file act as two copies of the program.
    SingleInstanceLock first(file);
    SingleInstanceLock second(file);
    ASSERT_TRUE(first.acquire());
    // Acquiring again while already holding the lock still succeeds.
    EXPECT_TRUE(first.acquire());  // holding it already
    // Another copy of the user's own: the silent end of a second start, nothing to report.
    EXPECT_EQ(second.tryAcquire(), SingleInstanceLock::Outcome::HeldElsewhere);
    EXPECT_TRUE(second.problem().empty());
    EXPECT_FALSE(second.isHeld());
    // Once released, the lock can be taken by the other object at once.
    first.release();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLockTest, EndOfTheHolderFreesTheLock)
{
    testsupport::TemporaryFolder folder("vesk-lock");
    const auto file = folder.path() / "a.lock";
    {
        // Leaving the scope destroys the holder, which must let the lock go without an explicit
        // release.
        SingleInstanceLock first(file);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstanceLock second(file);
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLockTest, UnopenableFileIsRefusedWithItsCause)
{
    // The parent folder is absent, so opening fails and the problem gives the path and the
    // system's error text.
    SingleInstanceLock lock("/nonexistent-folder-vesk/x.lock");
    EXPECT_EQ(lock.tryAcquire(), SingleInstanceLock::Outcome::Refused);
    EXPECT_EQ(lock.problem(), "the lock file /nonexistent-folder-vesk/x.lock could not be "
                              "opened: No such file or directory");
}

// Another user (uid 4242 here; the tests run as root, who can give files away) who made the lock
// file, or a file others can open, could hold the lock and keep the program from starting.
constexpr uid_t kOtherUser = 4242;

// Creates or overwrites the file with exactly the given bytes.
void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

TEST(SingleInstanceLockTest, LockFileNotTheUsersOwnIsRefusedAndLeftAsItIs)
{
    testsupport::TemporaryFolder runtime("vesk-lock");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* problem;
    };
    // Each case plants one kind of unsuitable file at the lock's path; the expected problem is the
    // text after the path.
    const Case cases[] = {
        {"another owner",
         [](const std::filesystem::path& file) {
             writeText(file, "theirs");
             ::chmod(file.c_str(), 0600);
             // Mode 0600 keeps this case about ownership alone; chown to another uid needs root,
             // so the assertion stops a run without it.
             ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
         },
         " is owned by another user (uid 4242)"},
        {"open to others",
         [](const std::filesystem::path& file) {
             writeText(file, "theirs");
             ::chmod(file.c_str(), 0644);
         },
         " is open to other users (permissions 0644)"},
        {"a pipe",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         " is not a plain file"},
        {"a link",
         [&](const std::filesystem::path& file) {
             std::filesystem::create_symlink(runtime.write("target", "theirs"), file);
         },
         " is a link, not a plain file"},
    };
    // Each case gets its own file name so none meets the previous case's file.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = runtime.path() / ("VeskUniqueMutex-" + std::to_string(++n) + ".lock");
        c.plant(file);
        struct stat before {};
        // lstat rather than stat, so a link's own owner and mode are compared, not its target's.
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);

        SingleInstanceLock lock(file);
        EXPECT_EQ(lock.tryAcquire(), SingleInstanceLock::Outcome::Refused);
        EXPECT_EQ(lock.problem(), "the lock file " + file.string() + c.problem);
        EXPECT_FALSE(lock.isHeld());
        // acquire gives the same refusal, as false.
        EXPECT_FALSE(lock.acquire());
        // Nothing taken over: owner, permissions and content as they were.
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    // The link's target still holds its text, so nothing was written through the link.
    EXPECT_EQ(runtime.read("target"), "theirs");
}

TEST(SingleInstanceLockTest, LockFileIsNamedFromTheProgramFolder)
{
    testsupport::TemporaryFolder runtime("vesk-runtime");
    // The name is derived from the program folder, so copies in different folders get different
    // locks, and a trailing separator does not change it.
    const auto a = SingleInstanceLock::lockFileFor(runtime.path(), "/opt/vesk/a");
    const auto a2 = SingleInstanceLock::lockFileFor(runtime.path(), "/opt/vesk/a/");
    const auto b = SingleInstanceLock::lockFileFor(runtime.path(), "/opt/vesk/b");
    EXPECT_EQ(a, a2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), runtime.path());
    EXPECT_EQ(a.filename().string().rfind("VeskUniqueMutex-", 0), 0u);
    EXPECT_EQ(a.extension(), ".lock");
}

// ---- The runtime folder ----

class RuntimeFolderTest : public ::testing::Test {
protected:
    platform::RuntimeFolder withoutSession() const
    {
        // With no session folder, the private folder under the given cache folder is used.
        return platform::runtimeFolderFrom(nullptr, cache.path().c_str(), "/home/nobody");
    }
    std::filesystem::path privateFolder() const { return cache.path() / "vesk-runtime"; }

    testsupport::TemporaryFolder cache{"vesk-cache"};
};

TEST_F(RuntimeFolderTest, TheSessionsFolderElseAPrivateOneInTheCacheFolder)
{
    testsupport::TemporaryFolder session("vesk-session");
    // A private session folder that exists is taken as given, with no problem.
    const auto given = platform::runtimeFolderFrom(session.path().c_str(), nullptr, nullptr);
    EXPECT_EQ(given.folder, session.path());
    EXPECT_TRUE(given.problem.empty());

    // Without a session folder: never the shared temporary folder.
    const auto made = withoutSession();
    EXPECT_TRUE(made.problem.empty()) << made.problem;
    EXPECT_EQ(made.folder, privateFolder());
    struct stat info {};
    ASSERT_EQ(::lstat(made.folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Created with mode 0700 so only the user can enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(withoutSession().folder, made.folder);  // found again as it is

    EXPECT_EQ(platform::cacheFolderFrom("/c", "/home/u"), std::filesystem::path("/c"));
    // A relative cache variable is ignored like an absent one, and .cache under home is used
    // instead.
    EXPECT_EQ(platform::cacheFolderFrom("rel", "/home/u"), std::filesystem::path("/home/u/.cache"));
    EXPECT_EQ(platform::cacheFolderFrom(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.cache"));
    // A relative session variable is ignored too; with no cache variable the folder falls back to
    // .cache under the home given here.
    const auto fromHome = platform::runtimeFolderFrom("relative", nullptr, cache.path().c_str());
    EXPECT_EQ(fromHome.folder, cache.path() / ".cache" / "vesk-runtime");
}

TEST_F(RuntimeFolderTest, FolderNotTheUsersOwnIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* problem;
    };
    const std::string folder = privateFolder().string();
    // Each case plants something at the private folder's path that must be refused rather than
    // used, repaired or replaced.
    const Case cases[] = {
        {"another owner",
         [&] {
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
         },
         " is owned by another user (uid 4242)"},
        {"open to others", [&] { ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0); },
         " is open to other users (permissions 0755)"},
        {"a link",
         [&] {
             std::filesystem::create_directory(cache.path() / "elsewhere");
             std::filesystem::create_directory_symlink(cache.path() / "elsewhere", folder);
         },
         " is a link, not a folder"},
        {"a file", [&] { cache.write("vesk-runtime", "x"); }, " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case planted, so each case starts with nothing at that
        // path.
        std::filesystem::remove_all(folder);
        c.plant();
        struct stat before {};
        ASSERT_EQ(::lstat(folder.c_str(), &before), 0);
        const auto refused = withoutSession();
        // A refusal gives an empty folder and the reason in problem.
        EXPECT_TRUE(refused.folder.empty());
        EXPECT_EQ(refused.problem, "the runtime folder " + folder + c.problem);
        struct stat after {};
        ASSERT_EQ(::lstat(folder.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // Unchanged owner and mode show the planted folder was neither chowned nor chmodded.
        EXPECT_EQ(after.st_mode, before.st_mode);
    }

    // A session folder that others may write into is refused as well.
    testsupport::TemporaryFolder session("vesk-session");
    ::chmod(session.path().c_str(), 01777);
    // Mode 1777 lets every user write into it, so it is refused, and the message names the
    // variable the folder came from.
    const auto shared = platform::runtimeFolderFrom(session.path().c_str(), nullptr, nullptr);
    EXPECT_TRUE(shared.folder.empty());
    EXPECT_EQ(shared.problem, "the runtime folder " + session.path().string() +
                                  " (XDG_RUNTIME_DIR) is open to other users (permissions 1777)");
    ::chmod(session.path().c_str(), 0700);
    ASSERT_EQ(::chown(session.path().c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_NE(platform::runtimeFolderFrom(session.path().c_str(), nullptr, nullptr)
                  .problem.find("is owned by another user (uid 4242)"),
              std::string::npos);
    // Gives the folder back to the test's user before it is cleaned up.
    ASSERT_EQ(::chown(session.path().c_str(), ::geteuid(), ::getegid()), 0);
}

TEST(SingleInstanceLockTest, RuntimeAndConfigFoldersFromTheEnvironment)
{
    testsupport::TemporaryFolder runtime("vesk-runtime");
    // The one-argument form accepts a folder only if the path is absolute and exists.
    EXPECT_EQ(platform::runtimeFolderFrom(runtime.path().c_str()), runtime.path());
    EXPECT_TRUE(platform::runtimeFolderFrom(nullptr).empty());
    EXPECT_TRUE(platform::runtimeFolderFrom("relative/dir").empty());
    EXPECT_TRUE(platform::runtimeFolderFrom("/nonexistent-vesk-runtime").empty());

    EXPECT_EQ(platform::configFolderFrom("/cfg", "/home/u"), std::filesystem::path("/cfg"));
    EXPECT_EQ(platform::configFolderFrom("rel", "/home/u"),
              std::filesystem::path("/home/u/.config"));
    EXPECT_EQ(platform::configFolderFrom(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.config"));
    // With neither a config variable nor a home folder, no folder can be named.
    EXPECT_TRUE(platform::configFolderFrom(nullptr, nullptr).empty());
}

}  // namespace
