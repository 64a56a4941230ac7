/*
 * Exercises a writer that appends records to numbered files made from a base name and moves to the
 * next number once a file reaches its byte limit. Each test builds the writer from options(),
 * which supplies the numbering function below. Some tests swap the writer's write and truncate
 * calls for a SmallDisk that runs out of space or refuses to cut on demand. The tests drive the
 * writer's public calls, then check the files in a temporary folder and each append's outcome:
 * written, a failure that starts a streak, or a further failure within one.
 */
#include "Utility/RotatingFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/Clock.h"
#include "Support/TemporaryFolder.h"

namespace {

using Outcome = RotatingFileWriter::Outcome;

// "name.ext" -> "name(n).ext"; enough for these tests.
std::string numbered(const std::string& base, std::int32_t number)
{
    // rfind takes the last dot, so "log.txt" with 1 gives "log" + "(1)" + ".txt" = "log(1).txt"; a
    // name with no dot just gets the suffix at the end.
    const std::size_t dot = base.rfind('.');
    const std::string suffix = "(" + std::to_string(number) + ")";
    return dot == std::string::npos ? base + suffix
                                    : base.substr(0, dot) + suffix + base.substr(dot);
}

// Both flags default to false; tests pass true only to check the behaviour each flag switches on.
RotatingFileWriter::Options options(bool sizeCheckCreatesFile = false,
                                    bool newNameEndsFailureStreak = false)
{
    RotatingFileWriter::Options o;
    o.numberedName = &numbered;
    o.sizeCheckCreatesFile = sizeCheckCreatesFile;
    o.newNameEndsFailureStreak = newNameEndsFailureStreak;
    return o;
}

// A disk with so many bytes free: a write takes what still fits and then fails with ENOSPC, as a
// full disk's does. Cutting a file back can be made to fail too.
struct SmallDisk {
    // Starts at 1 MiB, which the tests treat as unlimited; setting it lower makes the next writes
    // run out partway.
    std::size_t space = 1 << 20;
    bool truncateFails = false;

    // The lambdas capture this, so the SmallDisk must outlive any writer built from these options;
    // each test declares it before the writer.
    void attach(RotatingFileWriter::Options& o)
    {
        o.write = [this](int fd, const char* data, std::size_t size) -> long {
            if (space == 0) {
                errno = ENOSPC;
                return -1;
            }
            // A short write sends only min(size, space) bytes: "second\n" with space 3 writes 3
            // and leaves 0, so the writer's next write of the rest gets ENOSPC.
            const long n = static_cast<long>(::write(fd, data, std::min(size, space)));
            if (n > 0)
                space -= static_cast<std::size_t>(n);
            return n;
        };
        // Failing here with EIO leaves a partly written record in the file, which the torn-record
        // tests rely on.
        o.truncate = [this](int fd, std::int64_t length) {
            if (truncateFails) {
                errno = EIO;
                return -1;
            }
            return ::ftruncate(fd, static_cast<off_t>(length));
        };
    }
};

class RotatingFileWriterTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return m_temporary.file(name); }
    std::string read(const std::string& name) const { return m_temporary.read(name); }
    void write(const std::string& name, const std::string& text) const
    {
        m_temporary.write(name, text);
    }

    testsupport::TemporaryFolder m_temporary{"vesk-writer"};
    // Declared after m_temporary, which must already be built when this initialiser reads its
    // path.
    const std::filesystem::path m_folder = m_temporary.path();
};

