/*
 * Exercises Logger with a fake clock and with the executable folder redirected to a temporary
 * folder, so every record's time and file path are fixed. Records flow from logSystem, log or
 * logMessage into one sequence counter, a bounded cache, an optional LogDisplayer and a numbered
 * file. The tests check each of these outputs under type and device filters, size limits and write
 * failures. When a UiEventQueue is passed, display changes made off the GUI thread wait until the
 * queue is drained and its handler calls applyDisplayUpdates. LoggerPassesTest floods the logger
 * and checks that the display catches up in passes of Logger::kLinesPerPass lines.
 */
#include "Logger/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Logger/LogDisplayer.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/VeskToTransponder.h"
#include "Support/StubMessage.h"
#include "Support/TemporaryFolder.h"

namespace {

using BroadcastToTransponder = testsupport::StubMessage<VeskToTransponder, "UPDATE TIME">;

// Builds a local time on one fixed day, so tests vary only the time of day, which is all the
// record text checked below contains.
platform::LocalTime at(int h, int m, int s, int ms)
{
    return platform::makeLocalTime(2012, 1, 2, h, m, s, ms);
}

class LoggerTest : public ::testing::Test {
protected:
    // Redirects the folder that default file names resolve against, so Logger("vesk.log", ...)
    // writes into the temporary folder; TearDown overrides it with an empty path again.
    void SetUp() override { platform::overrideExecutableFolder(m_folder); }
    void TearDown() override { platform::overrideExecutableFolder({}); }
    std::string read(const std::filesystem::path& path)
    {
        // Binary mode keeps the CRLF line ends as written, so files compare byte for byte.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string file(const std::string& name) { return read(m_folder / name); }
    // Collects each shown entry's summary text in display order, so a whole display can be
    // compared in one expectation.
    std::vector<std::string> lines(const LogDisplayer& d)
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < d.getCount(); ++i)
            out.push_back(d.entryAt(i)->getSummaryText());
        return out;
    }

    // Fixes the clock at 09:05:07 and 45 ms; records print this as 09:05:07.04, so the hundredths
    // are truncated, not rounded.
    platform::ScopedFakeClock m_clock{at(9, 5, 7, 45)};
    testsupport::TemporaryFolder m_temporary{"vesk-logger"};
    // Initialised from m_temporary, so it must stay declared after that member.
    const std::filesystem::path m_folder = m_temporary.path();
};

// One counter numbers every record and clear leaves it alone: after 1 and 2, clearing the cache
// and display still gives the next record 3.
TEST_F(LoggerTest, SequenceNumbersStartAtOneAndSurviveClear)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    EXPECT_EQ(logger.logSystem("A", ""), 1u);
    EXPECT_EQ(logger.log(LogType::RxTimeout, "B", "", PrecisionTimestamp()), 2u);
    logger.clear();
    EXPECT_EQ(display.getCount(), 0);
    EXPECT_EQ(logger.getCacheSize(), 0);
    EXPECT_EQ(logger.logSystem("C", ""), 3u);
    EXPECT_EQ(logger.getSequenceNumber(), 3u);
}

TEST_F(LoggerTest, DefaultFileIsNumberedBesideTheExecutable)
{
    Logger logger("vesk.log", nullptr);
    // getFileName reports the base name, yet the first write goes to the (1) file beside it.
    EXPECT_EQ(logger.getFileName(), (m_folder / "vesk.log").string());
    logger.logSystem("STARTUP", "");
    EXPECT_TRUE(std::filesystem::exists(m_folder / "vesk(1).log"));
}

