// The running script's windows: DISPLAY, the statistics windows, PROMPT and INPUT, handled on the
// GUI thread as their messages arrive.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/ProcessorScriptRuntime.h"
#include "MainWindowLogFixture.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Script/ScriptCommsDriver.h"
#include "Support/SteppedTicks.h"
#include "Support/WaitFor.h"

namespace {

using mainwindow_test::FakeLogWindows;
using mainwindow_test::LogDialogs;
using mainwindow_test::QuietSplash;
using mainwindow_test::RecordingInfo;
using mainwindow_test::RecordingScriptRuntime;

// Remembers what the script's windows were asked to show and answers as the test says.
struct ScriptWindowDialogs : LogDialogs {
    std::vector<std::string> calls;
    bool pressStop = false;  // the prompt's stop button
    std::optional<std::string> inputAnswer;
    int promptSeconds = -1;
    int inputMs = -1;
    std::string inputDefault;

    void showScriptDisplay(bool show, const std::string& text, const std::string& caption) override
    {
        calls.push_back(show ? "display " + caption + "|" + text : "hide display");
    }
    void showScriptStatistics() override { calls.push_back("statistics"); }
    void showScriptTestStatistics() override { calls.push_back("test statistics"); }
    void scriptPrompt(const std::string& text, const std::string& caption, int timeoutSeconds,
                      const std::function<void()>& onHalt) override
    {
        calls.push_back("prompt " + caption + "|" + text);
        promptSeconds = timeoutSeconds;
        if (pressStop)
            onHalt();
    }
    std::optional<std::string> scriptInput(const std::string& text, const std::string& caption,
                                           const std::string& defaultText, int timeoutMs,
                                           const std::function<void()>& onHalt) override
    {
        calls.push_back("input " + caption + "|" + text);
        inputDefault = defaultText;
        inputMs = timeoutMs;
        if (pressStop)
            onHalt();
        return inputAnswer;
    }
};

struct ScriptWindowRuntime : RecordingScriptRuntime {
    std::int32_t promptTimeout = 0;
    int waitsCleared = 0;
    std::vector<std::string> completed;
    std::string getDisplayText() const override { return "Step 2 of 3"; }
    std::string getDisplayCaption() const override { return "Dry run"; }
    std::string getPromptText() const override { return "Ready?"; }
    std::string getPromptCaption() const override { return "Check"; }
    std::int32_t getPromptTimeout() const override { return promptTimeout; }
    std::string getInputEditText() const override { return "first"; }
    std::string getInputDefault() const override { return "7"; }
    void clearWaitingForUser() override { ++waitsCleared; }
    void completeInput(const std::string& text) override { completed.push_back(text); }
};

class MainWindowScriptWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<MainWindowCore>(mainwindow_test::testOptions(folder), dialogs, info,
                                                splash);
        core->setScriptRuntime(script);
        core->setLogWindows(windows);
        ASSERT_TRUE(core->startUp());
        dialogs.calls.clear();
    }

    void deliver(std::uint32_t id, std::uintptr_t wParam = 0)
    {
        core->handleWindowMessage(platform::UiMessage{id, wParam, 0});
    }

    testsupport::TemporaryFolder folder;
    ScriptWindowDialogs dialogs;
    RecordingInfo info;
    QuietSplash splash;
    FakeLogWindows windows;
    ScriptWindowRuntime script;
    std::unique_ptr<MainWindowCore> core;
};

TEST_F(MainWindowScriptWindowsTest, DisplayAndStatisticsWindowsFollowTheirMessages)
{
    deliver(WM_VESK_SCRIPT_DISPLAY, 1);
    deliver(WM_VESK_SCRIPT_SHOW_STATISTICS);
    deliver(WM_VESK_SCRIPT_SHOW_TEST_STATISTICS);
    deliver(WM_VESK_SCRIPT_DISPLAY, 0);  // the end of a run
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"display Dry run|Step 2 of 3", "statistics",
                                                       "test statistics", "hide display"}));
}