TEST_F(RotatingFileWriterTest, OpensOnceAndAppendsEveryRecordWhole)
{
    // The writer starts at number 1 and appends to what is already there, so this existing content
    // stays in front.
    write("log(1).txt", "before\n");
    RotatingFileWriter writer(path("log.txt"), options());
    for (const char* record : {"one\n", "two\n", "three\n"})
        EXPECT_TRUE(writer.append(record).written()) << record;
    // On disk at once, without closing the writer.
    EXPECT_EQ(read("log(1).txt"), "before\none\ntwo\nthree\n");
    // The file is opened on the first append and kept open for the rest.
    EXPECT_EQ(writer.openCount(), 1u) << "no reopening per record";
    EXPECT_TRUE(writer.isOpen());

    // After close, the next append opens the file again, still appending rather than replacing it.
    writer.close();
    EXPECT_TRUE(writer.append("four\n").written());
    EXPECT_EQ(writer.openCount(), 2u);
    EXPECT_EQ(read("log(1).txt"), "before\none\ntwo\nthree\nfour\n");
}

TEST_F(RotatingFileWriterTest, RotatesAtTheSizeLimit)
{
    struct Case {
        const char* name;
        bool limitOn;
        std::int64_t maxBytes;
        std::vector<std::string> expected;  // content of (1), (2), ... in turn
    };
    // Records of 10 bytes. A file takes records while it is under the limit, so a record may take
    // it past the limit; a file at the limit is full.
    const Case cases[] = {
        {"limit 25", true, 25, {std::string(30, 'r'), std::string(30, 'r'), std::string(10, 'r')}},
        {"limit 20",
         true,
         20,
         {std::string(20, 'r'), std::string(20, 'r'), std::string(20, 'r'), std::string(10, 'r')}},
        {"limit 21", true, 21, {std::string(30, 'r'), std::string(30, 'r'), std::string(10, 'r')}},
        {"limit off", false, 10, {std::string(70, 'r')}},
        {"limit 0", true, 0, {std::string(70, 'r')}},
        {"limit negative", true, -1, {std::string(70, 'r')}},
    };
    // Traced for limit 25: sizes 0, 10 and 20 are under it, so (1) takes three records and ends at
    // 30; (2) does the same and (3) gets the last one. With limit 20 a file at 20 is full, so each
    // file takes two. A limit of zero or below, or the limit turned off, keeps everything in (1).
    for (const Case& c : cases) {
        // Each case starts from an empty folder so files left by the last case are not found as
        // full or partly filled.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        RotatingFileWriter writer(path("r.log"), options());
        writer.setSizeLimit(c.limitOn);
        writer.setMaxBytes(c.maxBytes);
        for (int i = 0; i < 7; ++i)
            writer.append(std::string(10, 'r'));
        const std::size_t files = c.expected.size();
        // fileNumber ends on the last file written, which equals how many files there are.
        EXPECT_EQ(writer.fileNumber(), static_cast<std::int32_t>(files)) << c.name;
        for (std::size_t n = 0; n < files; ++n) {
            const std::string name = "r(" + std::to_string(n + 1) + ").log";
            EXPECT_EQ(read(name).size(), c.expected[n].size()) << c.name << " " << name;
        }
        // Nothing is made past the last file, so no file is opened ahead of need.
        EXPECT_FALSE(std::filesystem::exists(path("r(" + std::to_string(files + 1) + ").log")))
            << c.name;
    }
}

TEST_F(RotatingFileWriterTest, FullFilesOnDiskArePassedOverAndANewNameStartsAtOne)
{
    // (1) is exactly at the limit set below, so it counts as full; (2) is one byte under it.
    write("a(1).log", std::string(100, 'x'));
    write("a(2).log", std::string(99, 'x'));
    RotatingFileWriter writer(path("a.log"), options());
    writer.setMaxBytes(100);
    // The first append passes over full files on disk: 99 is under 100, so "y" lands in (2) and
    // brings it to 100.
    EXPECT_EQ(writer.append("y").fileName, path("a(2).log"));
    EXPECT_EQ(read("a(2).log"), std::string(99, 'x') + "y");
    EXPECT_EQ(writer.append("z").fileName, path("a(3).log")) << "(2) is full now";
    EXPECT_EQ(writer.fileNumber(), 3);

    // A new base name closes the current file and restarts numbering at 1 for that name.
    writer.setBaseName(path("b.log"));
    EXPECT_EQ(writer.fileNumber(), 1);
    EXPECT_FALSE(writer.isOpen()) << "the old file is let go";
    EXPECT_EQ(writer.append("b").fileName, path("b(1).log"));
    EXPECT_EQ(read("b(1).log"), "b");
}