TEST_F(LoggerTest, NumberedFileNames)
{
    struct Case {
        const char* base;
        int index;
        const char* expected;
    };
    // The index goes before the last dot of the final path component, as with a.b.LOG; dots in
    // directory names and a bare .. component are not an extension, so there the index is appended
    // at the end.
    const Case cases[] = {
        {"C:\\Logs\\OS_A_2012_01_02_03_04_05.LOG", 1, "C:\\Logs\\OS_A_2012_01_02_03_04_05(1).LOG"},
        {"/var/Logs/OS_A_2012_01_02_03_04_05.LOG", 12,
         "/var/Logs/OS_A_2012_01_02_03_04_05(12).LOG"},
        {"vesklog", 1, "vesklog(1)"},
        {"C:\\a\\..\\log", 1, "C:\\a\\..\\log(1)"},
        {"/a/../log", 2, "/a/../log(2)"},
        {"/logs/..", 1, "/logs/..(1)"},
        {"/data/Logs.old/vesklog", 1, "/data/Logs.old/vesklog(1)"},
        {"C:\\Logs.old\\vesklog", 3, "C:\\Logs.old\\vesklog(3)"},
        {"/data/a.b.LOG", 1, "/data/a.b(1).LOG"},
        {"", 1, "(1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logger::numberedFileName(c.base, c.index), c.expected) << c.base;
}

TEST_F(LoggerTest, RecordLayoutOnDisk)
{
    Logger logger("vesk.log", nullptr);
    logger.setFileName((m_folder / "run.LOG").string());
    // describe is asserted first, so bytes that fail to decode stop the test before the file is
    // compared.
    DeviceModificationReply reply(ByteSequence{0x20, 0x0A, 0xFF});
    ASSERT_TRUE(reply.describe());
    logger.logMessage(10, reply, false, false, false);
    logger.logSystem("BARE", "");
    logger.logSystem("TWO LINES", "a\r\nb");
    // Each record is a header line, a blank line, the detail lines if any, a blank line, then --
    // and a blank line, all with CRLF ends; an empty detail leaves a single blank line before --,
    // and a detail already split by CRLF is written as given.
    EXPECT_EQ(file("run(1).LOG"),
              "09:05:07.04 OUTSTATION 012 DEVICE MODIFICATION REPLY\r\n\r\nHex: 20 0A FF\r\n\r\n"
              "Software modification: 10 (0AH)\r\nStores type number: 255 (FFH)\r\n\r\n--\r\n\r\n"
              "09:05:07.04 SYSTEM BARE\r\n\r\n--\r\n\r\n"
              "09:05:07.04 SYSTEM TWO LINES\r\n\r\na\r\nb\r\n\r\n--\r\n\r\n");
}

TEST_F(LoggerTest, ScriptTraceAndHdlcFrameAreNeverWritten)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileName((m_folder / "t.LOG").string());
    // These two types reach the cache and the display, but the file is never even created.
    logger.log(LogType::ScriptTrace, "TRACE", "", PrecisionTimestamp());
    logger.log(LogType::HdlcFrame, "FRAME", "", PrecisionTimestamp());
    EXPECT_EQ(display.getCount(), 2);
    EXPECT_EQ(logger.getCacheSize(), 2);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "t(1).LOG"));
}

TEST_F(LoggerTest, CacheEvictionFollowsTheDisplay)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileName((m_folder / "e.LOG").string());
    // With room for three, each record past the third evicts the oldest cached one, and the
    // display drops that entry only if it was shown.
    logger.setCacheLimit(3);
    logger.setTypeFilter(LogType::RxTimeout, false);
    logger.logSystem("1", "");
    logger.log(LogType::RxTimeout, "2 hidden", "", PrecisionTimestamp());
    logger.logSystem("3", "");
    logger.logSystem("4", "");  // pushes out 1, which was shown
    EXPECT_EQ(lines(display), (std::vector<std::string>{"3", "4"}));
    logger.logSystem("5", "");  // pushes out the hidden 2: the display keeps 3
    EXPECT_EQ(lines(display), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(logger.getCacheSize(), 3);
    // Entry 1 left the display when it was evicted, while 3 stays selectable by its sequence
    // number.
    EXPECT_FALSE(display.selectBySequenceNumber(1));
    EXPECT_TRUE(display.selectBySequenceNumber(3));

    logger.setCacheLimit(0);  // every entry leaves again at once, but is still written
    logger.logSystem("6", "");
    EXPECT_EQ(display.getCount(), 0);
    EXPECT_EQ(logger.getCacheSize(), 0);
    EXPECT_NE(file("e(1).LOG").find("SYSTEM 6"), std::string::npos);
}

TEST_F(LoggerTest, FileFollowsFiltersOnlyWhenAsked)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileName((m_folder / "f.LOG").string());
    logger.setTypeFilter(LogType::RxTimeout, false);
    logger.log(LogType::RxTimeout, "HIDDEN ONE", "", PrecisionTimestamp());
    // The switch only affects later records: HIDDEN ONE was still written despite its type being
    // filtered, HIDDEN TWO is not.
    logger.setFileFollowsFilters(true);
    logger.log(LogType::RxTimeout, "HIDDEN TWO", "", PrecisionTimestamp());
    const std::string text = file("f(1).LOG");
    EXPECT_NE(text.find("HIDDEN ONE"), std::string::npos);
    EXPECT_EQ(text.find("HIDDEN TWO"), std::string::npos);
    EXPECT_EQ(display.getCount(), 0);
}

