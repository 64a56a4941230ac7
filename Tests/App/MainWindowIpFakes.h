/*
 * Fake ports and a fixture for the IP mode and window-message suites. Tests queue answers in the
 * fakes' public fields before a call, then compare the recorded call lines with expected strings.
 * WindowFixture builds the core's options on its temporary folder and network tools. It reads
 * entries back from the event log's cache and predicts log file names from its fixed clock.
 */
#pragma once

// Fakes of the main window's ports for the IP mode and window-message suites: each records what
// the window asked, in order, and answers from a script.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/LogEntry.h"
#include "Platform/Clock.h"
#include "Support/LateFake.h"
#include "Support/TemporaryFolder.h"
#include "MainWindowFakeDialogs.h"

namespace iptest {

using mainwindow_test::dataFolder;

// Returns the full path of a named file in the test data folder.
inline std::string site(const char* name)
{
    return (dataFolder() / name).string();
}

struct FakeDialogs : mainwindow_test::RecordingDialogs {
    // Answers for selectDeviceLink, taken front first; when the queue is empty the call returns
    // nullopt.
    std::deque<std::optional<DeviceChoice>> links;
    std::vector<DeviceDialogRequest> linkRequests;
    std::vector<std::string> asked;  // the Yes/No questions
    bool yesNoAnswer = true;
    // Returned as is by editStlBaudRates, whatever rates are passed in; empty by default.
    std::optional<std::array<int, 5>> rates;
    std::vector<std::string> progress;

    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        // Always returns nullopt, so no file is ever chosen through this fake.
        return std::nullopt;
    }
    std::optional<DeviceChoice> selectDeviceLink(const LCC&,
                                                 const DeviceDialogRequest& request) override
    {
        // The request is recorded even when no answer is queued.
        linkRequests.push_back(request);
        if (links.empty())
            return std::nullopt;
        auto answer = links.front();
        links.pop_front();
        return answer;
    }
    bool askYesNo(const std::string& text, const std::string& caption) override
    {
        // Stored as "caption|text"; every question gets the same yesNoAnswer.
        asked.push_back(caption + "|" + text);
        return yesNoAnswer;
    }
    std::optional<std::array<int, 5>> editStlBaudRates(const std::array<int, 5>&) override
    {
        return rates;
    }
    void showProgress(ProgressKind kind, int position) override
    {
        // Recorded as "scan N" for AutoScan and "trace N" for any other kind.
        progress.push_back((kind == ProgressKind::AutoScan ? "scan " : "trace ") +
                           std::to_string(position));
    }
};

// Every tree call as one line: the call's name and the device's address and flags.
struct RecordingInfo : InfoView {
    std::vector<std::string> calls;
    // What isWindowShown returns; false until a test sets it.
    bool visible = false;

    void add(std::string text) { calls.push_back(std::move(text)); }
    // f writes a flag as 1 or 0 and a writes a device's address, so lines read like
    // "updateTrafficData 7 1".
    static std::string f(bool flag) { return flag ? "1" : "0"; }
    static std::string a(const DynamicOutstation& o) { return std::to_string(o.getAddress()); }
    static std::string a(const Transponder& t) { return std::to_string(t.getAddress()); }

    void setOperatingMode(OperatingMode mode) override
    {
        // The mode is recorded as the enum's integer value.
        add("setOperatingMode " + std::to_string(static_cast<int>(mode)));
    }
    // Overloads that ignore their arguments record only the call's name.
    void showTransponderTree(const Transponder*, bool) override { add("showTransponderTree"); }
    void showLccTree(const LCC&, bool, bool) override { add("showLccTree"); }
    void updateLinkStatistics() override { add("updateLinkStatistics"); }
    bool isWindowShown() const override { return visible; }
    void showIpInstationTree(const Transponder* t, bool ip) override
    {
        // A null transponder is recorded as "none".
        add("showIpInstationTree " + (t ? a(*t) : std::string("none")) + " " + f(ip));
    }
    void showIpInstationLccTree(const LCC&, bool ip) override
    {
        add("showIpInstationLccTree " + f(ip));
    }
    void showIpOutstationTree(const Transponder* t, bool ip, const std::string& peer) override
    {
        // The peer is appended as given, so an empty peer leaves a trailing space.
        add("showIpOutstationTree " + (t ? a(*t) : std::string("none")) + " " + f(ip) + " " + peer);
    }
    void updateIncidentData(const DynamicOutstation& o, bool ol, bool oal) override
    {
        add("updateIncidentData " + a(o) + " " + f(ol) + " " + f(oal));
    }
    void updateTrafficData(const DynamicOutstation& o, bool ol) override
    {
        add("updateTrafficData " + a(o) + " " + f(ol));
    }
    void updateExtendedStatus(const DynamicOutstation& o, bool ol) override
    {
        add("updateExtendedStatus " + a(o) + " " + f(ol));
    }
    void updateDeviceModification(const DynamicOutstation& o, bool ol) override
    {
        add("updateDeviceModification " + a(o) + " " + f(ol));
    }
    void updateDeviceData(const DynamicOutstation& o, bool ip) override
    {
        add("updateDeviceData " + a(o) + " " + f(ip));
    }
    void updateOutstationControl(const DynamicOutstation& o, bool ip) override
    {
        add("updateOutstationControl " + a(o) + " " + f(ip));
    }
    void updateOutstationTime(const DynamicOutstation& o, bool ip) override
    {
        add("updateOutstationTime " + a(o) + " " + f(ip));
    }
    void updateVehicleData(const DynamicOutstation& o, bool flag) override
    {
        add("updateVehicleData " + a(o) + " " + f(flag));
    }
    void updateOutstationTitle(const DynamicOutstation& o, bool ip) override
    {
        add("updateOutstationTitle " + a(o) + " " + f(ip));
    }
    void updateOutstationTitleIfAny(const DynamicOutstation& o, bool ip) override
    {
        add("updateOutstationTitleIfAny " + a(o) + " " + f(ip));
    }
    void updateTransponderTitle(const Transponder& t, bool ip) override
    {
        add("updateTransponderTitle " + a(t) + " " + f(ip));
    }
    void updateTransponderFaultReport(const Transponder& t, bool ip) override
    {
        add("updateTransponderFaultReport " + a(t) + " " + f(ip));
    }
    void updateTransponderStationStatus(const Transponder& t, bool ip) override
    {
        add("updateTransponderStationStatus " + a(t) + " " + f(ip));
    }
    void updateTransponderTime(const Transponder& t) override
    {
        add("updateTransponderTime " + a(t));
    }
    void rebuildTransponder(const Transponder& t, bool flag) override
    {
        add("rebuildTransponder " + a(t) + " " + f(flag));
    }
    void updateLccTitle(const LCC&) override { add("updateLccTitle"); }
    void updateLccFaultReport(const LCC&) override { add("updateLccFaultReport"); }
    void updateLccStationStatus(const LCC&) override { add("updateLccStationStatus"); }
    void updateLccTime(const LCC&) override { add("updateLccTime"); }
    void rebuildLcc(const LCC&) override { add("rebuildLcc"); }
    // This overload records its three counts, so it can be told apart from the argument-free
    // updateLinkStatistics.
    void updateLinkStatistics(std::uint32_t rx, std::uint32_t tx, std::uint64_t noReply) override
    {
        add("updateLinkStatistics " + std::to_string(rx) + " " + std::to_string(tx) + " " +
            std::to_string(noReply));
    }
    void updateDeviceStatistics(std::uint8_t address, std::uint64_t, std::uint64_t, std::uint64_t,
                                bool showAll) override
    {
        // Only the address and showAll are recorded; the three counters are dropped. The uint8_t
        // address is promoted for std::to_string, so it prints as a number.
        add("updateDeviceStatistics " + std::to_string(address) + " " + f(showAll));
    }
};