TEST_F(RotatingFileWriterTest, SizeCheckCreatesAMissingFileOnlyWhenAsked)
{
    // Only asking for the current name runs the size check; with the flag off, a missing file is
    // left missing.
    RotatingFileWriter leaves(path("leave.log"), options(false));
    EXPECT_EQ(leaves.currentFileName(), path("leave(1).log"));
    EXPECT_FALSE(std::filesystem::exists(path("leave(1).log")));

    RotatingFileWriter creates(path("create.log"), options(true));
    EXPECT_EQ(creates.currentFileName(), path("create(1).log"));
    EXPECT_TRUE(std::filesystem::exists(path("create(1).log")));
    EXPECT_EQ(read("create(1).log"), "");
    // An openCount of 1 after the append shows that the file opened by the check stays open and is
    // reused.
    EXPECT_TRUE(creates.append("x").written());
    EXPECT_EQ(creates.openCount(), 1u) << "the file the check created is the one written";

    // With the limit off nothing is looked at, so nothing is created.
    RotatingFileWriter unlimited(path("free.log"), options(true));
    // With the limit off no size check runs, so the flag never gets to create the file.
    unlimited.setSizeLimit(false);
    EXPECT_EQ(unlimited.currentFileName(), path("free(1).log"));
    EXPECT_FALSE(std::filesystem::exists(path("free(1).log")));
}

TEST_F(RotatingFileWriterTest, DatedNamesFollowTheInjectableClock)
{
    // The fake clock sets what platform::localTime returns until it goes out of scope; its
    // milliseconds do not show in the text.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2010, 5, 14, 23, 59, 59, 990)};
    EXPECT_EQ(RotatingFileWriter::dateTimeText(platform::localTime()), "2010_05_14_23_59_59");
    EXPECT_EQ(RotatingFileWriter::dateTimeText(platform::localTime(), "__"),
              "2010_05_14__23_59_59");
    // datedName puts the prefix, the clock's date and time text and the extension inside the given
    // folder.
    const std::string first = RotatingFileWriter::datedName(m_folder, "MON_", "_", ".LOG");
    EXPECT_EQ(first, path("MON_2010_05_14_23_59_59.LOG"));

    RotatingFileWriter writer(first, options());
    // With a 4-byte limit "day1" fills (1) exactly, so "more" goes to (2).
    writer.setMaxBytes(4);
    writer.append("day1");
    writer.append("more");
    EXPECT_EQ(writer.fileNumber(), 2);

    // The date changes: the owner sets a new dated name, which starts again at (1).
    clock.fake.set(platform::makeLocalTime(2010, 5, 15, 0, 0, 1));
    const std::string second = RotatingFileWriter::datedName(m_folder, "MON_", "_", ".LOG");
    EXPECT_EQ(second, path("MON_2010_05_15_00_00_01.LOG"));
    // The old files keep their content; only the new name begins again at (1).
    writer.setBaseName(second);
    EXPECT_TRUE(writer.append("day2").written());
    EXPECT_EQ(read("MON_2010_05_14_23_59_59(1).LOG"), "day1");
    EXPECT_EQ(read("MON_2010_05_14_23_59_59(2).LOG"), "more");
    EXPECT_EQ(read("MON_2010_05_15_00_00_01(1).LOG"), "day2");
    EXPECT_EQ(writer.fileNumber(), 1);
}

