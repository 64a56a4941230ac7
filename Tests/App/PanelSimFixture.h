/*
 * Builds a MainWindowCore with the test options, test mode off and a QuietAdapter factory added to
 * the hardware kinds, then loads a site and clears the message boxes so each test sees only its
 * own. PanelDialogs logs each overridden dialog's name in call order and returns whatever optional
 * the test has filled. newSummaries, forgetLog and newEntries share one cursor, m_seen, so each
 * returns only the entries logged since the last call to any of them. addSimOutstation and
 * transponderChoice build the model objects and dialog answers that the tests feed to the panels.
 */
#pragma once

// What the simulated reply panel suites share: a window's logic on the sample site with an
// adapter that is open and hears nothing, dialogs answering from the test's values and keeping
// every call and warning in order, and helpers to enter the simulation modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/MainWindowCore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Support/TemporaryFolder.h"
#include "MainWindowFakeDialogs.h"

namespace panelsim_test {

using mainwindow_test::dataFolder;

// Open, with link profiles, and silent: the drivers run and find nothing on the line.
class QuietAdapter : public SccDevice {
public:
    // All services come from the core through the base class; this class keeps no state of its
    // own.
    explicit QuietAdapter(Services& services) : SccDevice(services) {}
    // Receive and snoop sleep 1 ms and then report no frame, so driver loops keep polling without
    // spinning a CPU.
    bool receive(SDLCFrame&) override { return idle(); }
    bool snoop(SDLCFrame&, bool) override { return idle(); }
    // Transmit reports success and drops the frame, so senders never see a line error.
    bool transmit(const SDLCFrame&) override { return true; }
    bool setBaudRate(std::int32_t) override { return true; }
    void reopen(LinkProfile) override {}
    bool setLinkMode(LinkProfile) override { return true; }
    void initialise() override {}
    void close() override {}
    // Reporting open lets the core treat the adapter as usable for the whole test.
    bool isOpen() override { return true; }
    void setStatisticsPaused(bool) override {}
    void setReplayMode(bool) override {}
    bool isReplayMode() override { return false; }
    bool isReplayFinished() override { return false; }
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return true; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

private:
    static bool idle()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
};

// Each dialog answers with the value the test set (Cancel when unset) and notes its call.
struct PanelDialogs : mainwindow_test::RecordingDialogs {
    // Dialog names in call order. Tests compare this vector to check which dialogs ran and in what
    // sequence.
    std::vector<std::string> calls;
    // Each optional is the dialog's answer; while it is unset the dialog returns nullopt, which
    // the panels treat as Cancel.
    std::optional<DeviceModificationValues> deviceModification;
    std::optional<ExtendedStatus> extendedStatus;
    std::optional<DraskAlertChoice> draskAlert;
    std::optional<std::uint8_t> autoAlert;
    std::optional<TrafficDataValues> trafficData;
    std::optional<StationStatus> stationStatus;
    std::optional<FaultOption> faultOption;
    std::optional<NewFault> newFault;
    std::optional<FaultToClear> faultToClear;
    std::optional<DeviceSelection> device;
    std::optional<std::uint8_t> outstation;
    std::optional<bool> lccMode;
    // These vectors keep one argument per call, so tests can check what a panel passed to the
    // dialog.
    std::vector<DeviceSetup> deviceSetups;
    std::vector<bool> showContinuous;
    std::vector<std::int32_t> autoAlertTypes;
    std::vector<std::int32_t> faultCounts;