TEST_F(MainWindowScriptWindowsTest, APromptEndsTheScriptsWaitWhenItCloses)
{
    script.promptTimeout = 30;
    deliver(WM_VESK_SCRIPT_PROMPT);
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"prompt Check|Ready?"}));
    EXPECT_EQ(dialogs.promptSeconds, 30);
    EXPECT_EQ(script.waitsCleared, 1);
    EXPECT_EQ(script.halts, 0);

    // The stop button halts the run; the wait is still cleared.
    dialogs.pressStop = true;
    script.promptTimeout = -5;  // no time-out
    deliver(WM_VESK_SCRIPT_PROMPT);
    EXPECT_EQ(dialogs.promptSeconds, 0);
    EXPECT_EQ(script.halts, 1);
    EXPECT_EQ(script.waitsCleared, 2);
}

struct InputCase {
    std::optional<std::string> answer;  // nothing: Cancel, time-out or stop
    bool stop;
    const char* completed;
    int halts;
};

TEST_F(MainWindowScriptWindowsTest, InputGivesTheAnswerOrTheFirstEditTextToTheScript)
{
    const InputCase cases[] = {
        {std::string("42"), false, "42", 0},
        {std::string(""), false, "", 0},
        {std::nullopt, false, "first", 0},
        {std::nullopt, true, "first", 1},
    };
    script.promptTimeout = 3;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.completed);
        script.completed.clear();
        script.halts = 0;
        dialogs.inputAnswer = c.answer;
        dialogs.pressStop = c.stop;
        deliver(WM_VESK_SCRIPT_INPUT);
        EXPECT_EQ(dialogs.calls.back(), "input Check|Ready?");
        EXPECT_EQ(dialogs.inputDefault, "7");
        EXPECT_EQ(dialogs.inputMs, 3000);
        EXPECT_EQ(script.completed, (std::vector<std::string>{c.completed}));
        EXPECT_EQ(script.halts, c.halts);
    }
}