TEST_F(RotatingFileWriterTest, AFailureStreakIsReportedOnceAndEndsWithTheFirstGoodRecord)
{
    // The folder is missing, so every open fails until it is created.
    RotatingFileWriter writer(path("gone/x.log"), options());
    // The first failure of a streak reports FailureStreakStarted with the file it tried; later
    // ones report just Failed, so a caller can warn once.
    const RotatingFileWriter::Result first = writer.append("lost 1");
    EXPECT_EQ(first.outcome, Outcome::FailureStreakStarted);
    EXPECT_EQ(first.fileName, path("gone/x(1).log"));
    EXPECT_EQ(writer.append("lost 2").outcome, Outcome::Failed);
    EXPECT_TRUE(writer.isFailing());
    EXPECT_FALSE(writer.isOpen());

    // Once the open succeeds the record is written and the streak ends, so the next failure starts
    // a new one.
    std::filesystem::create_directories(m_folder / "gone");
    EXPECT_EQ(writer.append("kept").outcome, Outcome::Written);
    EXPECT_FALSE(writer.isFailing());
    EXPECT_EQ(read("gone/x(1).log"), "kept");

    // Removing the folder under the open file is noticed before writing; the writer reports a
    // fresh streak rather than writing into a file no longer reachable by name.
    std::filesystem::remove_all(m_folder / "gone");
    EXPECT_EQ(writer.append("lost 3").outcome, Outcome::FailureStreakStarted)
        << "the open file went with its folder: the record is not written into the void";
}

TEST_F(RotatingFileWriterTest, ANewNameEndsAStreakOnlyWhenAsked)
{
    // With newNameEndsFailureStreak set, setBaseName ends the streak, so the next failure starts
    // and reports a new one; without it, the failure continues the old streak and is just Failed.
    for (bool ends : {false, true}) {
        RotatingFileWriter writer(path("none/a.log"), options(false, ends));
        EXPECT_EQ(writer.append("x").outcome, Outcome::FailureStreakStarted);
        writer.setBaseName(path("none/b.log"));
        EXPECT_EQ(writer.append("x").outcome,
                  ends ? Outcome::FailureStreakStarted : Outcome::Failed)
            << ends;
    }
}

TEST_F(RotatingFileWriterTest, ReopensAfterAFailureAndAfterTheFileWasReplaced)
{
    // A folder where the file should be: opening fails until it is gone.
    std::filesystem::create_directories(m_folder / "w(1).log");
    // A directory in the file's place makes the open fail, starting a streak.
    RotatingFileWriter writer(path("w.log"), options());
    EXPECT_EQ(writer.append("lost").outcome, Outcome::FailureStreakStarted);
    std::filesystem::remove(m_folder / "w(1).log");
    EXPECT_TRUE(writer.append("one\n").written());
    EXPECT_EQ(read("w(1).log"), "one\n");

    // Removed while open: the next record makes the file again.
    std::filesystem::remove(m_folder / "w(1).log");
    // The writer sees that the open file no longer has its name on disk and creates it again, so
    // the new file holds only this record.
    EXPECT_TRUE(writer.append("two\n").written());
    EXPECT_EQ(read("w(1).log"), "two\n");

    // Replaced by another file of that name: that one is appended to.
    std::filesystem::remove(m_folder / "w(1).log");
    write("w(1).log", "new\n");
    // The replacement is appended to, not overwritten, so its own content stays first.
    EXPECT_TRUE(writer.append("three\n").written());
    EXPECT_EQ(read("w(1).log"), "new\nthree\n");

    // The same checks with the size limit off, where the size is never looked at.
    writer.setSizeLimit(false);
    // The removal is still noticed with the limit off, so this check does not ride on the size
    // check.
    std::filesystem::remove(m_folder / "w(1).log");
    EXPECT_TRUE(writer.append("four\n").written());
    EXPECT_EQ(read("w(1).log"), "four\n");
}

