/*
 * Sets up the shared harness for the script, filter and alert suites: a gtest fixture that can
 * write a settings file, builds a MainWindowCore around fake dialogs, info view, splash, script
 * runtime and log windows, and reads the event log back. Each fake either records the calls made
 * on it as strings, counters or flags, or returns a value the test stored beforehand. A test
 * therefore stores answers, calls start, drives the core, and then inspects the fakes and records.
 * Both records and count dereference core, so start must come first.
 */
#pragma once

// What the script, filter and alert suites share: a window started in test mode in a temporary
// folder with an event display, a recording script runtime and tool windows that only remember
// whether they are shown.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/MainWindowCore.h"
#include "Logger/LogDisplayer.h"
#include "Logger/LogEntry.h"
#include "Support/TemporaryFolder.h"
#include "MainWindowFakeDialogs.h"

namespace mainwindow_test {

// Appends one short text per tree, mode or statistics call to calls, so tests can compare the
// whole sequence. The mode is written as its underlying integer.
struct RecordingInfo : InfoView {
    std::vector<std::string> calls;
    bool shown = false;
    void setOperatingMode(OperatingMode mode) override
    {
        calls.push_back("mode " + std::to_string(static_cast<int>(mode)));
    }
    void showTransponderTree(const Transponder*, bool) override { calls.push_back("tpr tree"); }
    void showLccTree(const LCC&, bool, bool) override { calls.push_back("lcc tree"); }
    void updateLinkStatistics() override { calls.push_back("statistics"); }
    // Showing and hiding only flip shown, which isWindowShown reports back.
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    bool isWindowShown() const override { return shown; }
};

// Ignores every splash call, so start-up draws no progress.
struct QuietSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// Answers what the test set; counts starts and halts.
struct RecordingScriptRuntime : ScriptRuntime {
    std::int32_t mode = 0;
    std::uint8_t address = 0;
    std::string configuration;  // empty: the MODE line names none
    // Returned by start, so a test can make a script start fail. starts counts every call either
    // way.
    bool startAnswer = true;
    // Reported as the run-script file name, and empty unless a test sets it.
    std::string chained;
    int starts = 0;
    int halts = 0;
    bool loaded = false;
    // These hold copies of the last address and endpoint tables passed in. deviceTables counts how
    // often they were replaced.
    std::vector<std::uint8_t> deviceAddresses;
    std::vector<std::string> deviceEndpoints;
    int deviceTables = 0;

    // Ignores the tokenizer, marks the script loaded and reports 0. clearScript resets the flag.
    std::int32_t loadScript(FileTokenizer&) override
    {
        loaded = true;
        return 0;
    }
    void clearScript() override { loaded = false; }
    bool isScriptLoaded() const override { return loaded; }
    std::string getScriptFileName() const override { return {}; }
    void halt() override { ++halts; }
    void setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                              const std::vector<std::string>& endpoints) override
    {
        ++deviceTables;
        deviceAddresses = addresses;
        deviceEndpoints = endpoints;
    }
    std::int32_t getMode() const override { return mode; }
    std::uint8_t getScriptModeAddress() const override { return address; }
    bool usesConfiguration() const override { return !configuration.empty(); }
    std::string getScriptConfigurationFile() const override { return configuration; }
    bool start() override
    {
        ++starts;
        return startAnswer;
    }
    // Always false, so the core never sees a script as running through this runtime.
    bool isRunning() const override { return false; }
    std::string getRunScriptFileName() const override { return chained; }
};

// openFile always answers as if no file were chosen. showNewestAlert only counts its calls.
struct LogDialogs : RecordingDialogs {
    int newestAlerts = 0;
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
    void showNewestAlert() override { ++newestAlerts; }
};

// Reduces the tool windows to flags that the show calls set and the queries return.
// chooseLogFileName remembers the folder it was asked about and returns logName, which is nullopt
// unless a test sets it.
struct FakeLogWindows : MainWindowCore::LogWindows {
    bool script = false;
    bool alerts = false;
    int focused = 0;
    std::optional<std::string> logName;
    std::string askedFolder;
    bool isScriptWindowShown() const override { return script; }
    void showScriptWindow(bool shown) override { script = shown; }
    bool isAlertWindowShown() const override { return alerts; }
    void showAlertWindow(bool shown) override { alerts = shown; }
    void focusEventList() override { ++focused; }
    std::optional<std::string> chooseLogFileName(const std::string& folder) override
    {
        askedFolder = folder;
        return logName;
    }
};

class LogWindowFixture : public ::testing::Test {
protected:
    // Settings written before the start are applied by it.
    void start(const std::string& settingsText = {}, bool testMode = true)
    {
        // The earlier core is destroyed first, so a second start in one test replaces it before
        // the settings file is rewritten.
        core.reset();
        // Empty text leaves any existing settings file as it is. Otherwise the text is written in
        // binary mode, before the core reads it at start-up.
        if (!settingsText.empty())
            std::ofstream(folder.file("Vesk.INI"), std::ios::binary) << settingsText;
        // Starts from the shared test options for this folder and overrides only test mode and the
        // event display.
        MainWindowCore::Options o = testOptions(folder);
        o.testMode = testMode;
        o.logDisplayer = &displayer;
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        // Runtime and windows are attached before startUp is called, so whatever start-up does
        // with them reaches the recording fakes.
        core->setScriptRuntime(script);
        core->setLogWindows(windows);
        // On failure, ASSERT_TRUE returns only from this helper and leaves the boxes uncleared.
        // The calling test still continues.
        ASSERT_TRUE(core->startUp());
        dialogs.boxes.clear();  // the missing reply script of the test folder
    }

    // Full path of site.mot in the test data folder, as a string for the loading calls.
    std::string site() const { return (dataFolder() / "site.mot").string(); }

    // Pairs each cached entry's summary with its detail, in the order cachedEntries gives them.
    std::vector<std::pair<std::string, std::string>> records() const
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& entry : core->eventLog().cachedEntries())
            result.emplace_back(entry->getSummaryText(), entry->detail());
        return result;
    }
    // Counts the records that match both texts exactly. Zero means the event was never logged, and
    // one shows it was not repeated.
    int count(const std::string& summary, const std::string& detail) const
    {
        int n = 0;
        for (const auto& [s, d] : records())
            n += s == summary && d == detail ? 1 : 0;
        return n;
    }

    // Holds the settings file the core reads at start-up.
    testsupport::TemporaryFolder folder;
    LogDialogs dialogs;
    RecordingInfo info;
    QuietSplash splash;
    RecordingScriptRuntime script;
    FakeLogWindows windows;
    LogDisplayer displayer;
    // Declared last, so it is destroyed first while the displayer and fakes it was given are still
    // alive.
    std::unique_ptr<MainWindowCore> core;
};

}  // namespace mainwindow_test