TEST_F(LoggerTest, DeviceFilterOnDisplayAndFile)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileName((m_folder / "d.LOG").string());
    logger.setFileFollowsFilters(true);
    // Limits records to device 5; with setFileFollowsFilters on, the file applies the filter too,
    // but not exactly as the display does, as the broadcast and alert records show.
    logger.setDeviceFilter(5);
    DeviceModificationReply reply(ByteSequence{0x20, 0x0A, 0xFF});
    BroadcastToTransponder broadcast;
    logger.logSystem("SYSTEM ENTRY", "");                    // address 0: shown and written
    logger.logMessage(255, broadcast, false, false, false);  // broadcast: shown, not written
    logger.logMessage(6, reply, false, false, false);        // other device: neither
    logger.logMessage(5, reply, false, false, false);        // the device: both
    logger.log(LogType::BadMessage, "ALERT EVENT", "", PrecisionTimestamp());  // exempt on display
    EXPECT_EQ(lines(display),
              (std::vector<std::string>{"SYSTEM ENTRY", "UPDATE TIME", "DEVICE MODIFICATION REPLY",
                                        "ALERT EVENT"}));
    // The third shown entry is the device 5 reply, so the device 6 reply was the one dropped.
    EXPECT_EQ(display.entryAt(2)->getAddress(), 5);
    const std::string text = file("d(1).LOG");
    EXPECT_NE(text.find("SYSTEM ENTRY"), std::string::npos);
    EXPECT_EQ(text.find("BROADCAST"), std::string::npos);
    EXPECT_EQ(text.find("OUTSTATION 006"), std::string::npos);
    EXPECT_NE(text.find("OUTSTATION 005"), std::string::npos);

    logger.clearDeviceFilter();
    // Clearing the filter rebuilds the display from the cache, bringing back the device 6 reply
    // for five entries.
    EXPECT_EQ(display.getCount(), 5);
    EXPECT_FALSE(logger.isDeviceFilterOn());
}

TEST_F(LoggerTest, FiltersRebuildTheDisplayKeepingAutoScroll)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileLoggingSuspended(true);
    logger.logSystem("A", "");
    logger.log(LogType::RxTimeout, "B", "", PrecisionTimestamp());
    logger.logSystem("C", "");
    // With no queue given, a filter change rebuilds the display from the cache at once.
    logger.setTypeFilter(LogType::System, false);
    EXPECT_EQ(lines(display), (std::vector<std::string>{"B"}));
    // A rebuilt display selects its last entry: index 0 with one line here, index 2 once all three
    // return.
    EXPECT_EQ(display.getSelectedIndex(), 0);
    logger.setAllTypeFilters(true);
    EXPECT_EQ(lines(display), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(display.getSelectedIndex(), 2);
    EXPECT_TRUE(display.getAutoScroll());

    // With auto-scroll off and the first line selected, a rebuild leaves auto-scroll off instead
    // of turning it back on.
    display.setAutoScroll(false);
    display.select(0);
    display.showSelected(false);
    logger.setAllTypeFilters(false);
    EXPECT_EQ(display.getCount(), 0);
    EXPECT_FALSE(display.getAutoScroll());
    EXPECT_FALSE(logger.getTypeFilter(LogType::BadMessage));
    // 90 is outside the known types, so the setter leaves it alone and the getter reports false.
    logger.setTypeFilter(toLogType(90), true);  // ignored
    EXPECT_FALSE(logger.getTypeFilter(toLogType(90)));
}

