/*
 * Tests how the main window's logic starts a script run. Each test fills the fixture's `script`
 * record with the declared mode, transponder address and configuration file, then calls
 * `actionRunScript` and checks what followed: records in the event log, message timeouts in the
 * router and the window, dialog boxes, the loaded configuration and the run state. The fixture's
 * `script` record also counts starts, halts and device tables, and supplies `startAnswer` and
 * `chained`, so the tests can both steer and observe the run. Chaining and refused starts go
 * through the same record.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "MainWindowLogFixture.h"

namespace {

using namespace app::names;
using mainwindow_test::LogWindowFixture;

class MainWindowScriptTest : public LogWindowFixture {
protected:
    // Every test begins with a started window; tests that call `start()` again get a fresh window
    // for the next step.
    void SetUp() override { start(); }

    // A script declaring the mode, on transponder 5 of the sample site unless told otherwise.
    void declare(int mode, const std::string& configuration, std::uint8_t address = 5)
    {
        // Setting `loaded` marks the script as ready; `actionRunScript` reads all four fields from
        // this record.
        script.mode = mode;
        script.address = address;
        script.configuration = configuration;
        script.loaded = true;
    }
};

// One expected outcome per declared mode number, cast to `OperatingMode` in the loop.
struct ModeStart {
    int mode;
    bool withConfiguration;
    // A null detail means the mode writes no "SCRIPT MODE" record at all, which the loop checks by
    // counting every such record.
    const char* detail;  // null: no preparation, no record
    // The values follow the device count: 10 s for two devices, 5 s for one (as in the next test)
    // and 15 s for three.
    int timeoutSeconds;  // what the window shows (0: not set by the start)
};

// Each declared mode writes its own record; the window stays Off and holds the script's mode.
TEST_F(MainWindowScriptTest, EachDeclaredModeIsPreparedAndRecorded)
{
    // Modes without a configuration get an empty file name, so `declare` passes "" and the script
    // names no configuration.
    const ModeStart cases[] = {
        {0, true, "Script Running in OFF Mode", 0},
        {1, true, "Script Running in Transponder-Outstation Mode", 10},  // 2 outstations
        {2, true, "Script Running in LCC-Outstation Mode", 10},          // 2 transponders
        {3, true, "Script Running in Outstation-Transponder Mode", 0},
        {4, true, "Script Running in Transponder-LCC Mode", 0},
        {6, false, "Script Running in IP-Instation Mode", 3},
        {8, false, "Script Running in Instation-LCC IP Mode", 0},
        {9, false, "Script Running in IP-Outstation Simulation Mode", 0},
        {12, false, "Script Running in Engineer's Terminal Mode", 0},
        {5, true, nullptr, 0},
        {10, true, nullptr, 0},
    };
    // Each case restarts the window and resets `script`, so the counts of starts and records
    // belong to that case alone.
    for (const ModeStart& c : cases) {
        SCOPED_TRACE(c.mode);
        start();
        declare(c.mode, c.withConfiguration ? site() : std::string());
        core->actionRunScript();
        EXPECT_EQ(script.starts, 1);
        EXPECT_TRUE(core->isScriptRunning());
        EXPECT_EQ(core->getScriptMode(), static_cast<OperatingMode>(c.mode));
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        // Counts "SCRIPT MODE" records with any detail, so the null-detail cases can also check
        // that no other text was written.
        int modeRecords = 0;
        for (const auto& [summary, detail] : records())
            modeRecords += summary == "SCRIPT MODE" ? 1 : 0;
        if (c.detail != nullptr) {
            EXPECT_EQ(count("SCRIPT MODE", c.detail), 1);
        } else {
            EXPECT_EQ(modeRecords, 0);
        }
        if (c.timeoutSeconds != 0) {
            EXPECT_EQ(core->getMessageTimeoutSeconds(), c.timeoutSeconds);
        }
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();  // test mode: no adapter
        // Clears the counters and the declared fields before the next case's `declare`.
        script = {};
    }
}

TEST_F(MainWindowScriptTest, TimeoutsFollowTheDevicesOfTheDeclaredMode)
{
    declare(2, site());
    core->actionRunScript();
    // With two transponders the router waits 10000 ms, and the up-down control shows it in whole
    // seconds (10).
    EXPECT_EQ(core->router().getMessageTimeout(), 10000);
    EXPECT_EQ(core->windowState().get(kUpDownTprMessageTimeout).value, 10);
    EXPECT_TRUE(core->windowState().isChecked(kCheckBoxEnableLccTprTimeout));

    start();
    // Address 6 on the sample site gives one outstation, so the wait halves to 5000 ms.
    declare(1, site(), 6);  // one outstation
    core->actionRunScript();
    EXPECT_EQ(core->router().getMessageTimeout(), 5000);
    EXPECT_EQ(core->windowState().get(kUpDownOSMessageTimeout).value, 5);
    EXPECT_EQ(core->getSelectedTransponder(), 6);
}

// Three transponders: the sample site with transponder 6 copied to 7.
TEST_F(MainWindowScriptTest, ScriptedLccLinkWithThreeTranspondersWaitsFifteenSeconds)
{
    // Builds a three-transponder site from the sample by raising the count and appending a copy of
    // transponder 6's section renamed to 7.
    std::ifstream in(site(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t count = text.find("! Number of transponders");
    ASSERT_NE(count, std::string::npos);
    // The label "! Number of transponders" is 24 characters long, so the search starts just past
    // it and finds the first '2', which is the count.
    const std::size_t value = text.find('2', count + 24);
    text[value] = '3';
    const std::size_t six = text.find("! Transponder 006");
    ASSERT_NE(six, std::string::npos);
    std::string seven = text.substr(six);
    // The search resumes at the same offset, because the replaced text "/007/" no longer matches.
    for (std::size_t at = seven.find("/006/"); at != std::string::npos;
         at = seven.find("/006/", at))
        seven.replace(at, 5, "/007/");
    // Ends the last line so that the appended section starts on a line of its own.
    if (text.back() != '\n')
        text += "\r\n";
    text += seven;
    const std::string three = folder.file("three.mot");
    std::ofstream(three, std::ios::binary) << text;

    declare(2, three);
    core->actionRunScript();
    ASSERT_EQ(core->configuration().getNumberOfTransponders(), 3);
    // Three transponders give 15000 ms, 5000 ms more than the two-transponder case.
    EXPECT_EQ(core->router().getMessageTimeout(), 15000);
    EXPECT_EQ(core->windowState().get(kUpDownTprMessageTimeout).value, 15);
}

TEST_F(MainWindowScriptTest, ScriptedInstationWithoutConfigurationGetsTheWindowsAddressTable)
{
    declare(6, "");
    core->actionRunScript();
    // An IP instation with no configuration waits 3000 ms and takes its addresses from the
    // window's table, which here is empty.
    EXPECT_EQ(core->router().getMessageTimeout(), 3000);
    EXPECT_EQ(script.deviceTables, 1);
    EXPECT_TRUE(script.deviceAddresses.empty());
    EXPECT_TRUE(core->isIpLink());
}

TEST_F(MainWindowScriptTest, AnAddressTheConfigurationLacksIsARuntimeErrorAndTheRunStillStarts)
{
    declare(1, site(), 8);
    core->actionRunScript();
    // Address 8 is written as "010", the same three-digit form the scan records use; the error
    // record replaces the mode record, and the run still starts.
    EXPECT_EQ(count("RUNTIME ERROR", "INVALID TRANSPONDER ADDRESS 010"), 1);
    EXPECT_EQ(count("SCRIPT MODE", "Script Running in Transponder-Outstation Mode"), 0);
    EXPECT_EQ(script.starts, 1);
    EXPECT_TRUE(core->isScriptRunning());
}

TEST_F(MainWindowScriptTest, AScriptWithoutConfigurationClosesTheLoadedOne)
{
    // A configuration is loaded first so that the script's empty name can be seen to unload it.
    ASSERT_TRUE(core->loadConfiguration(site()));
    declare(1, "", 5);
    core->actionRunScript();
    EXPECT_FALSE(core->isConfigurationLoaded());
    EXPECT_FALSE(core->configuration().isLoaded());
    // No address check without a configuration: the router works address 0.
    EXPECT_EQ(count("SCRIPT MODE", "Script Running in Transponder-Outstation Mode"), 1);
    // With no configuration the one-device timeout of 5000 ms applies.
    EXPECT_EQ(core->router().getMessageTimeout(), 5000);
}

TEST_F(MainWindowScriptTest, TheScriptsConfigurationIsLoadedOrReportedWithItsLine)
{
    declare(2, site());
    core->actionRunScript();
    EXPECT_TRUE(core->isConfigurationLoaded());
    // A loaded script configuration also goes to the front of the recent-files list.
    EXPECT_EQ(core->recentFiles().front(), site());

    start();
    script = {};
    const std::string broken = folder.file("broken.mot");
    // A file holding only this line fails to load, and the error box names the line where it
    // failed.
    std::ofstream(broken) << "Issue 1\r\n";
    declare(2, broken);
    core->actionRunScript();
    ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes[1];
    EXPECT_EQ(dialogs.boxes[0].rfind("Error in Configuration File|", 0), 0u);
    EXPECT_NE(dialogs.boxes[0].find(" at line "), std::string::npos);
    int failed = 0;
    for (const auto& [summary, detail] : records())
        failed += summary == "CONFIGURATION FILE LOAD FAILED" ? 1 : 0;
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(core->isConfigurationLoaded());
    // A failed configuration load stops the run before the runtime is asked to start.
    EXPECT_EQ(script.starts, 0);  // no run without the configuration the script names
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_EQ(count("SCRIPT MODE", "Script Running in LCC-Outstation Mode"), 0);
}

TEST_F(MainWindowScriptTest, ARefusedStartClearsTheRunState)
{
    const std::string loaded = folder.file("t.scr");
    std::ofstream(loaded) << "MODE 2\r\n";
    core->loadScript(loaded);
    declare(2, site());
    // With `startAnswer` false the runtime refuses the start: the run state and script mode return
    // to Off, and Run Script is enabled again.
    script.startAnswer = false;
    core->actionRunScript();
    EXPECT_EQ(script.starts, 1);
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_EQ(core->getScriptMode(), OperatingMode::Off);
    EXPECT_TRUE(core->windowState().isEnabled(kActionRunScript));
}

TEST_F(MainWindowScriptTest, ChainingHaltsLoadsAndRunsTheNamedScript)
{
    declare(0, "");
    const std::string next = folder.file("next.scr");
    std::ofstream(next) << "MODE 0\r\n";
    core->loadScript(next);
    core->actionRunScript();
    ASSERT_EQ(script.starts, 1);

    // `onScriptChain` halts the current run, loads the file named in `chained` and starts it, so
    // each chain adds one halt and, on success, one start.
    script.chained = next;
    core->onScriptChain();
    EXPECT_EQ(script.halts, 1);
    EXPECT_EQ(script.starts, 2);
    EXPECT_TRUE(core->isScriptRunning());

    // A missing script: halted, the load fails, nothing starts.
    script.chained = folder.file("missing.scr");
    core->onScriptChain();
    EXPECT_EQ(script.halts, 2);
    EXPECT_EQ(script.starts, 2);
    EXPECT_FALSE(core->isScriptRunning());
}

TEST_F(MainWindowScriptTest, WithoutAnAdapterTheSerialStartsWarnAndTheRunStillStarts)
{
    // The `false` argument gives no hardware kinds, so the serial modes find no adapter: the
    // warning replaces the mode record, and the script start is still requested.
    start({}, false);  // no hardware kinds: no adapter
    declare(2, site());
    core->actionRunScript();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0],
              "VESK|    Unable to detect HD717, SL3612 or MicroGate serial adaptor!\r\rPlease "
              "ensure that the PC Card is inserted or USB device is connected, and select it in "
              "View -> Select Serial Device before restarting the script.");
    EXPECT_EQ(count("SCRIPT MODE", "Script Running in LCC-Outstation Mode"), 0);
    EXPECT_EQ(script.starts, 1);
}

TEST_F(MainWindowScriptTest, RunScriptStaysDisabledWithTheStandIn)
{
    ScriptRuntimeStandIn standIn;
    core->setScriptRuntime(standIn);
    core->loadScript((mainwindow_test::dataFolder() / "site.mot").string());  // nothing compiles
    EXPECT_FALSE(core->windowState().isEnabled(kActionRunScript));
}

}  // namespace
