/*
 * Checks how SDLCLogger writes trace lines under a faked clock: the line forms for frames, byte
 * dumps and free text, the numbered file names and rollover once a file reaches its size limit,
 * reporting of write failures, and whole lines when several threads log at once. Every test logs
 * into a temporary folder, and its files are read back afterwards. The logger never writes the
 * base name itself: the first file it opens is already number 1.
 */
#include "Comms/Trace/SDLCLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Support/TemporaryFolder.h"

namespace {

// Builds a local time on one fixed day, so that a test only chooses the time of day that appears
// in the lines.
platform::LocalTime at(int hour, int minute, int second, int millisecond)
{
    return platform::makeLocalTime(2010, 5, 14, hour, minute, second, millisecond);
}

class SDLCLoggerTest : public ::testing::Test {
protected:
    std::string base() const { return folder.file("trace.mtr"); }
    // The logger writes to these numbered names, so tests read numbered(1) rather than base().
    std::string numbered(int n) const { return SDLCLogger::numberedFileName(base(), n); }

    testsupport::TemporaryFolder folder{"vesk-adapter"};
    // Faked for the whole fixture, so every line logged before a test moves the clock starts with
    // 13:45:10.27.
    platform::ScopedFakeClock clock{at(13, 45, 10, 270)};
};

TEST_F(SDLCLoggerTest, WritesTheThreeLineForms)
{
    SDLCLogger logger(base(), true);
    logger.logReceived(SDLCFrame(1, true, FrameType::RR, 3, 0));
    // 11 s and 25 ms appear as "11.02": the line keeps hundredths and cuts the rest off rather
    // than rounding.
    clock.fake.set(at(13, 45, 11, 25));
    logger.logBytes("RX; INVALID; FRAME=", ByteSequence{0x01, 0x71, 0x0A});
    logger.logTransmitted(SDLCFrame(1, true, FrameType::SNRM, 0, 0));
    logger.logText("TX; ERROR; FRAME=01 93; CHECK FRAME=01 83;");
    // With no prefix, logBytes writes only the hex pairs and the closing ";".
    logger.logBytes(ByteSequence{0xAB});
    EXPECT_EQ(
        testsupport::readFile(numbered(1)),
        "13:45:10.27; RX; Address=001; P/F=1; Type=RR; N(R)=3; Frame=01 71 91 74; FCS=9174;\r\n"
        "13:45:11.02; RX; INVALID; FRAME=01 71 0A;\r\n"
        "13:45:11.02; TX; Address=001; P/F=1; Type=SNRM; Frame=01 93 8D B0; FCS=8DB0;\r\n"
        "13:45:11.02; TX; ERROR; FRAME=01 93; CHECK FRAME=01 83;\r\n"
        "13:45:11.02; AB;\r\n");
}

TEST_F(SDLCLoggerTest, DisabledLoggerTouchesNoFile)
{
    // Without the second argument the logger starts disabled, and every log call is then a no-op
    // that creates no file.
    SDLCLogger logger(base());
    EXPECT_FALSE(logger.isEnabled());
    logger.logReceived(SDLCFrame(1, true, FrameType::RR, 3, 0));
    logger.logBytes("RX; TIMEOUT; FRAME=", ByteSequence{0x01});
    logger.logText("text");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // Enabling or disabling twice in a row must leave the state as set, not toggle it.
    logger.enable();
    logger.enable();
    EXPECT_TRUE(logger.isEnabled());
    logger.disable();
    logger.disable();
    EXPECT_FALSE(logger.isEnabled());
}

TEST_F(SDLCLoggerTest, FileNames)
{
    EXPECT_EQ(SDLCLogger::numberedFileName("hdlc.mtr", 1), "hdlc(1).mtr");
    EXPECT_EQ(SDLCLogger::numberedFileName("Logs/HDLC_2010_05_14__13_45_10.mtr", 12),
              "Logs/HDLC_2010_05_14__13_45_10(12).mtr");
    // Only the last path component gets the number.
    EXPECT_EQ(SDLCLogger::numberedFileName("Logs.old/trace", 2), "Logs.old/trace(2)");
    // datedFileName builds its name from the faked clock, so the name holds the date and time of
    // day set here.
    clock.fake.set(at(13, 45, 10, 0));
    EXPECT_EQ(SDLCLogger::datedFileName("Logs"), "Logs/HDLC_2010_05_14__13_45_10.mtr");
    EXPECT_EQ(SDLCLogger::numberedFileName(SDLCLogger::datedFileName("Logs"), 1),
              "Logs/HDLC_2010_05_14__13_45_10(1).mtr");

    SDLCLogger logger(base(), true);
    EXPECT_EQ(logger.getMaxFileSize(), 1048576);
    logger.setMaxFileSizeMb(3000);
    // 3000 MB is 3,145,728,000 bytes, which is above the int32 maximum of 2,147,483,647, so the
    // product must be computed in 64 bits.
    EXPECT_EQ(logger.getMaxFileSize(), 3000LL * 1048576) << "no 32-bit overflow";
}

TEST_F(SDLCLoggerTest, FullFileContinuesInTheNextNumber)
{
    SDLCLogger logger(base(), true);
    // Exactly at the limit: full. One byte under: takes one more line.
    folder.write("trace(1).mtr", std::string(1048576, 'x'));
    // File 1 is at the limit exactly, so it is skipped. File 2 is one byte under the limit, so it
    // still takes "first". That 20-byte line ("13:45:10.27; " is 13 bytes, "first" 5, "\r\n" 2)
    // pushes file 2 over the limit, so "second" goes to file 3. The size is checked before a line
    // is written, not after.
    folder.write("trace(2).mtr", std::string(1048575, 'x'));
    logger.logText("first");
    EXPECT_EQ(logger.getFileNumber(), 2);
    logger.logText("second");
    EXPECT_EQ(logger.getFileNumber(), 3);
    EXPECT_EQ(testsupport::readFile(numbered(3)), "13:45:10.27; second\r\n");
    EXPECT_EQ(std::filesystem::file_size(numbered(2)), 1048575u + 20u);
}

TEST_F(SDLCLoggerTest, SizeCheckCreatesTheMissingFileAndRenameStartsAtOne)
{
    SDLCLogger logger(base(), true);
    // Setting the limit already runs the size check, which creates numbered(1) before anything is
    // logged.
    logger.setMaxFileSizeBytes(30);
    EXPECT_EQ(logger.currentFileName(), numbered(1));
    EXPECT_TRUE(std::filesystem::exists(numbered(1)));
    // 13 bytes of time plus 16 of text plus 2 of line break make 31 bytes, over the 30-byte limit,
    // so the next line opens file 2.
    logger.logText("a line of twenty");  // 31 bytes with time and line break
    logger.logText("next");
    EXPECT_EQ(logger.getFileNumber(), 2);
    // A new base name restarts the numbering at 1.
    logger.setFileName(folder.file("other.mtr"));
    EXPECT_EQ(logger.getFileNumber(), 1);
    logger.logText("x");
    EXPECT_TRUE(std::filesystem::exists(SDLCLogger::numberedFileName(folder.file("other.mtr"), 1)));
}

TEST_F(SDLCLoggerTest, NoLimitWhenSwitchedOffOrZero)
{
    SDLCLogger logger(base(), true);
    logger.setMaxFileSizeBytes(10);
    // With the limit switched off, a line of 39 bytes against a 10-byte limit still never rolls
    // the file over.
    logger.setSizeLimit(false);
    logger.logText("one line longer than ten");
    logger.logText("two");
    EXPECT_EQ(logger.getFileNumber(), 1);
    logger.setSizeLimit(true);
    // A maximum of zero or below means no limit at all, even while the limit is switched on.
    for (std::int64_t maximum : {0LL, -5LL}) {
        logger.setMaxFileSizeMb(static_cast<std::int32_t>(maximum));
        logger.logText("more");
        EXPECT_EQ(logger.getFileNumber(), 1) << maximum;
    }
    EXPECT_FALSE(std::filesystem::exists(numbered(2)));
}

TEST_F(SDLCLoggerTest, UnwritableFileIsReportedOncePerStreak)
{
    const std::string missing = folder.file("gone");
    // The folder "gone" does not exist, so every write fails until the test creates it.
    SDLCLogger logger(missing + "/trace.mtr", true);
    std::vector<std::string> reports;
    logger.setFailureReporter([&reports](const std::string& summary, const std::string& detail) {
        reports.push_back(summary + "|" + detail);
    });
    logger.logText("lost 1");
    logger.logText("lost 2");
    ASSERT_EQ(reports.size(), 1u);
    // The reporter gets a summary and a detail. Here the detail names the numbered file that could
    // not be written.
    EXPECT_NE(reports[0].find("UNABLE TO WRITE HDLC TRACE FILE|"), std::string::npos);
    EXPECT_NE(reports[0].find("trace(1).mtr"), std::string::npos);

    std::filesystem::create_directories(missing);
    // One successful write ends the failure streak, and the next failure is reported again.
    logger.logText("written");
    EXPECT_EQ(reports.size(), 1u);
    std::filesystem::remove_all(missing);
    logger.logText("lost 3");
    EXPECT_EQ(reports.size(), 2u) << "a new streak is reported again";
}

TEST_F(SDLCLoggerTest, LinesFromSeveralThreadsAreWhole)
{
    SDLCLogger logger(base(), true);
    logger.setSizeLimit(false);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < kLines; ++i) {
                logger.logBytes("RX; TIMEOUT; FRAME=",
                                ByteSequence(20, static_cast<std::uint8_t>(t)));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::string text = testsupport::readFile(numbered(1));
    // The back-reference \1 requires all 20 bytes of a line to carry one thread's value. A line
    // that interleaved output from two threads would therefore not match.
    const std::regex line(R"(13:45:10\.27; RX; TIMEOUT; FRAME=(0[0-3])( \1){19};\r\n)");
    std::size_t count = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        ++count;
    }
    EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kLines));
    // Each line is the 32-character prefix, then 20 hex pairs with 19 spaces (59 characters), then
    // ";\r\n". That makes 94 bytes, so matching the total size rules out stray or partial text
    // between the lines.
    EXPECT_EQ(text.size(), count * std::string("13:45:10.27; RX; TIMEOUT; FRAME=").size() +
                               count * (20 * 3 - 1 + 3));
}

}  // namespace