TEST_F(LoggerTest, NumberedContinuationsWithASmallLimit)
{
    Logger logger("vesk.log", nullptr);
    const std::string base = (m_folder / "OS_A_2012_01_02_03_04_05.LOG").string();
    logger.setFileName(base);
    // With a 60-byte limit and 40-byte records, a file at 0 or 40 bytes takes another record and
    // at 80 it is full, so five records split 2, 2 and 1 over (1), (2) and (3).
    logger.setMaxFileBytes(60);
    const std::string record = "09:05:07.04 SYSTEM ABCDEFGHIJ\r\n\r\n--\r\n\r\n";  // 40 bytes
    for (int i = 0; i < 5; ++i)
        logger.logSystem("ABCDEFGHIJ", "");
    // A file takes records while it is under the limit, so each ends at or just over it.
    EXPECT_EQ(file("OS_A_2012_01_02_03_04_05(1).LOG"), record + record);
    EXPECT_EQ(file("OS_A_2012_01_02_03_04_05(2).LOG"), record + record);
    EXPECT_EQ(file("OS_A_2012_01_02_03_04_05(3).LOG"), record);
    EXPECT_EQ(logger.getFileIndex(), 3);

    // A new name starts again at (1), and a full (1) already on disk is skipped.
    const std::string other = (m_folder / "other.LOG").string();
    // 100 bytes is already over the 60-byte limit, so the first record for this name goes to
    // other(2).LOG, though getFileIndex reads 1 until that write.
    std::ofstream(m_folder / "other(1).LOG") << std::string(100, 'x');
    logger.setFileName(other);
    EXPECT_EQ(logger.getFileIndex(), 1);
    logger.logSystem("ABCDEFGHIJ", "");
    EXPECT_EQ(file("other(2).LOG"), record);

    // Without the limit everything goes to the current file.
    logger.setLimitFileSize(false);
    // These three join the record already in other(2).LOG, even though that file ends up past 60
    // bytes.
    for (int i = 0; i < 3; ++i)
        logger.logSystem("ABCDEFGHIJ", "");
    EXPECT_EQ(file("other(2).LOG"), record + record + record + record);
}

TEST_F(LoggerTest, SizeLimitOfZeroOrLessMeansNoLimit)
{
    Logger logger("vesk.log", nullptr);
    logger.setFileName((m_folder / "z.LOG").string());
    // Both values mean no limit, so all four records stay in z(1).LOG.
    for (std::int32_t megabytes : {0, -1}) {
        logger.setMaxFileSizeMb(megabytes);
        logger.logSystem("X", "");
        logger.logSystem("Y", "");
    }
    EXPECT_EQ(logger.getFileIndex(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "z(2).LOG"));
    // Sizes beyond 2 GiB do not overflow.
    logger.setMaxFileSizeMb(4096);
    logger.logSystem("Z", "");
    EXPECT_EQ(logger.getFileIndex(), 1);
}

TEST_F(LoggerTest, UnwritableFileIsReportedOncePerStreak)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    // The missing folder does not exist, so opening x(1).LOG fails.
    logger.setFileName((m_folder / "missing" / "x.LOG").string());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(logger.logSystem("ONE", ""), 1u);
    EXPECT_EQ(logger.logSystem("TWO", ""), 3u);  // 2 is the report
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unable to write to"), std::string::npos);
    // Both writes failed, yet only one report sits between ONE and TWO; its detail names the
    // numbered file, not the base name.
    EXPECT_EQ(lines(display), (std::vector<std::string>{"ONE", "LOG FILE ERROR", "TWO"}));
    EXPECT_NE(display.entryAt(1)->getDetail().find("Unable to write to " +
                                                   (m_folder / "missing" / "x(1).LOG").string()),
              std::string::npos);

    // Writing works again, then fails again: a second report.
    std::filesystem::create_directories(m_folder / "missing");
    // This write succeeds and ends the streak, so the failure after the folder is removed again is
    // reported afresh.
    logger.logSystem("THREE", "");
    std::filesystem::remove_all(m_folder / "missing");
    ::testing::internal::CaptureStderr();
    logger.logSystem("FOUR", "");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(display.entryAt(display.getCount() - 1)->getSummaryText(), "LOG FILE ERROR");
}

TEST_F(LoggerTest, SuspendedFileLoggingKeepsCacheAndDisplay)
{
    LogDisplayer display;
    Logger logger("vesk.log", &display);
    logger.setFileName((m_folder / "s.LOG").string());
    logger.setFileLoggingSuspended(true);
    logger.logSystem("A", "");
    EXPECT_EQ(display.getCount(), 1);
    // Suspension stops only the file: the entry still reaches the cache and the display.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "s(1).LOG"));
}

