/*
 * Tests MainWindowCore built directly from fake dialogs, a fake info view and a fake splash, under
 * a clock fixed at one local time, so that dated log names and start-up and shutdown records can
 * be compared as exact text. Each test builds a core from options, where test mode chooses the
 * simulated adapter, and calls startUp. It then loads the sample site, enters or leaves a mode,
 * sends a window message or loads a script, and reads the event log through records and hasRecord.
 * FakeDialogs can also write each box's title into the splash's step list, so a test can check
 * where a box falls among the splash's steps. The free functions that build dated log names and
 * mode records are tested on their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "App/ModeRecords.h"
#include "Logger/LogEntry.h"
#include "Platform/AtomTable.h"
#include "Platform/Clock.h"
#include "Platform/PlatformInfo.h"
#include "Platform/WindowMessages.h"
#include "Support/TemporaryFolder.h"
#include "MainWindowFakeDialogs.h"

namespace {

using mainwindow_test::dataFolder;

// fileToOpen is the answer every open dialog gives; leave it unset to answer with no file. steps,
// when set, points at the list the splash writes to.
struct FakeDialogs : mainwindow_test::RecordingDialogs {
    std::optional<std::string> fileToOpen;
    // Where the boxes fall among the splash's steps, when set.
    std::vector<std::string>* steps = nullptr;

    // The title is added to the shared step list before the box is passed to the base, which still
    // records the box, so both records keep the same order.
    void messageBox(const std::string& text, const std::string& title, MessageIcon icon) override
    {
        if (steps != nullptr)
            steps->push_back("box " + title);
        RecordingDialogs::messageBox(text, title, icon);
    }

    // The dialog kind and the starting path are ignored; the same answer is given each time.
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return fileToOpen;
    }
};

// Only setOperatingMode is recorded, in call order; the tree and statistics calls do nothing.
struct FakeInfo : InfoView {
    std::vector<OperatingMode> modes;
    void setOperatingMode(OperatingMode mode) override { modes.push_back(mode); }
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override {}
    void updateLinkStatistics() override {}
};

// Both advance and close are written into one list, so a test can tell which steps came before the
// splash closed.
struct FakeSplash : Splash {
    std::vector<std::string> steps;
    void setVersionText(const std::string&) override {}
    void advance(const std::string& text, int, int) override { steps.push_back(text); }
    void close() override { steps.push_back("closed"); }
};

class MainWindowCoreTest : public ::testing::Test {
protected:
    MainWindowCore::Options options(bool testMode)
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);  // no script: automatic replies
        o.testMode = testMode;
        return o;
    }

    // Summary and detail pairs in the order of the log's cached entries, so index 0 is the first
    // record written since start-up.
    std::vector<std::pair<std::string, std::string>> records(MainWindowCore& core)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& entry : core.eventLog().cachedEntries())
            result.emplace_back(entry->getSummaryText(), entry->detail());
        return result;
    }

    // Matches the summary only, ignoring detail, and returns false on an empty log.
    bool hasRecord(MainWindowCore& core, const std::string& summary)
    {
        for (const auto& [s, d] : records(core))
            if (s == summary)
                return true;
        return false;
    }

    testsupport::TemporaryFolder folder;
    FakeDialogs dialogs;
    FakeInfo info;
    FakeSplash splash;
    // Every dated name and date text that the tests expect is built from this fixed time, so it
    // must change with them.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 3, 14, 5, 9)};

};

TEST_F(MainWindowCoreTest, TestModeStartUpWritesItsRecordAndDatedNames)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    // The step list is attached after construction but before startUp, so that the boxes startUp
    // shows go into the splash's list.
    dialogs.steps = &splash.steps;
    ASSERT_TRUE(core.startUp());

    // The missing reply script is reported once the splash has gone; the simulated adapter is
    // used all the same.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], "VESK - VESK.SIM load failed|Script Not Found.");
    ASSERT_GE(splash.steps.size(), 2u);
    // "closed" second to last and the box last shows that the box came after the splash had gone.
    EXPECT_EQ(splash.steps[splash.steps.size() - 2], "closed");
    EXPECT_EQ(splash.steps.back(), "box VESK - VESK.SIM load failed");
    ASSERT_NE(core.serialDevice(), nullptr);

    const auto log = records(core);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].first, "STARTUP");
    EXPECT_NE(log[0].second.find(" (TEST MODE)\r\n\r\nStartup Date: 03/03/2009 14:05:09"),
              std::string::npos);
    EXPECT_NE(log[0].second.find("\r\nIssue: 3713"), std::string::npos);
    EXPECT_EQ(core.getStatusPanel5(), "Test");
    // The off-mode log name is the Logs folder under the test folder, the SYSTEM prefix, and the
    // fixed time joined by underscores.
    EXPECT_EQ(core.getOffModeLogFileName(),
              (folder.path() / "Logs").string() + "/SYSTEM_2009_03_03_14_05_09.LOG");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Logs"));
}

TEST_F(MainWindowCoreTest, ABrokenReplyScriptIsNamedWithItsLineAndTheRestStillAnswers)
{
    folder.write("VESK.SIM", "! replies\nDEVICE 1\nUA, RR, RR,\nALERTS\nEND_SCRIPT\n");
    {
        MainWindowCore core(options(true), dialogs, info, splash);
        ASSERT_TRUE(core.startUp());
        // The fourth line of the script, ALERTS, is named with its line number, and the core still
        // has an adapter afterwards.
        EXPECT_EQ(dialogs.boxes,
                  (std::vector<std::string>{"VESK - VESK.SIM load failed|"
                                            "Unrecognised Token: [ALERTS] at line 4"}));
        ASSERT_NE(core.serialDevice(), nullptr);
    }
    dialogs.boxes.clear();
    folder.write("VESK.SIM", "DEVICE 1\nUA\nEND_SCRIPT\n");
    MainWindowCore good(options(true), dialogs, info, splash);
    ASSERT_TRUE(good.startUp());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowCoreTest, ModeActionTogglesTransponderOutstationOnTheSampleSite)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    EXPECT_TRUE(hasRecord(core, "CONFIGURATION FILE LOADED OK"));
    ASSERT_FALSE(core.recentFiles().empty());
    EXPECT_EQ(core.recentFiles()[0], (dataFolder() / "site.mot").string());

    // The fake dialog answers transponder questions from this queue, one entry per question, so 5
    // is the choice here.
    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    EXPECT_EQ(core.getMode(), OperatingMode::TransponderOutstation);
    EXPECT_EQ(core.router().getMode(), OperatingMode::TransponderOutstation);
    EXPECT_EQ(core.router().getTransponderAddress(), 5);
    EXPECT_EQ(core.getSelectedTransponder(), 5);
    EXPECT_EQ(core.router().getMessageTimeout(), 10000);  // two outstations
    EXPECT_EQ(core.getMessageTimeoutSeconds(), 10);
    EXPECT_EQ(core.comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(core.slaveLookup().isInPollList(1));
    EXPECT_TRUE(core.slaveLookup().isInPollList(2));
    EXPECT_TRUE(core.areActivityLedsArmed());
    EXPECT_TRUE(hasRecord(core, "TRANSPONDER-OUTSTATION"));
    // The part "M25/1240B" of the log name has its slash turned into an underscore, as
    // makeLogFileNameText does for the cases in ModeRecordsTest.
    EXPECT_EQ(core.eventLog().getFileName(),
              (folder.path() / "Logs").string() + "/TPR_M25_1240B_2009_03_03_14_05_09.LOG");

    core.actionModeTpr();  // the same action leaves the mode
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    EXPECT_EQ(core.router().getMode(), OperatingMode::Off);
    EXPECT_FALSE(core.slaveLookup().isInPollList(1));
    EXPECT_FALSE(core.areActivityLedsArmed());
    EXPECT_EQ(core.eventLog().getFileName(), core.getOffModeLogFileName());
    EXPECT_EQ(records(core).back(),
              std::make_pair(std::string("IDLE"), std::string("VESK in Off Mode")));
}

TEST_F(MainWindowCoreTest, EntryEndsInOffOnCancelUnknownTransponderOrNoConfiguration)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    ASSERT_TRUE(core.startUp());

    core.actionModeTpr();  // nothing loaded: no dialog, nothing entered
    EXPECT_EQ(core.getMode(), OperatingMode::Off);

    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    // The first question takes nullopt, standing for Cancel, and the second takes 77, which the
    // site does not hold; either way the mode stays Off.
    dialogs.transponders = {std::nullopt, std::optional<std::uint8_t>(77)};
    core.actionModeTpr();  // Cancel
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    core.actionModeTpr();  // a transponder the site does not hold
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    EXPECT_EQ(core.router().getMode(), OperatingMode::Off);
}

TEST_F(MainWindowCoreTest, MissingAdapterStopsTheEntryWithItsMessage)
{
    // Outside test mode no adapter is opened here, so entry stops at the adapter check, before any
    // transponder question.
    MainWindowCore core(options(false), dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back(),
              "VESK|    Unable to detect HD717, SL3612 or MicroGate serial adaptor!\r\rPlease "
              "ensure that the PC Card is inserted or USB device is connected, and select it in "
              "View -> Select Serial Device before reselecting Transponder mode.");
    // The one queued answer is still there, which proves the transponder dialog was never asked.
    EXPECT_EQ(dialogs.transponders.size(), 1u);  // the dialog was never shown
}

TEST_F(MainWindowCoreTest, BadConfigurationNamesItsLineAndLoadsNothing)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    const std::string bad = folder.write("bad.mot", "Issue 3\n001/2/000/000, M25/1234A\nxyz\n");
    EXPECT_FALSE(core.loadConfiguration(bad));
    EXPECT_FALSE(core.isConfigurationLoaded());
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().rfind("Error in Configuration File|", 0), 0u);
    EXPECT_NE(dialogs.boxes.back().find(" at line 3"), std::string::npos);
    // The bad file must not be at the head of the recent list, whether or not the list is empty.
    EXPECT_TRUE(core.recentFiles().empty() || core.recentFiles()[0] != bad);
}

TEST_F(MainWindowCoreTest, CloseSequenceLeavesTheModeSavesAndWritesShutdown)
{
    {
        MainWindowCore core(options(true), dialogs, info, splash);
        ASSERT_TRUE(core.startUp());
        ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
        dialogs.transponders.push_back(6);
        core.actionModeTpr();
        ASSERT_EQ(core.getMode(), OperatingMode::TransponderOutstation);

        dialogs.confirmAnswer = false;
        // Answered No, formCloseQuery returns false; formClose is then called directly and still
        // leaves the mode and writes SHUTDOWN with the fixed time.
        EXPECT_FALSE(core.formCloseQuery());
        EXPECT_EQ(dialogs.confirmed.back(), "Are you sure you want to exit?");
        core.formClose();
        EXPECT_EQ(core.getMode(), OperatingMode::Off);
        EXPECT_EQ(records(core).back().first, "SHUTDOWN");
        EXPECT_EQ(records(core).back().second, "Shutdown Date: 03/03/2009 14:05:09");
    }
    // The next start lists the site first under Reopen.
    MainWindowCore again(options(true), dialogs, info, splash);
    ASSERT_TRUE(again.startUp());
    ASSERT_FALSE(again.recentFiles().empty());
    EXPECT_EQ(again.recentFiles()[0], (dataFolder() / "site.mot").string());
}

TEST_F(MainWindowCoreTest, FailedPlatformCheckStillReachesReadyAndEndsTheProgram)
{
    // A platform info that fails the check: startUp returns false, but the splash still reaches
    // its Ready step.
    platform::FakePlatformInfo unsupported(false, true);
    MainWindowCore::Options o = options(true);
    o.platformInfo = &unsupported;
    MainWindowCore core(o, dialogs, info, splash);
    EXPECT_FALSE(core.startUp());
    // Only the check's box: the reply script does not matter to a program that ends.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].rfind("Incorrect Operating System|VESK could not start", 0), 0u);
    EXPECT_EQ(splash.steps[splash.steps.size() - 2], "Ready");
}

TEST_F(MainWindowCoreTest, LoadAskedByAnotherProgramIsConfirmedAndResumesTheMode)
{
    // The window message carries an atom that names the file; the core reads the path from this
    // table and deletes the atom whether or not the load is confirmed.
    platform::AtomTable atoms;
    MainWindowCore::Options o = options(true);
    o.atoms = &atoms;
    MainWindowCore core(o, dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    const std::string site = (dataFolder() / "site.mot").string();

    dialogs.confirmAnswer = false;
    std::uint16_t atom = atoms.add(site);
    core.handleWindowMessage({WM_VESK_LOAD_CONFIGURATION, 0, atom});
    EXPECT_EQ(dialogs.confirmed.back(), "Load New Configuration Data?");
    EXPECT_FALSE(core.isConfigurationLoaded());
    EXPECT_FALSE(atoms.text(atom).has_value());  // gone in every case

    dialogs.confirmAnswer = true;
    core.handleWindowMessage({WM_VESK_LOAD_CONFIGURATION, 0, atoms.add(site)});
    ASSERT_TRUE(core.isConfigurationLoaded());

    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    ASSERT_EQ(core.getMode(), OperatingMode::TransponderOutstation);
    // Reloading a good file while in a mode keeps that mode, both in the core and in the router,
    // and keeps the LEDs armed.
    core.handleWindowMessage({WM_VESK_LOAD_CONFIGURATION, 0, atoms.add(site)});
    EXPECT_EQ(core.getMode(), OperatingMode::TransponderOutstation);
    EXPECT_EQ(core.router().getMode(), OperatingMode::TransponderOutstation);
    EXPECT_TRUE(core.areActivityLedsArmed());

    const std::string bad = folder.write("bad.mot", "Issue 3\nxyz\n");
    core.handleWindowMessage({WM_VESK_LOAD_CONFIGURATION, 0, atoms.add(bad)});
    EXPECT_EQ(core.getMode(), OperatingMode::Off);  // a failed load leaves the mode
    EXPECT_EQ(core.router().getMode(), OperatingMode::Off);
}

TEST(ModeRecordsTest, DatedNamesKeepTheirFormAndStayInTheirFolder)
{
    const auto t = platform::makeLocalTime(2009, 3, 3, 14, 5, 9);
    struct Case {
        const char* prefix;
        const char* part;
        const char* expected;
    };
    // A prefix is joined as given and then followed by an underscore and the part; an empty part,
    // or an empty prefix and part, leaves out their underscores. In the last case the backslash
    // and the tab each become '_' while ".." is kept.
    const Case cases[] = {
        {"TPR", "A/12", "L/TPR_A_12_2009_03_03_14_05_09.LOG"},
        {"MON", "", "L/MON_2009_03_03_14_05_09.LOG"},
        {"", "", "L/2009_03_03_14_05_09.LOG"},
        {"INST_", "..\\x\ty", "L/INST__.._x_y_2009_03_03_14_05_09.LOG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeLogFileNameText("L/", c.prefix, c.part, t, true), c.expected) << c.part;
    // Trace names put two underscores between the date and the time and end in .mtr.
    EXPECT_EQ(makeTraceFileNameText("L/", t), "L/HDLC_2009_03_03__14_05_09.mtr");
    EXPECT_STREQ(modeRecord(OperatingMode::TransponderSimulation).summary, "TRANSPONDER-LCC");
    EXPECT_STREQ(modeRecord(OperatingMode::Off).detail, "VESK in Off Mode");
}

}  // namespace

namespace {

// A trace file that cannot be written is said in the event log.
TEST_F(MainWindowCoreTest, UnwritableTraceFileBecomesASystemRecord)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    // The folder "gone" does not exist, so the write of "lost" fails, and that failure must show
    // up as a system record.
    core.services().trace.setFileName((folder.path() / "gone" / "trace.mtr").string());
    core.services().trace.enable();
    core.services().trace.logText("lost");
    EXPECT_TRUE(hasRecord(core, "UNABLE TO WRITE HDLC TRACE FILE"));
}

// The window reads the host status and the STL rates through its terminal port, which is the real
// drivers' shared state.
TEST_F(MainWindowCoreTest, TerminalPortReadsTheDriversHostStatusAndRates)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    // No startUp is needed: the terminal drivers exist as soon as the core is built.
    EngineersTerminalDrivers& link = core.engineersTerminal();
    EXPECT_FALSE(link.hostStatus().typeReceived);
    link.currentHostStatus().setDeviceType(1);
    link.currentHostStatus().setDeviceAddress(0x0A);
    // The two logging flags map to bits 0 and 1, so false and true give loggingBits 2.
    link.currentHostStatus().setLoggingFlags(false, true);
    const HostStatusSnapshot status = link.hostStatus();
    EXPECT_TRUE(status.typeReceived);
    EXPECT_EQ(status.deviceType, 1);
    EXPECT_TRUE(status.addressReceived);
    EXPECT_EQ(status.address, 0x0A);
    EXPECT_TRUE(status.loggingReceived);
    EXPECT_EQ(status.loggingBits, 2);

    // The fifth of the five rates comes back through getRates as oal, here 19200.
    link.setBaudRates({9600, 4800, 2400, 1200, 19200});
    EXPECT_EQ(link.baudRates(), (std::array<int, 5>{9600, 4800, 2400, 1200, 19200}));
    std::uint16_t etr = 0, upstream = 0, down1 = 0, down2 = 0, oal = 0;
    link.stlBaudRates().getRates(etr, upstream, down1, down2, oal);
    EXPECT_EQ(oal, 19200);
}

// In the Engineer's Terminal IP mode the router puts what arrives into the window's IP driver.
TEST_F(MainWindowCoreTest, RouterHandsTheEngineersTerminalIpDriverWhatArrives)
{
    MainWindowCore core(options(true), dialogs, info, splash);
    EngineersTerminalDrivers& link = core.engineersTerminal();
    EXPECT_EQ(link.configuration(), &core.configuration());
    EXPECT_EQ(link.currentHostStatus().hostTypeText(), "Unknown");
    EXPECT_EQ(link.stlBaudRates().rates(), StlRates{});
    EXPECT_EQ(link.serialDriver().getComPort(), 1);

    // Before IP mode the router does not queue the message; after setEngineersTerminalIpMode the
    // same bytes queue one message.
    core.router().receiveIp("127.0.0.1:4001", ByteSequence({0x24, 0x01, 0x05, 0x03}), 0);
    EXPECT_EQ(link.ipDriver().queuedMessages(), 0u);
    core.router().setEngineersTerminalIpMode();
    core.router().receiveIp("127.0.0.1:4001", ByteSequence({0x24, 0x01, 0x05, 0x03}), 0);
    EXPECT_EQ(link.ipDriver().queuedMessages(), 1u);
}

// The window's script runtime is the script processor, which the router tells of its messages:
// the sample script of MODE OFF loads, so Run Script is offered; a script with errors is refused
// with their number.
TEST_F(MainWindowCoreTest, ScriptsLoadIntoTheProcessorThatTheRouterReportsTo)
{
    MainWindowCore core{options(true), dialogs, info, splash};
    ASSERT_TRUE(core.startUp());
    EXPECT_NE(core.router().getProcessor(), nullptr);

    core.loadScript((dataFolder() / "Scripts" / "off.scr").string());
    EXPECT_TRUE(core.isScriptLoaded());
    EXPECT_TRUE(hasRecord(core, "SCRIPT FILE LOADED OK"));
    EXPECT_TRUE(core.windowState().isEnabled(app::names::kActionRunScript));

    const std::string broken = folder.file("broken.scr");
    // Binary mode writes the CRLF line ends as they are; the box reports how many lines failed to
    // parse, here 2.
    std::ofstream(broken, std::ios::binary) << "MODE OFF\r\n12b\r\nWAITSEC\r\n";
    dialogs.boxes.clear();
    core.loadScript(broken);
    // A failed load clears the script loaded earlier and disables Run Script again.
    EXPECT_FALSE(core.isScriptLoaded());
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Load Failed|Script contains 2 syntax errors"});
    EXPECT_FALSE(core.windowState().isEnabled(app::names::kActionRunScript));
}

}  // namespace
