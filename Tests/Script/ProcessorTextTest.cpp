/*
 * Tests the processor's text features: expanding @-variables in texts, LOG and LOGSTRING records,
 * the comms and check statistics records that each MODE writes, dated log file names and their
 * folders, and the value an INPUT dialog stores. Each test sets variables or loads a script with
 * load, then reads the logger's records through records() and compares either the last record or a
 * filtered list. Tests that build file names pin the clock with ScopedFakeClock so the time stamp
 * in a name is known in advance. The processor, logger and temporary folder come from
 * ProcessorPortsFixture and are shared by the helpers and the assertions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Comms/CommsStatistics.h"
#include "Platform/Clock.h"
#include "ProcessorPortsFixture.h"
#include "Script/ProgramStatistics.h"
#include "Utility/Signaller.h"

namespace {

using ProcessorText = ProcessorPortsFixture;

// Steps the run through every statement of the script.
void runToEnd(Processor& processor)
{
    // The cap of 100 steps keeps a script that never stops from hanging the test; the scripts here
    // end well before it.
    for (int i = 0; i < 100 && processor.isRunning(); ++i)
        processor.step();
}

TEST_F(ProcessorText, ScriptTextsExpandTheVariablesOfTheRun)
{
    // Variables 0 to 3 are read back in texts as A to D, as the expected output below shows.
    processor->setVariable(0, 5);
    processor->setVariable(1, -1);
    processor->setVariable(2, 65);
    processor->setVariable(3, 255);
    // Trace: @8bA prints 5 as eight binary digits, 00000101; @4hD prints 255 as four hex digits,
    // 00FF; @hB prints -1 as the full 32-bit hex value, FFFFFFFF; @3dB prints -1 as a sign and
    // three decimal digits, -001; @cC prints 65 as a character, A. Then #41 adds a second A and
    // #0D a carriage return.
    EXPECT_EQ(processor->formatText("@8bA @4hD @hB @3dB @cC#41#0D"),
              "00000101 00FF FFFFFFFF -001 AA\r");
    processor->setVariable(3, -1);
    // With no width given, @x prints all eight hex digits of D, which is now -1.
    EXPECT_EQ(processor->formatText("@xD"), "FFFFFFFF");
}

TEST_F(ProcessorText, LogAndLogStringWriteLogRecords)
{
    // The << prints the load's records if it fails, so the syntax errors appear in the test
    // output. Trace: A=@A gives A=12; @xA at 255 gives FF and @@ gives a single @; @oA at 8 gives
    // 10 in octal; LOGSTRING with A at 7 gives 007 A, without the quotes.
    ASSERT_TRUE(load({"MODE OFF", "@A := 12", "LOG A=@A", "@A := 255", "LOG @xA and @@", "@A := 8",
                      "LOG @oA", "@A := 7", "LOGSTRING \"@3A #41\""}))
        << ::testing::PrintToString(records());
    ASSERT_TRUE(processor->start());
    runToEnd(*processor);
    std::vector<std::string> logs;
    // rfind with position 0 is a prefix test, so only records whose heading is LOG are kept and
    // the mode and run records drop out.
    for (const std::string& record : records()) {
        if (record.rfind("LOG\t", 0) == 0)
            logs.push_back(record);
    }
    EXPECT_EQ(logs,
              (std::vector<std::string>{"LOG\tA=12", "LOG\tFF and @", "LOG\t10", "LOG\t007 A"}));
}

TEST_F(ProcessorText, CommsStatisticsNameEachDeviceByMode)
{
    startInMode("MODE TPROS 5");
    // -1 asks for every device; while none are polled the record says so in place of a list.
    processor->logCommsStatistics(-1);
    EXPECT_EQ(records().back(), "COMMS STATISTICS\tNO DEVICES CONFIGURED");

    // Without link statistics a device reads as not available.
    polling.polled = {5, 8};
    // Addresses print as three octal digits, so 5 reads as 005 and 8 as 010.
    processor->logCommsStatistics(-1);
    EXPECT_EQ(records().back(),
              "COMMS STATISTICS\tOutstation: 005\r\n - COMM STATS NOT AVAILABLE\r\n\r\n"
              "Outstation: 010\r\n - COMM STATS NOT AVAILABLE");

    Signaller signaller(nullptr);
    // The statistics are unpaused before counting, and then count two transmitted packets and one
    // received packet for address 8.
    CommsStatistics statistics(signaller);
    statistics.setPaused(false);
    statistics.countTransmitted(8);
    statistics.countTransmitted(8);
    statistics.countReceived(8);
    processor->setLinkStatistics(&statistics);
    // With 8 as the argument only that device is reported, so the body holds a single heading.
    processor->logCommsStatistics(8);
    std::string expected = "COMMS STATISTICS\tOutstation: 010\r\n";
    // The expected body is built from CommsStatistics itself over its 13 kinds, so the test checks
    // the layout and order of the lines rather than their names.
    for (int index = 0; index < 13; ++index) {
        const int kind = CommsStatistics::kindFromIndex(index);
        expected += "\r\n" + CommsStatistics::kindName(kind) + ": " +
                    std::to_string(statistics.getCount(8, kind));
    }
    EXPECT_EQ(records().back(), expected);
    // Pins one line by hand: the two countTransmitted calls must appear as a count of 2.
    EXPECT_NE(expected.find("\r\nPackets TX OK: 2"), std::string::npos);
    // Detaches the statistics, which live on this test's stack, before they go out of scope.
    processor->setLinkStatistics(nullptr);
}

TEST_F(ProcessorText, CommsStatisticsHeadingsOfTheOtherModes)
{
    struct Case {
        const char* mode;
        const char* heading;
    };
    // Each mode names the device its own way: by three-digit address, by IP address, as UNKNOWN,
    // or with the plain heading Device.
    const Case cases[] = {
        {"MODE LCCTPR \"site.mot\"", "Transponder: 012\r\n"},
        {"MODE OSTPR 3", "Outstation: 012\r\n"},
        {"MODE INSTATION 1, \"site.ip\"", "Outstation: 10.0.0.1:80\r\n"},
        {"MODE OUTSTATION NOCONFIG", "Outstation: UNKNOWN\r\n"},
        {"MODE IPINSTLCC NOCONFIG", "Device: 012\r\n"},
        {"MODE OFF", "Device: 012\r\n"},
    };
    // Maps device 10 to an IP address, so the INSTATION heading shows the address in place of the
    // number.
    processor->setDeviceIpAddresses({10}, {"10.0.0.1:80"});
    for (const Case& c : cases) {
        ASSERT_TRUE(load({c.mode}));
        // Only the OUTSTATION case contains that word, since INSTATION does not. With the
        // addresses cleared its heading reads UNKNOWN, and the two cases after it also run with no
        // addresses.
        if (std::string(c.mode).find("OUTSTATION") != std::string::npos)
            processor->clearDeviceIpAddresses();
        processor->logCommsStatistics(10);
        EXPECT_EQ(records().back(),
                  std::string("COMMS STATISTICS\t") + c.heading + " - COMM STATS NOT AVAILABLE")
            << c.mode;
    }
}

TEST_F(ProcessorText, LogFileNamesAreDatedAndTheirFolderMade)
{
    // The pinned time reappears in the file name as _2026_12_11__16_05_09.
    platform::ScopedFakeClock clock(platform::makeLocalTime(2026, 12, 11, 16, 5, 9));
    // The program in a folder of its own, so that "../Logs" stays inside the test's folder.
    const std::filesystem::path program = folder.path() / "bin";
    // A bare file name goes into a Logs folder beside the executable's folder, here bin/../Logs
    // inside the temporary folder.
    platform::overrideExecutableFolder(program);
    processor->openLogFile("run.txt");
    EXPECT_EQ(logger->getFileName(),
              (program / ".." / "Logs" / "run_2026_12_11__16_05_09.txt").string());
    // Opening the file also creates the missing Logs folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Logs"));

    clock.fake.set(platform::makeLocalTime(2024, 3, 2, 9, 5, 3));
    processor->setVariable(0, 7);
    const std::filesystem::path own = folder.path() / "own";
    // @A expands in the name, so run@A becomes run7; with no extension the time stamp ends the
    // name.
    processor->openLogFile((own / "run@A").string());
    EXPECT_EQ(logger->getFileName(), (own / "run7_2024_03_02__09_05_03").string());
    EXPECT_TRUE(std::filesystem::is_directory(own));

    // A folder written the Windows way.
    processor->openLogFile(folder.path().string() + "\\win\\x.log");
    // Backslashes come out as forward slashes, and the stamp goes before the .log extension.
    EXPECT_EQ(logger->getFileName(), folder.path().string() + "/win/x_2024_03_02__09_05_03.log");
}

TEST_F(ProcessorText, ALogFileFolderThatCannotBeMadeKeepsThePreviousFile)
{
    platform::ScopedFakeClock clock(platform::makeLocalTime(2024, 3, 2, 9, 5, 3));
    const std::string before = logger->getFileName();
    // A plain file where the folder should be.
    std::ofstream(folder.path() / "blocker") << "x";
    processor->openLogFile((folder.path() / "blocker" / "run.txt").string());
    // The failed open leaves the logger on its previous file name.
    EXPECT_EQ(logger->getFileName(), before);
    const std::string record = records().back();
    // A prefix test, because the record goes on with the folder's path.
    EXPECT_EQ(record.rfind("LOG FILE ERROR\tUnable to create the folder ", 0), 0u) << record;
}

TEST_F(ProcessorText, InputTakesTheTypedNumberOrTheDefault)
{
    struct Case {
        const char* typed;
        std::int32_t stored;
    };
    // Each case traced against a range of 0 to 10 with default 3: 12 is above the range and abc is
    // not a number, so both store 3; $A is read as hexadecimal, giving 10; -1 is below the range;
    // surrounding spaces are ignored, so " 0 " stores 0; empty text stores the default.
    const Case cases[] = {{"12", 3},  {"abc", 3}, {"7", 7},   {"3", 3},
                          {"$A", 10}, {"-1", 3},  {" 0 ", 0}, {"", 3}};
    for (const Case& c : cases) {
        processor->requestInput(1, "How many?", "Count", 0, 10, 3, 0);
        EXPECT_TRUE(processor->isWaitingForUser());
        // The default is offered as text for the dialog's edit box.
        EXPECT_EQ(processor->getInputDefault(), "3");
        processor->completeInput(c.typed);
        EXPECT_EQ(processor->getVariable(1), c.stored) << c.typed;
        // Each completed input clears the wait, so the next requestInput in the loop starts fresh.
        EXPECT_FALSE(processor->isWaitingForUser());
    }
    // A cancelled dialog hands back the edit text the processor gave, which stays empty.
    processor->requestInput(2, "Again?", "INPUT", 0, 10, 3, 0);
    // The edit text the processor offers is empty, so a cancel stores the default of 3.
    processor->completeInput(processor->getInputEditText());
    EXPECT_EQ(processor->getVariable(2), 3);
}

TEST_F(ProcessorText, CheckStatisticsRecordByMode)
{
    // Starts from zero counts, so the first record shows the empty-group shares: passes 100% and
    // the rest 0%.
    processor->checkStatistics().reset();
    startInMode("MODE TPROS 5");
    // In TPROS mode the heading names messages and frames, and the body includes the three frame
    // lines.
    processor->logCheckStatistics();
    EXPECT_EQ(
        records().back(),
        "CHECK MESSAGE/FRAME STATISTICS\tTotal Number of Tests: 0\r\n"
        "Total Number of Application Messages Checked: 0\r\n"
        "Total Number of Frames Checked: 0\r\n\r\n"
        "Application Message Passes: 0 (100.00%)\r\n"
        "Application Message Failures: 0 (0.00%)\r\n"
        "Application Message Timeouts: 0 (0.00%)\r\n\r\n"
        "Frame Passes: 0 (100.00%)\r\nFrame Failures: 0 (0.00%)\r\nFrame Timeouts: 0 (0.00%)");
    // Halts the first run before starting the next one in another mode.
    processor->halt();

    startInMode("MODE INSTATION 1, \"site.ip\"");
    processor->checkStatistics().increment(ProgramStatistics::MessagePasses);
    processor->checkStatistics().increment(ProgramStatistics::MessageTimeouts);
    processor->checkStatistics().increment(ProgramStatistics::MessageTimeouts);
    processor->logCheckStatistics();
    // One pass and two timeouts out of three give 33.33% and 66.67%, rounded to two decimals; the
    // INSTATION record leaves out the frame lines.
    EXPECT_EQ(records().back(), "CHECK MESSAGE STATISTICS\tTotal Number of Tests: 3\r\n"
                                "Total Number of Application Messages Checked: 3\r\n\r\n"
                                "Application Message Passes: 1 (33.33%)\r\n"
                                "Application Message Failures: 0 (0.00%)\r\n"
                                "Application Message Timeouts: 2 (66.67%)");
    // Leaves the counters at zero after the test.
    processor->checkStatistics().reset();
}

}  // namespace