TEST_F(LoggerTest, SequenceNumbersFromSeveralThreads)
{
    LogDisplayer display;
    platform::UiEventQueue queue;
    queue.setGuiThread();
    // Passing the queue defers display changes made off the GUI thread; the handler applies them
    // when it sees WM_VESK_LOG_DISPLAY.
    Logger logger("vesk.log", &display, &queue);
    queue.setHandler([&](const platform::UiMessage& m) -> std::intptr_t {
        if (m.id == WM_VESK_LOG_DISPLAY)
            logger.applyDisplayUpdates();
        return 0;
    });
    logger.setFileName((m_folder / "mt.LOG").string());
    logger.setCacheLimit(1000);
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<std::uint64_t>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                numbers[t].push_back(logger.logSystem("T" + std::to_string(t), ""));
        });
    }
    for (auto& th : threads)
        th.join();
    std::set<std::uint64_t> all;
    for (const auto& list : numbers) {
        // Each thread gets rising numbers, and together the threads cover 1 to 2000 with no gap or
        // repeat.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(*all.begin(), 1u);
    EXPECT_EQ(*all.rbegin(), static_cast<std::uint64_t>(kThreads * kEach));

    // Nothing reached the display before the GUI thread drained.
    EXPECT_EQ(display.getCount(), 0);
    queue.drain();
    ASSERT_EQ(display.getCount(), 1000);
    // With the cache limit at 1000 of 2000 records, entry i holds number 2000 - 999 + i, so 1001
    // to 2000.
    for (std::int32_t i = 0; i < display.getCount(); ++i)
        EXPECT_EQ(display.entryAt(i)->getSequenceNumber(),
                  static_cast<std::uint64_t>(kThreads * kEach - 999 + i));

    // Every record is in the file once.
    const std::string text = file("mt(1).LOG");
    std::size_t count = 0;
    // Counts the -- separator lines, one per record.
    for (std::size_t pos = 0; (pos = text.find("--\r\n", pos)) != std::string::npos; ++pos)
        ++count;
    EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(LoggerTest, QueuedDisplayUpdatesAreBoundedAndOrdered)
{
    LogDisplayer display;
    platform::UiEventQueue queue;
    queue.setGuiThread();
    Logger logger("vesk.log", &display, &queue);
    queue.setHandler([&](const platform::UiMessage& m) -> std::intptr_t {
        if (m.id == WM_VESK_LOG_DISPLAY)
            logger.applyDisplayUpdates();
        return 0;
    });
    logger.setFileLoggingSuspended(true);
    logger.setCacheLimit(10);
    std::thread worker([&] {
        for (int i = 0; i < 20000; ++i)
            logger.logSystem(std::to_string(i), "");
    });
    worker.join();
    // Twenty thousand records leave one message waiting, so display updates are merged instead of
    // posted per record.
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    // Only the ten newest cached records, 19990 to 19999, are shown, with the last one selected.
    ASSERT_EQ(display.getCount(), 10);
    EXPECT_EQ(display.entryAt(0)->getSummaryText(), "19990");
    EXPECT_EQ(display.entryAt(9)->getSummaryText(), "19999");
    EXPECT_EQ(display.getSelectedIndex(), 9);

    // Filter changes made on the GUI thread show at once.
    logger.setTypeFilter(LogType::System, false);
    EXPECT_EQ(display.getCount(), 0);
    // Made elsewhere, they wait for the GUI thread.
    std::thread([&] { logger.setTypeFilter(LogType::System, true); }).join();
    EXPECT_EQ(display.getCount(), 0);
    queue.drain();
    EXPECT_EQ(display.getCount(), 10);
}

}  // namespace

