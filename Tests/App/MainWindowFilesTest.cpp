/*
 * Tests how the main window core handles files: loading configurations, simulations and scripts,
 * the log records and boxes each load gives, the Reopen menu, close confirmations, the builder
 * tool, help documents and which window controls are enabled or checked. Each fixture test gets a
 * fresh temporary program folder, an ini-backed registry inside it, a fixed clock and fakes for
 * dialogs, info view, splash, script runtime and desktop. The fakes record what the core asked of
 * them and return answers the test set beforehand. So a test fills a queue or flag, calls a core
 * action, then compares the recorded lists and the core's window state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "Logger/LogEntry.h"
#include "Platform/Clock.h"
#include "Platform/RegistryStore.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "MainWindowFakeDialogs.h"

namespace {

using namespace app::names;

using mainwindow_test::dataFolder;

// Adds the file-open dialog to the shared recording fake: each request is kept as its kind and
// starting folder, and the answer is fileToOpen, which gives no file unless a test sets one.
struct FakeDialogs : mainwindow_test::RecordingDialogs {
    std::optional<std::string> fileToOpen;
    std::vector<std::pair<FileDialogKind, std::string>> fileDialogs;

    std::optional<std::string> openFile(FileDialogKind kind, const std::string& folder) override
    {
        fileDialogs.emplace_back(kind, folder);
        return fileToOpen;
    }
};

// Only LCC tree draws are counted; the dynamic data reset test compares the count before and after
// to see whether the tree was drawn again.
struct FakeInfo : InfoView {
    int trees = 0;
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override { ++trees; }
    void updateLinkStatistics() override {}
};

// The splash is driven during startUp but nothing it is told is checked, so every call is ignored.
struct FakeSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// Compiles whatever it is given with the next count of errors from its list (0 when empty).
struct FakeScriptRuntime : ScriptRuntime {
    std::deque<std::int32_t> errors;
    bool loaded = false;
    std::string fileName;
    int clears = 0;
    int halts = 0;
    // A load counts as loaded only when its count is zero, and only then is the tokenizer's file
    // name kept; any failed load leaves neither flag nor name from an earlier success.
    std::int32_t loadScript(FileTokenizer& tokenizer) override
    {
        const std::int32_t count = errors.empty() ? 0 : errors.front();
        if (!errors.empty())
            errors.pop_front();
        loaded = count == 0;
        fileName = loaded ? tokenizer.getFileName() : std::string();
        return count;
    }
    // Counted so tests can check that the core dropped the earlier script exactly once, and reset
    // so isScriptLoaded and getScriptFileName report nothing afterwards.
    void clearScript() override
    {
        ++clears;
        loaded = false;
        fileName.clear();
    }
    bool isScriptLoaded() const override { return loaded; }
    std::string getScriptFileName() const override { return fileName; }
    // Counts halt requests; nothing else happens, since the fake never runs a script.
    void halt() override { ++halts; }
    void setDeviceIpAddresses(const std::vector<std::uint8_t>&,
                              const std::vector<std::string>&) override
    {
    }
    // Fixed answers: mode 0, address 0, no configuration file, and a start that always fails, so
    // no script ever runs in these tests.
    std::int32_t getMode() const override { return 0; }
    std::uint8_t getScriptModeAddress() const override { return 0; }
    bool usesConfiguration() const override { return false; }
    std::string getScriptConfigurationFile() const override { return {}; }
    bool start() override { return false; }
    bool isRunning() const override { return false; }
    std::string getRunScriptFileName() const override { return {}; }
};

// Every request becomes one text line in calls, in order, and all of them return the same answer;
// for example startProgram("/t/TalvenB.exe", {"/VESK"}) records "start /t/TalvenB.exe /VESK",
// which the builder tests compare whole.
struct FakeDesktop : Desktop {
    bool answer = true;
    std::vector<std::string> calls;
    bool open(const std::string& document, const std::string&) override
    {
        calls.push_back("open " + document);
        return answer;
    }
    bool explore(const std::string& folder) override
    {
        calls.push_back("explore " + folder);
        return answer;
    }
    bool startProgram(const std::string& program,
                      const std::vector<std::string>& arguments) override
    {
        std::string call = "start " + program;
        for (const std::string& argument : arguments)
            call += " " + argument;
        calls.push_back(call);
        return answer;
    }
    void raiseWindow() override {}
    void enableWindow(bool) override {}
};

class MainWindowFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.setScriptRuntime(script);
        core.setDesktop(desktop);
        ASSERT_TRUE(core.startUp());
        dialogs.boxes.clear();  // the missing reply script of the test folder
    }

    // The shared test options plus this fixture's registry, so whatever the core reads or writes
    // there lands in registry.ini inside the temporary folder.
    MainWindowCore::Options options()
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        o.registry = &registry;
        return o;
    }

    // Writes in binary so the "\r\n" endings the tests spell out reach the file unchanged on every
    // platform; an existing file of that name is replaced, and the full path is returned for
    // handing to the core.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Summary and detail of each cached log entry, in the log's own order.
    std::vector<std::pair<std::string, std::string>> records()
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& entry : core.eventLog().cachedEntries())
            result.emplace_back(entry->getSummaryText(), entry->detail());
        return result;
    }
    std::vector<std::string> summaries()
    {
        std::vector<std::string> result;
        for (const auto& [summary, detail] : records())
            result.push_back(summary);
        return result;
    }
    // Scans every record and keeps overwriting, so the detail of the last record with that summary
    // is returned, or an empty string when none has it.
    std::string detailOf(const std::string& summary)
    {
        std::string found;
        for (const auto& [s, d] : records())
            if (s == summary)
                found = d;
        return found;
    }
    // The item texts of the Reopen menu as the window state now holds them, for example "&0
    // /s/a.mot" or "-" for a separator.
    const std::vector<std::string>& reopenItems()
    {
        return core.windowState().get(kMenuFileReopen).items;
    }
    bool enabled(std::string_view name) { return core.windowState().isEnabled(name); }

    testsupport::TemporaryFolder folder;
    // Member order is construction order: folder must exist before the registry file path and
    // options() use it.
    platform::IniRegistryStore registry{folder.path() / "registry.ini"};
    FakeDialogs dialogs;
    FakeInfo info;
    FakeSplash splash;
    FakeScriptRuntime script;
    FakeDesktop desktop;
    // Fixes the local time for the whole fixture, so anything the core takes from the clock is the
    // same on every run.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 3, 14, 5, 9)};
    // Declared last so every member the core is built from or refers to, including options()
    // reading folder and registry, is already constructed.
    MainWindowCore core{options(), dialogs, info, splash};
};

// ---- Records ----

TEST_F(MainWindowFilesTest, ConfigurationRecordNamesTheFileLccAndIssue)
{
    // The smallest configuration: an issue line, one LCC line and a count of 0 transponders, which
    // the expected detail ends with.
    const std::string name = write("empty.mot", "Issue 3\r\n001/2/000/000, M25/1234A\r\n0\r\n");
    ASSERT_TRUE(core.loadConfiguration(name)) << dialogs.boxes.front();
    EXPECT_EQ(detailOf("CONFIGURATION FILE LOADED OK"),
              "Configuration File \"" + name + "\" Loaded OK\r\nLcc: " +
                  core.configuration().getName() + "\r\nData Issue: Issue 3\r\n\r\n" +
                  "0 Transponders(s)");
}

TEST_F(MainWindowFilesTest, SimulationLoadWritesItsRecordBeforeTheConfigurationRecord)
{
    // The sample simulation names the sample configuration, so one load should produce both
    // records and set both flags.
    const std::string name = (dataFolder() / "site.msf").string();
    ASSERT_TRUE(core.loadSimulation(name)) << dialogs.boxes.front();
    EXPECT_TRUE(core.isSimulationLoaded());
    EXPECT_TRUE(core.isConfigurationLoaded());

    const std::vector<std::string> log = summaries();
    // Both searches find the first record with that summary; comparing the two iterators below
    // checks the simulation record was logged first.
    const auto simulation = std::find(log.begin(), log.end(), "VESK SIMULATION FILE LOADED OK");
    const auto configuration = std::find(log.begin(), log.end(), "CONFIGURATION FILE LOADED OK");
    ASSERT_NE(simulation, log.end());
    ASSERT_NE(configuration, log.end());
    EXPECT_LT(simulation, configuration);

    const std::string detail = detailOf("VESK SIMULATION FILE LOADED OK");
    // rfind at position 0 tests that the detail begins with this text, so only its opening is
    // fixed and the rest of the sample's listing may vary.
    EXPECT_EQ(detail.rfind("Simulation File \"" + name + "\" Loaded OK\r\n\r\nTransponder: ", 0),
              0u)
        << detail;
    // The detail also lists at least one outstation under the transponder.
    EXPECT_NE(detail.find("\r\n-- Outstation: "), std::string::npos) << detail;
    EXPECT_EQ(core.recentFiles().front(), name);

    // With a simulation loaded, only closing the simulation closes the configuration.
    EXPECT_FALSE(enabled(kActionCloseConfiguration));
    EXPECT_TRUE(enabled(kActionCloseSimFile));
    // Status bar slot 4 holds the simulation's file name without its folder.
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(4), "site.msf");
}

// ---- Simulation errors ----

TEST_F(MainWindowFilesTest, SimulationErrorsAreReportedWithTheirLine)
{
    const std::string site = (dataFolder() / "site.mot").string();
    struct Case {
        const char* file;
        std::string text;
        std::string box;
    };
    // Each case is a simulation body that fails at a different stage: a first line naming a
    // configuration that does not exist, nothing but comments, a site line without a transponder
    // count, and a configuration whose address line cannot be read, whose box comes from the
    // configuration rather than the simulation.
    const Case cases[] = {
        {"missing.msf", "missing.mot\r\n",
         "Error in Simulation File|Configuration file cannot be opened: missing.mot (No such "
         "file or directory) at line 1"},
        {"blank.msf", "! nothing but a comment\r\n",
         "Error in Simulation File|Blank vesk simulation file at line "},
        {"short.msf", "! site\r\n" + site + "\r\n! no transponder count\r\n",
         "Error in Simulation File|"},
        {"badsite.msf", write("bad.mot", "Issue 3\r\nnot an address\r\n") + "\r\n",
         "Error in Configuration File|"},
    };
    // Each case starts with no boxes and with the recent list as it was, so the checks below apply
    // to that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.boxes.clear();
        // A failed load must leave the recent file list exactly as before.
        const std::vector<std::string> before = core.recentFiles();
        EXPECT_FALSE(core.loadSimulation(write(c.file, c.text)));
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        // Only the expected prefix of "title|text" is fixed; the line-number check below covers
        // every case.
        EXPECT_EQ(dialogs.boxes[0].rfind(c.box, 0), 0u) << dialogs.boxes[0];
        EXPECT_NE(dialogs.boxes[0].find(" at line "), std::string::npos);
        EXPECT_FALSE(core.isConfigurationLoaded());
        EXPECT_FALSE(core.isSimulationLoaded());
        EXPECT_FALSE(core.configuration().isLoaded());
        EXPECT_EQ(core.getMode(), OperatingMode::Off);
        EXPECT_EQ(core.recentFiles(), before);
    }
}

TEST_F(MainWindowFilesTest, OnlySimulationFilesAreReadAsSimulations)
{
    // Handing a configuration file to the simulation load is refused without any box, nothing gets
    // loaded and nothing is added to the recent list.
    EXPECT_FALSE(core.loadSimulation((dataFolder() / "site.mot").string()));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(core.isConfigurationLoaded());
    EXPECT_TRUE(core.recentFiles().empty());

    // A loaded configuration stays as it was, whatever the other file's kind.
    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    // The IP configuration is refused as a simulation too, and the loaded configuration stays a
    // non-IP one with INS mode still disabled.
    EXPECT_FALSE(core.loadSimulation((dataFolder() / "site.ip").string()));
    EXPECT_TRUE(core.isConfigurationLoaded());
    EXPECT_FALSE(core.isIpConfiguration());
    EXPECT_FALSE(core.windowState().isEnabled(kActionModeIns));
}

TEST_F(MainWindowFilesTest, SimulationNamesItsConfigurationBesideItselfOrWithBackslashes)
{
    // A copy of the sample configuration beside the rewritten simulations, so their relative name
    // finds it in the temporary folder rather than in the sample folder.
    std::filesystem::copy_file(dataFolder() / "site.mot", folder.path() / "site.mot");
    std::string body;
    {
        std::ifstream in(dataFolder() / "site.msf", std::ios::binary);
        body.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The sample names "site.mot" relative to itself.
    EXPECT_TRUE(core.loadSimulation(write("moved.msf", body))) << dialogs.boxes.front();

    std::string windows = body;
    // Replaces the first "site.mot" (8 characters) with ".\\site.mot", a relative name with a
    // backslash separator, which must load as well.
    windows.replace(windows.find("site.mot"), 8, ".\\site.mot");
    EXPECT_TRUE(core.loadSimulation(write("windows.msf", windows))) << dialogs.boxes.front();
}

// ---- Script loads ----

TEST_F(MainWindowFilesTest, ScriptLoadsReportTheirErrors)
{
    struct Case {
        std::int32_t errors;
        const char* summary;
        const char* box;  // empty: no box
    };
    // One case per outcome: 0 errors loads with no box, 1 error uses the singular wording and 3
    // the plural.
    const Case cases[] = {
        {0, "SCRIPT FILE LOADED OK", ""},
        {1, "SCRIPT FILE LOAD FAILED", "Load Failed|Script contains 1 syntax error"},
        {3, "SCRIPT FILE LOAD FAILED", "Load Failed|Script contains 3 syntax errors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        dialogs.boxes.clear();
        // One queued count per load, so the fake returns exactly this case's error count.
        script.errors.push_back(c.errors);
        // A different name per case, so the front of the recent list shows this case's file and
        // not an earlier one.
        const std::string name = write("t" + std::to_string(c.errors) + ".scr", "MODE 1\r\n");
        core.loadScript(name);
        EXPECT_EQ(summaries().back(), c.summary);
        EXPECT_EQ(detailOf(c.summary),
                  "Script File \"" + name + (c.errors == 0 ? "\" Loaded OK" : "\" Load Failed"));
        // An empty box text stands for "no box at all".
        if (*c.box == '\0')
            EXPECT_TRUE(dialogs.boxes.empty());
        else
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(core.isScriptLoaded(), c.errors == 0);
        // The script stays viewable after syntax errors because the file exists; compare the
        // missing-file test, where it does not.
        EXPECT_TRUE(core.isScriptViewable());
        EXPECT_EQ(enabled(kActionRunScript), c.errors == 0);
        EXPECT_EQ(enabled(kActionCloseScript), c.errors == 0);
        EXPECT_EQ(core.recentFiles().front(), name);  // listed in every case
    }
}

TEST_F(MainWindowFilesTest, MissingScriptIsRecordedWithoutABoxAndStillListed)
{
    // Pretends a script was already loaded, so the failed load must clear it (one clear) rather
    // than leave it.
    script.loaded = true;  // a script from before goes
    const std::string name = folder.file("x.scr");
    core.loadScript(name);
    EXPECT_EQ(summaries().back(), "SCRIPT FILE LOAD FAILED");
    EXPECT_EQ(detailOf("SCRIPT FILE LOAD FAILED"), "Script File \"" + name + "\" Not Found");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(script.clears, 1);
    EXPECT_FALSE(core.isScriptLoaded());
    EXPECT_FALSE(core.isScriptViewable());
    EXPECT_EQ(core.recentFiles().front(), name);
    // The only recent file, so it is both the first and the last Reopen item, numbered &0.
    EXPECT_EQ(reopenItems().back(), "&0 " + name);
}

// No script runtime is set on this core, so any script load fails with one syntax error, and Run
// Script stays disabled.
TEST(MainWindowFilesStandIn, WithoutTheScriptRuntimeNoScriptCompiles)
{
    testsupport::TemporaryFolder folder;
    FakeDialogs dialogs;
    FakeInfo info;
    FakeSplash splash;
    // Options built by hand and without a registry, so this core does not share the fixture's
    // registry file.
    MainWindowCore::Options o;
    o.testMode = true;
    o.programFolder = folder.path();
    o.executablePath = folder.path() / "Vesk";
    o.simulationScript = folder.file("VESK.SIM");
    o.probeFramingLibrary = false;
    o.readyPauseMs = 0;
    MainWindowCore core(o, dialogs, info, splash);
    ASSERT_TRUE(core.startUp());
    dialogs.boxes.clear();
    const std::string name = folder.file("t.scr");
    std::ofstream(name) << "MODE 1\n";
    core.loadScript(name);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Load Failed|Script contains 1 syntax error"});
    EXPECT_FALSE(core.windowState().isEnabled(kActionRunScript));
    // Status bar slot 3 holds the script name, or the text shown when none is loaded.
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(3), "No script loaded");
}

// Whatever made the load fail, the script from before is gone: neither the status bar nor the
// script window names it, and it can be neither run nor closed.
TEST_F(MainWindowFilesTest, AScriptThatFailsToLoadLeavesNoScriptNamed)
{
    // Each case makes its failing script name inside a function, so the queued error count and the
    // folder are created only when that case runs, after the good load that precedes it.
    struct Case {
        const char* name;
        std::function<std::string()> failing;
    };
    const Case cases[] = {
        {"syntax errors",
         [this] {
             script.errors.push_back(2);
             return write("bad.scr", "MODE 1\r\n");
         }},
        {"not found", [this] { return folder.file("gone.scr"); }},
        {"a folder",
         [this] {
             std::filesystem::create_directories(folder.path() / "folder.scr");
             return folder.file("folder.scr");
         }},
    };
    const std::string good = write("good.scr", "MODE 1\r\n");
    // First item of the script panel, or an empty string when the panel has no items.
    const auto scriptPanel = [this] {
        const std::vector<std::string>& items = core.windowState().get("m_pStatusBarScript").items;
        return items.empty() ? std::string() : items[0];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a good script that is loaded and named, so the checks show the
        // failure removed it.
        core.loadScript(good);
        ASSERT_EQ(core.windowState().get(kStatusBar).items.at(3), "good.scr");
        ASSERT_EQ(scriptPanel(), good);
        core.loadScript(c.failing());
        EXPECT_EQ(summaries().back(), "SCRIPT FILE LOAD FAILED");
        EXPECT_FALSE(core.isScriptLoaded());
        EXPECT_FALSE(enabled(kActionRunScript));
        EXPECT_FALSE(enabled(kActionCloseScript));
        EXPECT_EQ(core.windowState().get(kStatusBar).items.at(3), "No script loaded");
        EXPECT_EQ(scriptPanel(), "");
    }
}

TEST_F(MainWindowFilesTest, ClosingAScriptUnloadsItAndHaltsARun)
{
    // The runtime's queue is empty, so this load succeeds and Close Script becomes enabled.
    core.loadScript(write("t.scr", "MODE 1\r\n"));
    ASSERT_TRUE(enabled(kActionCloseScript));
    core.actionCloseScript();
    EXPECT_FALSE(core.isScriptLoaded());
    EXPECT_FALSE(core.isScriptViewable());
    EXPECT_EQ(script.clears, 1);
    EXPECT_FALSE(enabled(kActionCloseScript));
    EXPECT_FALSE(enabled(kActionViewScript));
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(3), "No script loaded");
}

// The script window as the core drives it.
struct RecordingScriptWindow : MainWindowCore::LogWindows {
    bool shown = false;
    int refreshes = 0;
    bool isScriptWindowShown() const override { return shown; }
    void showScriptWindow(bool show) override { shown = show; }
    void refreshScriptWindow() override { ++refreshes; }
};

TEST_F(MainWindowFilesTest, ScriptWindowFollowsLoadsAndCloses)
{
    RecordingScriptWindow window;
    core.setLogWindows(window);
    // The View Script tool button, whose checked state should follow the window's shown state.
    const auto button = [this] { return core.windowState().isChecked("m_pToolButtonViewScript"); };
    const auto panel = [this] {
        const std::vector<std::string>& items = core.windowState().get("m_pStatusBarScript").items;
        return items.empty() ? std::string() : items[0];
    };

    const std::string good = write("good.scr", "MODE 0\r\n");
    core.loadScript(good);
    EXPECT_EQ(panel(), good);
    // View Script toggles: the first call shows the window and the second hides it.
    core.actionViewScript();
    EXPECT_TRUE(window.shown);
    EXPECT_TRUE(button());
    core.actionViewScript();
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(button());

    // A script with errors hides the window and raises the button.
    core.actionViewScript();
    script.errors.push_back(2);
    core.loadScript(write("bad.scr", "MODE 0\r\n"));
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(button());
    EXPECT_TRUE(core.isScriptViewable());

    // Close Script hides it and empties it, name and all.
    core.loadScript(good);
    core.actionViewScript();
    ASSERT_TRUE(window.shown);
    core.actionCloseScript();
    EXPECT_FALSE(window.shown);
    EXPECT_FALSE(button());
    // Neither loads nor the load with errors have refreshed the window so far; the close is the
    // first refresh, and the missing script below is the second.
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_EQ(panel(), "");

    // A script that is not found unloads what was there.
    core.loadScript(good);
    core.loadScript(folder.file("gone.scr"));
    EXPECT_EQ(window.refreshes, 2);
    EXPECT_EQ(panel(), "");
}

// ---- The Reopen menu ----

TEST_F(MainWindowFilesTest, ReopenMenuGroupsTheFilesByKind)
{
    // Added oldest first: the list is newest first.
    for (const char* name : {"/s/z.scr", "/s/e.mcf", "/s/d.msf", "/s/c.ip", "/s/b.M1T", "/s/a.mot"})
        core.settings().addRecentFile(name);
    // Configuration kinds (.mot, .M1T, .ip) come first, then simulations, then .mcf, then scripts,
    // each group split by a "-" separator; numbers run on across groups and separators take none.
    core.rebuildReopenMenu();
    const std::vector<std::string> expected = {
        "&0 /s/a.mot", "&1 /s/b.M1T", "&2 /s/c.ip", "-",          "&3 /s/d.msf",
        "-",           "&4 /s/e.mcf", "-",          "&5 /s/z.scr",
    };
    EXPECT_EQ(reopenItems(), expected);
    // reopenMenuFiles lines up with the menu items, so index 3, the first separator, has an empty
    // name and index 4 is the simulation.
    EXPECT_EQ(core.reopenMenuFiles().at(4), "/s/d.msf");
    EXPECT_TRUE(core.reopenMenuFiles().at(3).empty());
    EXPECT_TRUE(enabled(kMenuFileReopen));

    // A separator is not a file.
    core.reopenMenuItemClick(3);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowFilesTest, ReopenMenuShowsOnlyTheFirstMaxsizeFiles)
{
    // Eleven files added from f10 down to f0, so f0 is newest and f10, the eleventh, is not shown.
    for (int i = 10; i >= 0; --i)
        core.settings().addRecentFile("/s/f" + std::to_string(i) + ".mot");
    core.rebuildReopenMenu();
    ASSERT_EQ(reopenItems().size(), 10u);
    EXPECT_EQ(reopenItems().front(), "&0 /s/f0.mot");
    EXPECT_EQ(reopenItems().back(), "&9 /s/f9.mot");
}

TEST_F(MainWindowFilesTest, ReopeningAMissingFileRemovesEveryCopy)
{
    const std::string gone = folder.file("gone.mot");
    const std::string kept = (dataFolder() / "site.mot").string();
    // Added before kept, so it lies at index 1 of the menu and kept at index 0.
    core.settings().addRecentFile(gone);
    core.settings().addRecentFile(kept);
    core.rebuildReopenMenu();
    ASSERT_EQ(core.reopenMenuFiles().at(1), gone);

    // The file does not exist, so the click shows the box, drops the name from the recent list and
    // rebuilds the menu with kept alone.
    core.reopenMenuItemClick(1);
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{"Load Failed|File no longer exists and will be removed"});
    EXPECT_EQ(core.recentFiles(), std::vector<std::string>{kept});
    EXPECT_EQ(reopenItems(), std::vector<std::string>{"&0 " + kept});

    // An existing file goes to the load of its kind.
    core.reopenMenuItemClick(0);
    EXPECT_TRUE(core.isConfigurationLoaded());
}

TEST_F(MainWindowFilesTest, ReopenSendsEachKindToItsLoad)
{
    const std::string simulation = (dataFolder() / "site.msf").string();
    // reopen picks the load from the file's kind: a simulation here, a script next, and each one
    // goes to the front of the recent list.
    core.reopen(simulation);
    EXPECT_TRUE(core.isSimulationLoaded());
    const std::string scriptName = write("t.scr", "MODE 1\r\n");
    core.reopen(scriptName);
    EXPECT_TRUE(core.isScriptLoaded());
    EXPECT_EQ(core.recentFiles(), (std::vector<std::string>{scriptName, simulation}));
}

// ---- Close questions ----

TEST_F(MainWindowFilesTest, ClosingInAModeAsksFirst)
{
    const std::string site = (dataFolder() / "site.mot").string();
    ASSERT_TRUE(core.loadConfiguration(site));

    // In Off nothing is asked.
    core.actionCloseConfiguration();
    EXPECT_TRUE(dialogs.confirmed.empty());
    EXPECT_FALSE(core.isConfigurationLoaded());
    EXPECT_EQ(reopenItems(), std::vector<std::string>{"&0 " + site});

    ASSERT_TRUE(core.loadConfiguration(site));
    // Queued answer for the transponder choice that entering Transponder/Outstation mode asks for.
    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    ASSERT_EQ(core.getMode(), OperatingMode::TransponderOutstation);
    // A declined confirmation leaves both the mode and the configuration as they were.
    dialogs.confirmAnswer = false;
    core.actionCloseConfiguration();
    ASSERT_EQ(dialogs.confirmed.size(), 1u);
    EXPECT_EQ(dialogs.confirmed[0], "Closing the configuration file will force the VESK into "
                                    "\"OFF\" mode.\r\n\r\nAre you sure you want to continue?");
    EXPECT_EQ(core.getMode(), OperatingMode::TransponderOutstation);
    EXPECT_TRUE(core.isConfigurationLoaded());

    dialogs.confirmAnswer = true;
    core.actionCloseConfiguration();
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    EXPECT_FALSE(core.isConfigurationLoaded());
    // After closing, the outstation address list is empty and status bar slot 2 shows that no
    // configuration is loaded.
    EXPECT_TRUE(core.windowState().get(kComboBoxOSAddress).items.empty());
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(2), "No configuration loaded");
}

TEST_F(MainWindowFilesTest, ClosingTheSimulationAsksInAModeAndClosesTheConfiguration)
{
    ASSERT_TRUE(core.loadSimulation((dataFolder() / "site.msf").string()));
    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    ASSERT_EQ(core.getMode(), OperatingMode::TransponderOutstation);

    // Declining keeps the simulation loaded and the mode unchanged; accepting below goes to Off
    // and closes the configuration along with the simulation.
    dialogs.confirmAnswer = false;
    core.actionCloseSimulation();
    EXPECT_EQ(dialogs.confirmed.back(), "Closing the simulation file will force the VESK into "
                                        "\"OFF\" mode.\r\n\r\nAre you sure you want to continue?");
    EXPECT_TRUE(core.isSimulationLoaded());

    dialogs.confirmAnswer = true;
    core.actionCloseSimulation();
    EXPECT_EQ(core.getMode(), OperatingMode::Off);
    EXPECT_FALSE(core.isSimulationLoaded());
    EXPECT_FALSE(core.isConfigurationLoaded());
    EXPECT_FALSE(core.configuration().isLoaded());
    EXPECT_FALSE(enabled(kActionCloseSimFile));
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(4), "No sim file loaded");
}

// ---- The builder tool ----

TEST_F(MainWindowFilesTest, BuilderToolIsStartedFromItsRegisteredFolder)
{
    const std::filesystem::path tool = folder.path() / "builder";
    // A builder folder holding an empty file under the program name; the registry key's default
    // value, written with an empty value name, points at this folder.
    std::filesystem::create_directories(tool);
    std::ofstream(tool / "TalvenB.exe") << "";
    ASSERT_TRUE(registry.createKey(platform::RegistryRoot::LocalMachine,
                                   MainWindowCore::kBuilderKey));
    ASSERT_TRUE(registry.writeString(platform::RegistryRoot::LocalMachine,
                                     MainWindowCore::kBuilderKey, "", tool.string()));

    core.actionNewConfiguration();
    // The program is started once with the single argument "/VESK" through the desktop fake, and
    // no box is shown.
    EXPECT_EQ(desktop.calls,
              std::vector<std::string>{"start " + (tool / "TalvenB.exe").string() + " /VESK"});
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowFilesTest, MissingBuilderToolIsAWarning)
{
    const std::string warning =
        "Warning|Talven Builder could not be found or is not installed, please install the "
        "applicaion from the latest VESK release CD.";
    // No key; then a key without its value; then a folder without the program; then a program
    // that does not start.
    core.actionNewConfiguration();
    ASSERT_TRUE(registry.createKey(platform::RegistryRoot::LocalMachine,
                                   MainWindowCore::kBuilderKey));
    core.actionNewConfiguration();
    ASSERT_TRUE(registry.writeString(platform::RegistryRoot::LocalMachine,
                                     MainWindowCore::kBuilderKey, "", folder.path().string()));
    core.actionNewConfiguration();
    std::ofstream(folder.path() / "TalvenB.exe") << "";
    desktop.answer = false;
    core.actionNewConfiguration();
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>(4, warning));
    EXPECT_EQ(desktop.calls.size(), 1u);
}

// ---- Help, the log folder and dynamic data ----

TEST_F(MainWindowFilesTest, HelpDocumentsOpenWhenPresentAndWarnOtherwise)
{
    // Neither document exists in the program folder yet, so each action shows its box and nothing
    // is opened.
    core.actionReadme();
    core.actionUserManual();
    EXPECT_EQ(dialogs.boxes.at(0).rfind("Missing VESK Readme|Unable to find the VESK Readme", 0),
              0u);
    EXPECT_EQ(dialogs.boxes.at(1).rfind("Missing Reference Manual|", 0), 0u);
    EXPECT_TRUE(desktop.calls.empty());

    // A readme in the program folder, which the next readme action opens through the desktop
    // without any box.
    std::ofstream(folder.path() / "release.txt") << "notes";
    dialogs.boxes.clear();
    desktop.answer = false;  // the readme's viewer is not checked
    core.actionReadme();
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(desktop.calls.size(), 1u);
    EXPECT_EQ(desktop.calls[0], "open " + (folder.path() / "release.txt").string());

    // Explore asks the desktop to open the folder the core reports as its log folder.
    core.actionExploreLogFolder();
    EXPECT_EQ(desktop.calls.back(), "explore " + core.getLogFolder());
}

TEST_F(MainWindowFilesTest, ResetOfDynamicDataIsConfirmed)
{
    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    // Tree draws so far, so the check counts only draws caused by the reset.
    const int trees = info.trees;
    dialogs.confirmAnswer = false;
    // Declined: no redraw. Accepted below: exactly one LCC tree draw.
    core.actionResetDynamicData();
    EXPECT_EQ(info.trees, trees);
    dialogs.confirmAnswer = true;
    core.actionResetDynamicData();
    EXPECT_EQ(dialogs.confirmed.back(),
              "All dynamic data received from slave devices will be cleared!\r\rDo you wish to "
              "continue?");
    EXPECT_EQ(info.trees, trees + 1);
}

// ---- Address lists ----

TEST_F(MainWindowFilesTest, AddressListsGrowInStepWithTheirComboBoxes)
{
    ASSERT_TRUE(core.loadConfiguration((dataFolder() / "site.mot").string()));
    dialogs.transponders.push_back(5);
    core.actionModeTpr();
    // The outstation list has one item per stored address and starts with its first item selected;
    // for transponder 5 in the sample site the addresses are 1 and 2.
    const app::ControlState& outstations = core.windowState().get(kComboBoxOSAddress);
    ASSERT_EQ(outstations.items.size(), core.comboAddresses().size());
    EXPECT_EQ(outstations.selectedIndex, 0);
    EXPECT_EQ(core.comboAddresses(), (std::vector<std::uint8_t>{1, 2}));

    // Filling the LCC simulation list adds one address, 3 in all, lists only the configuration's
    // name and leaves that list disabled.
    core.fillSimLccCombo();
    EXPECT_EQ(core.comboAddresses().size(), 3u);
    EXPECT_EQ(core.windowState().get(kComboBoxLccSimAddress).items,
              std::vector<std::string>{core.configuration().getName()});
    EXPECT_FALSE(enabled(kComboBoxLccSimAddress));
}

// ---- The interface rules over the window state ----

TEST_F(MainWindowFilesTest, WindowStateFollowsTheRulesAfterEachOperation)
{
    const std::string site = (dataFolder() / "site.mot").string();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::pair<std::string_view, bool>> enabledStates;
        std::string_view checkedMode;
    };
    // Steps run in order and each starts from the state the previous step left; only the controls
    // listed for a step are checked.
    const Step steps[] = {
        {"nothing loaded", [] {},
         {{kActionOpenConfiguration, true}, {kActionModeTpr, false}, {kActionCloseConfiguration, false},
          {kMenuFileReopen, false}, {kActionModeOff, false}, {kActionSlaveAutoScan, false}},
         kActionModeOff},
        {"configuration loaded", [&] { core.loadConfiguration(site); },
         {{kActionModeTpr, true}, {kActionCloseConfiguration, true}, {kMenuFileReopen, true},
          {kActionResetDynamicData, true}, {kActionViewData, true}},
         kActionModeOff},
        {"in a mode", [&] {
             dialogs.transponders.push_back(5);
             core.actionModeTpr();
         },
         {{kActionOpenConfiguration, false}, {kActionCloseConfiguration, false},
          {kMenuFileReopen, false}, {kActionModeOff, true}, {kActionModeLcc, true},
          {kSelectSccDevice, false}},
         kActionModeTpr},
        {"back in Off", [&] { core.actionModeOff(); },
         {{kActionOpenConfiguration, true}, {kActionModeOff, false}},
         kActionModeOff},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        for (const auto& [name, on] : step.enabledStates)
            EXPECT_EQ(enabled(name), on) << name;
        // Exactly one of the three mode actions is checked, the one the step names.
        for (std::string_view action : {kActionModeOff, kActionModeTpr, kActionModeLcc})
            EXPECT_EQ(core.windowState().isChecked(action), action == step.checkedMode) << action;
    }
    // Slot 2 shows the configuration's file name and slot 5 shows "Test" for a core in test mode.
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(2), "site.mot");
    EXPECT_EQ(core.windowState().get(kStatusBar).items.at(5), "Test");
}

TEST_F(MainWindowFilesTest, OpenDialogsStartInTheDataFolderWhenThereIsOne)
{
    // fileToOpen is empty, so each dialog is recorded and nothing is loaded.
    core.actionOpenSimulation();
    core.actionOpenScript();
    std::filesystem::create_directories(folder.path() / "Data");
    core.actionOpenScript();
    // With no Data folder the simulation dialog starts in the program folder and the script dialog
    // in "."; once Data exists, the script dialog starts there.
    ASSERT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs[0],
              std::make_pair(FileDialogKind::Simulation, folder.path().string()));
    EXPECT_EQ(dialogs.fileDialogs[1], std::make_pair(FileDialogKind::Script, std::string(".")));
    EXPECT_EQ(dialogs.fileDialogs[2],
              std::make_pair(FileDialogKind::Script, (folder.path() / "Data").string()));
}

}  // namespace