struct FakeNetworkTools : NetworkTools {
    // Answers for selectInterface and selectOalPort; both are empty by default, which returns
    // nullopt.
    std::optional<std::int32_t> adapter;
    std::optional<std::string> port;
    bool ntpStarts = true;
    bool ntpStops = true;
    std::vector<std::string> calls;

    std::optional<std::int32_t> selectInterface(const std::string& caption, bool listAdapters,
                                                bool showSettings) override
    {
        // The two flags are joined without a space, e.g. "selectInterface Caption 10".
        calls.push_back("selectInterface " + caption + " " + (listAdapters ? "1" : "0") +
                        (showSettings ? "1" : "0"));
        return adapter;
    }
    std::optional<std::string> selectOalPort() override
    {
        calls.push_back("selectOalPort");
        return port;
    }
    bool configureNtpServer(int ms) override
    {
        calls.push_back("configureNtpServer " + std::to_string(ms));
        // ntpStarts and ntpStops set the results of the NTP calls; both start true.
        return ntpStarts;
    }
    bool restoreNtpSettings(int ms) override
    {
        calls.push_back("restoreNtpSettings " + std::to_string(ms));
        return ntpStops;
    }
    void setMonitorFilter(const Transponder* t, bool fromConfiguration) override
    {
        // A null transponder is recorded as "none".
        calls.push_back("setMonitorFilter " +
                        (t ? std::to_string(t->getAddress()) : std::string("none")) + " " +
                        (fromConfiguration ? "1" : "0"));
    }
    void startMonitor() override { calls.push_back("startMonitor"); }
    void stopMonitor() override { calls.push_back("stopMonitor"); }
    void stopAddressScan() override { calls.push_back("stopAddressScan"); }
};

// A splash screen that ignores every call.
struct QuietSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

// A started window in test mode with the fakes above.
class WindowFixture {
public:
    // Test options on the fixture's folder, with extendedInstation set from the argument and
    // networkTools pointing at the fixture's tools, so the fixture must outlive the core.
    MainWindowCore::Options options(bool extended = false)
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        o.extendedInstation = extended;
        o.networkTools = &tools;
        return o;
    }

    // Summary and detail of each cached event log entry, in cache order.
    std::vector<std::pair<std::string, std::string>> records(MainWindowCore& core)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& entry : core.eventLog().cachedEntries())
            result.emplace_back(entry->getSummaryText(), entry->detail());
        return result;
    }

    std::vector<std::string> summaries(MainWindowCore& core)
    {
        std::vector<std::string> result;
        for (const auto& [summary, detail] : records(core))
            result.push_back(summary);
        return result;
    }

    std::string logName(const std::string& stem) const
    {
        // The expected log file in the Logs folder; the stamp matches the time the fake clock
        // below is set to.
        return (folder.path() / "Logs").string() + "/" + stem + "_2009_03_03_14_05_09.LOG";
    }

    // First, so that a fake installed part-way through outlives every thread the test starts.
    testsupport::LateFake<platform::ScopedFakeTicks> fakeTicks;
    testsupport::TemporaryFolder folder;
    FakeDialogs dialogs;
    RecordingInfo info;
    QuietSplash splash;
    FakeNetworkTools tools;
    // Fixed local time read by the core while it runs.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 3, 14, 5, 9)};
};

}  // namespace iptest