// A flood of records waits for the display as no more than the cache holds, and the display
// takes it in passes of a bounded size, each followed by a turn of the event loop.
class LoggerPassesTest : public LoggerTest {
protected:
    void SetUp() override
    {
        // Calls the base first, so the executable folder is redirected before the queue and the
        // logger are set up.
        LoggerTest::SetUp();
        m_queue.setGuiThread();
        m_queue.setHandler([this](const platform::UiMessage& m) -> std::intptr_t {
            if (m.id == WM_VESK_LOG_DISPLAY) {
                ++m_passes;
                m_logger.applyDisplayUpdates();
                // After every pass the display must hold no more lines than the cache.
                EXPECT_LE(static_cast<std::size_t>(m_display.getCount()), kCache);
            }
            return 0;
        });
        m_logger.setFileLoggingSuspended(true);
        m_logger.setCacheLimit(static_cast<std::int32_t>(kCache));
    }
    // Logs on another thread, as a link or a script does.
    void logElsewhere(int count)
    {
        std::thread([this, count] {
            for (int i = 0; i < count; ++i)
                m_logger.logSystem(std::to_string(m_next++), "");
        }).join();
    }
    // Drains until nothing waits; the number of drains.
    int drainAll()
    {
        int drains = 0;
        // Loops because a pass that leaves work behind posts another message, as the first drain
        // in the flood test shows.
        while (m_queue.pending() > 0) {
            m_queue.drain();
            ++drains;
        }
        return drains;
    }
    void expectNewestShown()
    {
        ASSERT_EQ(static_cast<std::size_t>(m_display.getCount()), kCache);
        for (std::int32_t i = 0; i < m_display.getCount(); ++i)
            ASSERT_EQ(m_display.entryAt(i)->getSummaryText(),
                      std::to_string(m_next - static_cast<int>(kCache) + i));
        EXPECT_EQ(m_display.getSelectedIndex(), m_display.getCount() - 1);
    }

    static constexpr std::size_t kCache = 2500;
    // Taken from the logger itself, so the pass counts below hold whatever its value is.
    static constexpr std::size_t kPass = Logger::kLinesPerPass;
    LogDisplayer m_display;
    platform::UiEventQueue m_queue;
    Logger m_logger{"vesk.log", &m_display, &m_queue};
    int m_next = 0;
    int m_passes = 0;
};

TEST_F(LoggerPassesTest, ALongFloodTakesNoMorePassesThanTheCacheNeeds)
{
    // Of 200000 records the cache keeps only the newest 2500, so that is all the display has to
    // show.
    logElsewhere(200000);
    EXPECT_EQ(m_queue.pending(), 1u);
    // The first pass takes its share and leaves the rest for a pass of its own.
    m_queue.drain();
    EXPECT_EQ(static_cast<std::size_t>(m_display.getCount()), kPass);
    EXPECT_EQ(m_queue.pending(), 1u);
    drainAll();
    // kCache divided by kPass and rounded up: records evicted from the cache before the first pass
    // cost no passes.
    EXPECT_EQ(static_cast<std::size_t>(m_passes), (kCache + kPass - 1) / kPass);
    expectNewestShown();
}

TEST_F(LoggerPassesTest, AFullDisplayTurnsOverInPasses)
{
    logElsewhere(static_cast<int>(kCache));
    drainAll();
    expectNewestShown();

    // Fewer new lines than the display holds: the oldest lines go and the new ones come, in
    // passes, each leaving the display in the logger's order.
    m_passes = 0;
    logElsewhere(static_cast<int>(kCache) - 100);
    drainAll();
    // 2400 old lines leave and 2400 new ones arrive, 4800 changes, which is 2 * kCache - 200;
    // divided by kPass and rounded up, so removals and additions both fill passes.
    EXPECT_EQ(static_cast<std::size_t>(m_passes), (2 * kCache - 200 + kPass - 1) / kPass);
    expectNewestShown();

    // More new lines than it holds: every line shown goes at once.
    m_passes = 0;
    logElsewhere(static_cast<int>(kCache) + 1);
    drainAll();
    // With every shown line going at once, only the kCache additions fill passes, as in the flood.
    EXPECT_EQ(static_cast<std::size_t>(m_passes), (kCache + kPass - 1) / kPass);
    expectNewestShown();
}

TEST_F(LoggerPassesTest, LoggingBetweenPassesKeepsTheOrder)
{
    logElsewhere(static_cast<int>(kCache));
    drainAll();
    // Each round adds 700 lines but runs just one pass, so work piles up between rounds while the
    // order must still hold.
    for (int round = 0; round < 20; ++round) {
        logElsewhere(700);
        m_queue.drain();
    }
    drainAll();
    expectNewestShown();
    // A filter changed on the GUI thread meanwhile rebuilds in passes too.
    logElsewhere(1500);
    // Turning System off and on again on the GUI thread forces a rebuild while 1500 lines still
    // wait.
    m_logger.setTypeFilter(LogType::System, false);
    m_logger.setTypeFilter(LogType::System, true);
    drainAll();
    expectNewestShown();
}
