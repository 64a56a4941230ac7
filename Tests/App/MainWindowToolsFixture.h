/*
 * Sets up a window's logic in a temporary folder and drives it through test doubles. The
 * constructor makes the fixture's queue the GUI thread's and the application's, and forwards each
 * message to the logic once it exists. start() builds and starts the logic from options() or the
 * test's own options, then handles what start-up posted, so each test begins from a settled
 * window. The log helpers read the logic's cached event records in order. The destructor drops the
 * logic before the previous application queue comes back.
 */
#pragma once

// What the replay, scan, adapter and information-file suites share: a window's logic started in a
// temporary program folder whose window queue is the application's, served by the logic itself as
// the real window serves it; dialogs, desktop, information window and network tools that record
// what they were asked and answer from the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/MainWindowCore.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "MainWindowFakeDialogs.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Support/TemporaryFolder.h"

namespace tools_test {

using mainwindow_test::dataFolder;

// Each dialog answers from a field the test sets beforehand, and records what it was asked in the
// fields beside it.
struct ToolDialogs : mainwindow_test::RecordingDialogs {
    std::optional<std::string> traceFile;
    std::string traceFolder;
    std::optional<ScanRequest> scan;
    bool questionAnswer = true;
    std::vector<std::string> questions;  // "caption|text"
    std::optional<std::string> saveName;
    std::string saveDefault;
    int progressHidden = 0;
    std::vector<ProgressKind> progress;
    std::function<void()> onPump;
    // Answers for selectTransponderAndLink in order; a queued nullopt still uses up its place and
    // acts as a cancel.
    std::deque<std::optional<DeviceAndLink>> links;

    // The plain file dialog always cancels; the trace-file dialog below answers instead.
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> openTraceFile(const std::string& folder) override
    {
        traceFolder = folder;
        // Stays nullopt, a cancel, until the test sets traceFile.
        return traceFile;
    }
    std::optional<ScanRequest> selectScan() override { return scan; }
    bool askQuestion(const std::string& text, const std::string& caption) override
    {
        questions.push_back(caption + "|" + text);
        return questionAnswer;
    }
    std::optional<std::string> saveInfoTreeFile(const std::string& defaultName) override
    {
        saveDefault = defaultName;
        return saveName;
    }
    void hideProgress() override { ++progressHidden; }
    // Lets a test act at the point where the logic pumps events, for example to change an answer
    // mid-run.
    void pumpEvents() override
    {
        if (onPump)
            onPump();
    }
    std::function<void()> onProgress;
    // The kind is recorded before onProgress runs, so the callback already sees it in progress.
    void showProgress(ProgressKind kind, int) override
    {
        progress.push_back(kind);
        if (onProgress)
            onProgress();
    }
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC&, OperatingMode, bool) override
    {
        // With no answers left, the dialog is cancelled.
        if (links.empty())
            return std::nullopt;
        auto answer = links.front();
        links.pop_front();
        return answer;
    }
};

// The open, explore and program-start calls always fail; only raising and enabling the window are
// recorded, in call order.
struct ToolDesktop : Desktop {
    std::vector<std::string> calls;
    bool open(const std::string&, const std::string&) override { return false; }
    bool explore(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&) override
    {
        return false;
    }
    void raiseWindow() override { calls.push_back("raise"); }
    void enableWindow(bool enabled) override { calls.push_back(enabled ? "enable" : "disable"); }
};

// The information window as a list of lines (depth, text).
struct ToolInfo : InfoView {
    std::vector<std::pair<int, std::string>> lines;
    bool shown = false;
    int printed = 0;
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override {}
    void updateLinkStatistics() override {}
    bool isWindowShown() const override { return shown; }
    // Hands each stored line to the visitor with 0 as its third argument, in the stored order.
    void walk(const InfoTreeVisitor& visit) const override
    {
        for (const auto& [depth, text] : lines)
            visit(depth, text, 0);
    }
    // Counts the prints and always reports success.
    bool printWindow() override
    {
        ++printed;
        return true;
    }
};

struct ToolSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// The TCP/IP scanner's side of the network tools: the scan runs while active() says so.
struct ToolNetwork : NetworkTools {
    std::optional<std::string> selectOalPort() override { return std::nullopt; }
    bool configureNtpServer(int) override { return false; }
    bool restoreNtpSettings(int) override { return true; }
    void setMonitorFilter(const Transponder*, bool) override {}
    void startMonitor() override {}
    void stopMonitor() override {}
    std::vector<ScanRequest> started;
    // With the default, a scan is over as soon as it is asked about; a test swaps in its own
    // condition to keep the scan running.
    std::function<bool()> active = [] { return false; };
    std::string results;
    int stops = 0;
    std::optional<std::int32_t> selectInterface(const std::string&, bool, bool) override
    {
        // Interface selection always answers 0, whatever it is asked.
        return 0;
    }
    void startAddressScan(const ScanRequest& request) override { started.push_back(request); }
    bool isAddressScanActive() override { return active(); }
    std::string addressScanResults() override { return results; }
    void stopAddressScan() override { ++stops; }
};

class MainWindowToolsFixture : public ::testing::Test {
protected:
    MainWindowToolsFixture()
    {
        window.setGuiThread();
        // Messages that come while no logic exists, before start() or after the destructor has
        // dropped it, get 0 and nothing else.
        window.setHandler([this](const platform::UiMessage& message) -> std::intptr_t {
            return core ? core->handleWindowMessage(message) : 0;
        });
        previousQueue = platform::setApplicationQueue(&window);
    }
    ~MainWindowToolsFixture() override
    {
        // The logic goes first, so while it shuts down this fixture's queue is still the
        // application's.
        core.reset();
        platform::setApplicationQueue(previousQueue);
    }

    MainWindowCore::Options options()
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        // The reply script is taken from the shared data folder by its full path, not from the
        // temporary folder.
        o.simulationScript = (dataFolder() / "VESK.SIM").string();
        o.uiQueue = &window;
        o.networkTools = &network;
        return o;
    }

    void start(const MainWindowCore::Options& o)
    {
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        core->setDesktop(desktop);
        ASSERT_TRUE(core->startUp());
        // Drains what start-up posted; the box list is cleared after that, so the test sees only
        // its own boxes.
        window.drain();
        dialogs.boxes.clear();
    }
    void start() { start(options()); }

    // Fails the calling test when the sample site does not load; the test goes on running after it
    // returns.
    void loadSite() { ASSERT_TRUE(core->loadConfiguration((dataFolder() / "site.mot").string())); }

    std::vector<std::string> summaries()
    {
        std::vector<std::string> result;
        for (const auto& entry : core->eventLog().cachedEntries())
            result.push_back(entry->getSummaryText());
        return result;
    }
    // The detail of the newest system record with the summary; empty when there is none.
    std::string detailOf(const std::string& summary)
    {
        std::string detail;
        for (const auto& entry : core->eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                detail = entry->getDetail();
        return detail;
    }
    // Matches the whole summary text exactly; the details are not looked at.
    int count(const std::string& summary)
    {
        int n = 0;
        for (const std::string& s : summaries())
            n += s == summary ? 1 : 0;
        return n;
    }

    testsupport::TemporaryFolder folder;
    // Declared before core, so the queue outlives the logic even without the destructor's reset.
    platform::UiEventQueue window;
    platform::UiEventQueue* previousQueue = nullptr;
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 7, 14, 5, 9)};
    ToolDialogs dialogs;
    ToolDesktop desktop;
    ToolInfo info;
    ToolSplash splash;
    ToolNetwork network;
    std::unique_ptr<MainWindowCore> core;
};

}  // namespace tools_test