// The sample scripts on the program's own script processor, as Run Script starts them, with the
// window's queue drained on the test's thread and time moved by the script's own waits.
class MainWindowSampleScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue.setGuiThread();
        // Waits on this thread (a halt stopping the script's driver) serve the window's queue.
        previousQueue = platform::setApplicationQueue(&queue);
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        o.uiQueue = &queue;
        if (!simulationScript.empty())
            o.simulationScript = simulationScript;
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        queue.setHandler(
            [this](const platform::UiMessage& m) { return core->handleWindowMessage(m); });
        core->setLogWindows(windows);
        ASSERT_TRUE(core->startUp());
        dialogs.boxes.clear();
    }
    void TearDown() override
    {
        if (core)
            core->actionHaltScript();
        queue.drain();
        queue.setHandler({});
        core.reset();
        platform::setApplicationQueue(previousQueue);
    }

    // Loads and runs the script; true when it ended by itself.
    bool runToEnd(const std::string& name)
    {
        core->loadScript((scripts / name).string());
        if (!core->isScriptLoaded())
            return false;
        core->actionRunScript();
        return serveUntil([this] { return !core->isScriptRunning(); });
    }

    // Serves the window and moves time on until the condition holds; false at the deadline.
    // Time moves in step with the thread that runs the script (without a script, with the link's
    // thread), so that no time-out of the script runs out while that thread is held back.
    bool serveUntil(const std::function<bool()>& condition)
    {
        return testsupport::waitFor(condition, testsupport::kDefaultDeadline, [this] {
            queue.drain();
            ticks.fake.stepAfterLook(10, scriptThread());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // The thread of the running script's driver; 0 when none runs.
    std::uint32_t scriptThread()
    {
        auto* runtime = dynamic_cast<ProcessorScriptRuntime*>(&core->panelScriptRuntime());
        ScriptCommsDriver* driver = runtime ? runtime->processor().getCurrentDriver() : nullptr;
        return driver && driver->isActive() ? driver->getThreadId() : 0;
    }

    std::string newestDetail(const std::string& summary)
    {
        std::string detail;
        for (const auto& entry : core->eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                detail = entry->detail();
        return detail;
    }

    int count(const std::string& summary, const std::string& detailPart = {})
    {
        int n = 0;
        for (const auto& entry : core->eventLog().cachedEntries())
            if (entry->getSummaryText() == summary &&
                entry->detail().find(detailPart) != std::string::npos)
                ++n;
        return n;
    }

    platform::UiEventQueue* previousQueue = nullptr;
    std::string simulationScript;  // empty: none
    std::filesystem::path scripts = mainwindow_test::dataFolder() / "Scripts";
    platform::ScopedSource<testsupport::SteppedTicks, platform::setTickSource> ticks;
    testsupport::TemporaryFolder folder;
    platform::UiEventQueue queue;
    ScriptWindowDialogs dialogs;
    RecordingInfo info;
    QuietSplash splash;
    FakeLogWindows windows;
    std::unique_ptr<MainWindowCore> core;
};

TEST_F(MainWindowSampleScriptTest, TheDryRunScriptRunsFromRunScriptToItsEnd)
{
    dialogs.inputAnswer = "0";  // no second round
    ASSERT_TRUE(runToEnd("off.scr"));
    EXPECT_EQ(dialogs.calls,
              (std::vector<std::string>{
                  "display Dry run|Step 1 of 3", "display Dry run|Step 2 of 3",
                  "display Dry run|Step 3 of 3", "input Dry run|Run it once more (1 yes, 0 no)?",
                  "prompt Dry run|Dry run finished", "hide display"}));
    EXPECT_EQ(dialogs.inputMs, 30000);
    EXPECT_EQ(count("SCRIPT MODE", "Script Running in OFF Mode"), 1);
    EXPECT_EQ(count("LOG", "Dry run started"), 1);
    EXPECT_EQ(count("LOG", "Dry run finished after 3 steps"), 1);
    EXPECT_EQ(count("CHECK MESSAGE/FRAME STATISTICS", "Total Number of Tests: 0"), 1);
    EXPECT_EQ(count("SCRIPT TERMINATED"), 0);
    EXPECT_EQ(count("IDLE", "VESK in Off Mode"), 1);  // the end of the run
    EXPECT_FALSE(core->windowState().isEnabled(app::names::kActionHaltScript));
    EXPECT_TRUE(core->windowState().isEnabled(app::names::kActionRunScript));
}

// Test mode on the sample site as the start command lays it out and starts the program: the
// working folder is the program's own, the site lies in Data/ beside the program with the sample
// scripts in Data/Scripts/, and the reply script VESK.SIM beside the program is opened by its
// bare name. The scripts are opened from where they lie, as the file dialog gives them.
class SampleSiteScriptTest : public MainWindowSampleScriptTest {
protected:
    void SetUp() override
    {
        std::filesystem::copy(mainwindow_test::dataFolder(), folder.path() / "Data",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(folder.path() / "Data" / "VESK.SIM", folder.path() / "VESK.SIM");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        simulationScript = "VESK.SIM";
        scripts = folder.path() / "Data" / "Scripts";
        MainWindowSampleScriptTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowSampleScriptTest::TearDown();
        std::filesystem::current_path(previous);
    }

    // Every check passed and nothing timed out or failed; the site was loaded so many times.
    void expectTheExtendedStatusScriptPassed(int siteLoads = 1)
    {
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();
        EXPECT_EQ(count("CONFIGURATION FILE LOADED OK",
                        "\"" + (folder.path() / "Data" / "site.mot").string() + "\""),
                  siteLoads);
        EXPECT_EQ(count("SCRIPT MODE", "Transponder-Outstation"), 1);
        EXPECT_EQ(count("RUNTIME ERROR"), 0);
        EXPECT_EQ(count("CHECKRECV MESSAGE - PASSED", "Hex: 21 22 01"), 1);
        EXPECT_EQ(count("CHECKRECV MESSAGE - FAILED"), 0);
        EXPECT_EQ(count("CHECKRECV MESSAGE TIMEOUT"), 0);
        EXPECT_EQ(count("RECEIVE TIMEOUT"), 0);
        EXPECT_EQ(count("LOG", "Extended status failed"), 0);
        EXPECT_EQ(
            count("CHECK MESSAGE/FRAME STATISTICS", "Application Message Passes: 1 (100.00%)"), 1);
        ASSERT_FALSE(dialogs.calls.empty());
        EXPECT_EQ(dialogs.calls.front(), "prompt TPROS|Extended status test finished");
    }

    std::filesystem::path previous;
};

TEST_F(SampleSiteScriptTest, TheExtendedStatusScriptPassesEveryCheckOnTheSimulatedLink)
{
    ASSERT_TRUE(runToEnd("tpros.scr"));
    expectTheExtendedStatusScriptPassed();
}

// As the README has it: the site loaded, the Transponder-Outstation mode run until the reply
// script's lists are used up and left, the dry run (which closes the configuration), then the
// extended status script.
TEST_F(SampleSiteScriptTest, TheReadmeStepsInTheirOrderPass)
{
    ASSERT_TRUE(core->loadConfiguration((folder.path() / "Data" / "site.mot").string()));
    dialogs.transponders.push_back(5);
    core->actionModeTpr();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
    // Outstation 2's two alerts, two traffic data messages and extended status.
    EXPECT_TRUE(serveUntil([this] {
        return count("TRAFFIC DATA") >= 2 && count("DRASK ALERT") >= 2;
    })) << count("TRAFFIC DATA")
        << " " << count("DRASK ALERT");
    // The link's driver finishes its exchange before it stops: its own pauses move time on.
    ticks.fake.setAdvanceOnSleep(true);
    core->actionModeTpr();
    ticks.fake.setAdvanceOnSleep(false);
    ASSERT_EQ(core->getMode(), OperatingMode::Off);

    dialogs.inputAnswer = "0";
    ASSERT_TRUE(runToEnd("off.scr"));
    EXPECT_FALSE(core->isConfigurationLoaded());
    dialogs.calls.clear();
    dialogs.boxes.clear();

    ASSERT_TRUE(runToEnd("tpros.scr"));
    expectTheExtendedStatusScriptPassed(2);
}

// Every sample script that names a configuration finds it from the program's folder.
TEST_F(SampleSiteScriptTest, EverySampleScriptFindsItsConfiguration)
{
    const struct {
        const char* script;
        const char* configuration;
    } cases[] = {
        {"tpros.scr", "site.mot"},     {"lcctpr.scr", "site.mot"},   {"ostpr.scr", "site.mot"},
        {"tprlcc.scr", "site.mot"},    {"instation.scr", "site.ip"}, {"outstation.scr", "site.ip"},
        {"ipinstlcc.scr", "site.mcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const int loadedBefore = count("CONFIGURATION FILE LOADED OK");
        core->loadScript((scripts / c.script).string());
        ASSERT_TRUE(core->isScriptLoaded());
        core->actionRunScript();
        core->actionHaltScript();
        queue.drain();
        EXPECT_EQ(count("CONFIGURATION FILE LOADED OK"), loadedBefore + 1);
        EXPECT_NE(newestDetail("CONFIGURATION FILE LOADED OK")
                      .find("\"" + (folder.path() / "Data" / c.configuration).string() + "\""),
                  std::string::npos);
        EXPECT_EQ(count("CONFIGURATION FILE LOAD FAILED"), 0);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front();
    }
}

}  // namespace