TEST_F(RotatingFileWriterTest, ARecordCutShortByAFullDiskIsCutOffAgain)
{
    SmallDisk disk;
    RotatingFileWriter::Options o = options();
    disk.attach(o);
    RotatingFileWriter writer(path("full.log"), o);
    EXPECT_TRUE(writer.append("first\n").written());

    // Only 3 of the 7 bytes of "second\n" fit; the writer then gets ENOSPC and cuts the file back
    // to its length before the record.
    disk.space = 3;
    EXPECT_EQ(writer.append("second\n").outcome, Outcome::FailureStreakStarted);
    EXPECT_EQ(read("full(1).log"), "first\n") << "no torn record stays";
    // Space is now 0, so nothing is written and the streak is not reported again.
    EXPECT_EQ(writer.append("third\n").outcome, Outcome::Failed) << "reported once";
    EXPECT_EQ(read("full(1).log"), "first\n");

    disk.space = 1 << 20;
    // With space back, the next record goes in whole after "first\n" and the streak ends.
    EXPECT_EQ(writer.append("fourth\n").outcome, Outcome::Written);
    EXPECT_FALSE(writer.isFailing());
    EXPECT_EQ(read("full(1).log"), "first\nfourth\n");
}

TEST_F(RotatingFileWriterTest, ATornRecordThatCannotBeCutOffIsSettledBeforeAnythingElse)
{
    // Once space returns the torn record is completed, or cut off when cutting works again.
    for (const bool cutLater : {false, true}) {
        // Each pass uses its own file name because the folder is not cleared between passes.
        SCOPED_TRACE(cutLater);
        SmallDisk disk;
        RotatingFileWriter::Options o = options();
        disk.attach(o);
        const std::string name = cutLater ? "cut.log" : "complete.log";
        RotatingFileWriter writer(path(name), o);
        const std::string file = numbered(name, 1);
        EXPECT_TRUE(writer.append("first\n").written());

        disk.space = 3;
        // With cutting failing, the 3 bytes "sec" stay as a torn record.
        disk.truncateFails = true;
        EXPECT_EQ(writer.append("second\n").outcome, Outcome::FailureStreakStarted);
        EXPECT_EQ(read(file), "first\nsec");
        // Nothing goes in behind the torn record, not even what would fit.
        disk.space = 2;
        // The writer first carries on with the torn record: the 2 free bytes take "on", so "x\n"
        // is not written and is lost.
        EXPECT_EQ(writer.append("x\n").outcome, Outcome::Failed);
        EXPECT_EQ(read(file), "first\nsecon");

        disk.space = 1 << 20;
        // With cutLater true, cutting works now, so the torn record is cut back to "first\n"
        // before "third\n" goes in. With cutLater false, cutting still fails, so the rest "d\n"
        // completes "second\n" and "third\n" follows.
        disk.truncateFails = !cutLater;
        EXPECT_EQ(writer.append("third\n").outcome, Outcome::Written);
        EXPECT_EQ(read(file), cutLater ? "first\nthird\n" : "first\nsecond\nthird\n");
    }
}

TEST_F(RotatingFileWriterTest, ATornRecordInAnEarlierFileIsCompletedThereAndHoldsUpNoOther)
{
    SmallDisk disk;
    RotatingFileWriter::Options o = options();
    disk.attach(o);
    RotatingFileWriter writer(path("old.log"), o);
    EXPECT_TRUE(writer.append("first\n").written());
    disk.space = 4;
    disk.truncateFails = true;
    // With 4 bytes free, "seco" stays in old(1) as a torn record because cutting fails.
    EXPECT_EQ(writer.append("second\n").outcome, Outcome::FailureStreakStarted);

    // A new name while the disk is still full: the new file is not held up by the old one.
    writer.setBaseName(path("new.log"));
    disk.space = 1 << 20;
    // The same append completes the torn record in old(1), since cutting still fails, and writes
    // the new record to new(1) without being held up by old(1).
    EXPECT_TRUE(writer.append("other\n").written());
    EXPECT_EQ(read("new(1).log"), "other\n");
    EXPECT_EQ(read("old(1).log"), "first\nsecond\n");
}

}  // namespace