    std::optional<DeviceModificationValues> editDeviceModification(std::uint8_t,
                                                                   std::uint8_t) override
    {
        calls.push_back("device modification");
        return deviceModification;
    }
    std::optional<ExtendedStatus> editExtendedStatus(const ExtendedStatus&,
                                                     const LoopConfiguration&) override
    {
        calls.push_back("extended status");
        return extendedStatus;
    }
    std::optional<DraskAlertChoice> chooseDraskAlert(const SiteParameters&,
                                                     const SiteControlData&,
                                                     bool continuous) override
    {
        calls.push_back("drask alert");
        // The continuous flag is kept so tests can tell a one-off alert from a continuous one.
        showContinuous.push_back(continuous);
        return draskAlert;
    }
    std::optional<std::uint8_t> chooseAutoAlert(std::int32_t type) override
    {
        calls.push_back("auto alert");
        autoAlertTypes.push_back(type);
        return autoAlert;
    }
    std::optional<TrafficDataValues> editTrafficData(const Timestamp&, std::uint16_t,
                                                     const SiteParameters&,
                                                     const SiteControlData&,
                                                     const AlgorithmParameters&) override
    {
        calls.push_back("traffic data");
        return trafficData;
    }
    std::optional<StationStatus> editStationStatus(const StationStatus&) override
    {
        calls.push_back("station status");
        return stationStatus;
    }
    std::optional<FaultOption> chooseFaultOption(std::int32_t faults) override
    {
        calls.push_back("fault option");
        faultCounts.push_back(faults);
        return faultOption;
    }
    std::optional<NewFault> createFault(const Transponder*, const LCC*) override
    {
        calls.push_back("new fault");
        return newFault;
    }
    std::optional<FaultToClear> chooseFaultToClear(const Transponder*, const LCC*) override
    {
        calls.push_back("clear fault");
        return faultToClear;
    }
    std::optional<DeviceSelection> selectDevice(const LCC&, const DeviceSetup& setup) override
    {
        calls.push_back("device");
        deviceSetups.push_back(setup);
        return device;
    }
    std::optional<std::uint8_t> selectOutstation(const OutstationFill&) override
    {
        calls.push_back("outstation");
        return outstation;
    }
    // The device dialog with its link choice, when the test set one.
    std::optional<DeviceAndLink> link;
    // When the test has set link, that answer is returned without logging a call; otherwise the
    // base RecordingDialogs behaviour decides.
    std::optional<DeviceAndLink> selectTransponderAndLink(const LCC& lcc, OperatingMode mode,
                                                          bool addressList) override
    {
        if (link)
            return link;
        return RecordingDialogs::selectTransponderAndLink(lcc, mode, addressList);
    }
    std::optional<bool> chooseLccMode(const LCC&) override
    {
        calls.push_back("lcc mode");
        return lccMode;
    }
    // The file dialog always cancels and is not logged, so a load prompt can never block a test.
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
};

// Only outstation time updates are recorded, as "time <address>" with " ip" appended for IP
// stations; address 2 over IP gives "time 2 ip".
struct QuietInfo : InfoView {
    std::vector<std::string> calls;
    void setOperatingMode(OperatingMode) override {}
    void showTransponderTree(const Transponder*, bool) override {}
    void showLccTree(const LCC&, bool, bool) override {}
    void updateLinkStatistics() override {}
    void updateOutstationTime(const DynamicOutstation& outstation, bool ip) override
    {
        calls.push_back("time " + std::to_string(outstation.getAddress()) + (ip ? " ip" : ""));
    }
};

struct QuietSplash : Splash {
    void setVersionText(const std::string&) override {}
    void advance(const std::string&, int, int) override {}
    void close() override {}
};

class PanelSimFixture : public ::testing::Test {
protected:
    // The site name is resolved against the test data folder, and site.mot is the default.
    std::unique_ptr<MainWindowCore> start(const std::string& site = "site.mot")
    {
        return startWith((dataFolder() / site).string());
    }
    // Any full configuration path can be loaded here, not only a file in the data folder.
    std::unique_ptr<MainWindowCore> startWith(const std::string& configuration)
    {
        MainWindowCore::Options o = mainwindow_test::testOptions(folder);
        o.testMode = false;
        // The factory hands the core a QuietAdapter wherever it would open hardware.
        o.hardwareKinds.push_back(
            [](Services& services) { return std::make_unique<QuietAdapter>(services); });
        auto core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        // EXPECT rather than ASSERT: a failed start or load is reported, but the core is still
        // returned to the caller.
        EXPECT_TRUE(core->startUp());
        EXPECT_TRUE(core->loadConfiguration(configuration));
        // Boxes raised while starting and loading are dropped, so tests compare only the boxes
        // their own actions raised.
        dialogs.boxes.clear();
        return core;
    }

    // The summaries of the event log's entries since the last call.
    std::vector<std::string> newSummaries(MainWindowCore& core)
    {
        std::vector<std::string> result;
        const auto entries = core.eventLog().cachedEntries();
        // If the log now holds fewer entries than the cursor, reading starts again at 0. For
        // example, a cursor of 5 with 2 entries returns both entries instead of nothing.
        if (m_seen > entries.size())
            m_seen = 0;
        for (std::size_t i = m_seen; i < entries.size(); ++i)
            result.push_back(entries[i]->getSummaryText());
        m_seen = entries.size();
        return result;
    }
    // Moves the cursor to the end and discards the summaries.
    void forgetLog(MainWindowCore& core) { newSummaries(core); }
    // The new entries as "summary@address".
    std::vector<std::string> newEntries(MainWindowCore& core)
    {
        std::vector<std::string> result;
        const auto entries = core.eventLog().cachedEntries();
        if (m_seen > entries.size())
            m_seen = 0;
        for (std::size_t i = m_seen; i < entries.size(); ++i)
            result.push_back(entries[i]->getSummaryText() + "@" +
                             std::to_string(entries[i]->getAddress()));
        m_seen = entries.size();
        return result;
    }

    // A simulated outstation of the transponder as site data would make it.
    static std::shared_ptr<DynamicOutstation> addSimOutstation(LCC& lcc, Transponder& owner,
                                                               std::uint8_t address,
                                                               bool usable = true)
    {
        // The numeric arguments are passed as given. The outstation joins the owner's simulated
        // list, and the owner is marked as having received site data, as a real load would do.
        auto device =
            std::make_shared<DynamicOutstation>(&owner, address, nullptr, 60, 10, 30, 30, &lcc);
        owner.addSimOutstation(device);
        owner.setSiteDataReceived(true);
        // With usable false the connected and responding flags are left as the constructor set
        // them; tests use this to reach the unresponsive warnings.
        if (usable) {
            device->setConnected(true);
            device->setResponding(true);
        }
        return device;
    }

    // secondChoice selects the transponder entry in the device dialog, and listAddress names which
    // transponder.
    static DeviceSelection transponderChoice(std::uint8_t address)
    {
        DeviceSelection selection;
        selection.secondChoice = true;
        selection.listAddress = address;
        return selection;
    }

    testsupport::TemporaryFolder folder;
    PanelDialogs dialogs;
    QuietInfo info;
    QuietSplash splash;
    // Time stays fixed at one local time while the fixture lives, so time-stamped output repeats
    // from run to run.
    platform::ScopedFakeClock clock{platform::makeLocalTime(2009, 3, 3, 14, 5, 9)};
    // The shared event-log cursor: the number of entries already handed to the test.
    std::size_t m_seen = 0;

};

inline bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace panelsim_test
