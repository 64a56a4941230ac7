// Auto Scan of the main window's logic: the serial scan on the window's thread over an adapter
// with stations at two addresses, on the fake tick source, and the TCP/IP scan through the
// network tools.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/SccDevice.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "MainWindowToolsFixture.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Support/FakeSerialRouter.h"
#include "Utility/Microgate/MicrogateSerialApi.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

// A line with stations at some addresses: each answers SNRM with UA; the others stay silent.
class StationsAdapter : public SccDevice {
public:
    StationsAdapter(Services& services, std::vector<std::uint8_t> stations, bool opens)
        : SccDevice(services),
          m_stations(std::move(stations)),
          m_opens(opens)
    {
    }

    bool receive(SDLCFrame& frame) override
    {
        std::lock_guard lock(m_mutex);
        if (m_replies.empty())
            return false;
        frame = m_replies.front();
        m_replies.pop_front();
        return true;
    }
    bool transmit(const SDLCFrame& frame) override
    {
        std::uint8_t address = 0;
        frame.getAddress(address);
        std::lock_guard lock(m_mutex);
        ++m_transmitted;
        if (frame.getType() == FrameType::SNRM &&
            std::find(m_stations.begin(), m_stations.end(), address) != m_stations.end())
            m_replies.emplace_back(address, true, FrameType::UA, 0, 0);
        return true;
    }
    bool snoop(SDLCFrame&, bool) override { return false; }
    bool setBaudRate(std::int32_t) override { return true; }
    void reopen(LinkProfile) override { m_open = m_opens; }
    void initialise() override {}
    void close() override
    {
        m_open = false;
        ++closes;
    }
    bool isOpen() override { return m_open; }
    void setStatisticsPaused(bool) override {}
    void setReplayMode(bool) override {}
    bool isReplayMode() override { return false; }
    bool isReplayFinished() override { return false; }
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}

    int transmitted()
    {
        std::lock_guard lock(m_mutex);
        return m_transmitted;
    }
    std::atomic<int> closes{0};

private:
    std::mutex m_mutex;
    std::deque<SDLCFrame> m_replies;
    std::vector<std::uint8_t> m_stations;
    bool m_opens;
    std::atomic<bool> m_open{false};
    int m_transmitted = 0;
};

class MainWindowScansTest : public tools_test::MainWindowToolsFixture {
protected:
    // The serial scan runs on the test's thread: its pauses move time at once, and no other
    // thread's sleeps move it while that thread is held back.
    MainWindowScansTest() { ticks.fake.setAdvanceOnSleepOfThisThreadOnly(); }
    ~MainWindowScansTest() override { dialogs.onProgress = nullptr; }

    // Outside test mode, on an adapter with stations at 1 and 8 (or one that does not open).
    void startOnLine(bool opens)
    {
        MainWindowCore::Options o = options();
        o.testMode = false;
        o.hardwareKinds.push_back([this, opens](Services& services) {
            auto made =
                std::make_unique<StationsAdapter>(services, std::vector<std::uint8_t>{1, 8}, opens);
            adapter = made.get();
            return made;
        });
        start(o);
    }

    // The program's Microgate port, as built at start-up, on a virtual line it hears itself on,
    // as on a two-wire line. On a second port two simulated outstations (1 and 2) answer; a third
    // port refuses every other address with DM, so that no address waits out its reply timer.
    // Both answer on the test's thread whenever the scan shows its progress; afterAnswer runs
    // once an outstation's answer is on the line.
    void startOnTwoWireLine()
    {
        lines.setLinesRoot(folder.path() / "lines");
        lines.add({vline::VendorKind::Microgate, 1, "", "A"});
        lines.add({vline::VendorKind::Microgate, 2, "", "A"});
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
        MainWindowCore::Options o = options();
        o.testMode = false;
        o.hardwareKinds.push_back([this](Services& services) {
            auto made = std::make_unique<MicroGateSccDevice>(services, api, 4800, 1);
            made->setWaits(20, MicroGateSccDevice::kTransmitWaitMs);
            port = made.get();
            return made;
        });
        start(o);
        ASSERT_NE(port, nullptr);

        OwnedServices::Options simOptions;
        simOptions.traceFileName = folder.file("sim.mtr");
        simOptions.eventLogName = "sim.log";
        simServices = std::make_unique<OwnedServices>(simOptions);
        simServices->eventLog().setFileLoggingSuspended(true);
        simPort = std::make_unique<MicroGateSccDevice>(*simServices, api, 4800, 2);
        simPort->setWaits(0, MicroGateSccDevice::kTransmitWaitMs);
        simPort->setLinkMode(13);
        simPort->reopen(13);
        simLookup = std::make_unique<SimSlaveLookup>(simServices->statistics());
        simLookup->createStations(simRouter);
        simLookup->setSccDevice(simPort.get());
        simLookup->activate(1, SimSlaveLookup::kOutstationKind);
        simLookup->activate(2, SimSlaveLookup::kOutstationKind);
        simDriver = std::make_unique<SimCommsDriver>(simPort.get(), *simLookup, simRouter);
        simDriver->setPollTimeout(600000);
        simDriver->startAllStations();

        vline::PortOptions otherOptions;
        otherOptions.delivery = vline::Delivery::Instant;
        otherOptions.rate = 4800;
        ASSERT_EQ(others.attach(lines.folderOf(*lines.findMicrogate(1)), "others", otherOptions),
                  vline::AttachResult::Attached);
        dialogs.onProgress = [this] {
            // The simulated side keeps reading the line, as its own thread would.
            for (int call = 0; call < 4; ++call)
                simDriver->service();
            vline::LineFrame heard;
            while (others.receive(heard, 0)) {
                const SDLCFrame frame(ByteSequence(heard.bytes), false);
                std::uint8_t address = 0;
                if (frame.getType() != FrameType::SNRM || !frame.getAddress(address))
                    continue;
                if (address != 1 && address != 2) {
                    const ByteSequence dm =
                        SDLCFrame(address, true, FrameType::DM, 0, 0).getBytes(false);
                    others.transmit(dm.data(), dm.size());
                    continue;
                }
                // The simulated side reads the SNRM and answers before the scan looks again.
                for (int call = 0; call < 2000; ++call) {
                    simDriver->service();
                    if (others.receive(heard, 1)) {
                        const SDLCFrame answer(ByteSequence(heard.bytes), false);
                        if (answer.getType() == FrameType::UA) {
                            if (afterAnswer)
                                afterAnswer();
                            break;
                        }
                    }
                }
            }
        };
    }
    void leaveTwoWireLine()
    {
        dialogs.onProgress = nullptr;
        if (simLookup)
            simLookup->setSccDevice(nullptr);
    }

    platform::ScopedFakeTicks ticks;
    StationsAdapter* adapter = nullptr;

    vline::LinesFile lines;
    std::shared_ptr<mgsl::SerialApi> api;
    MicroGateSccDevice* port = nullptr;
    std::unique_ptr<OwnedServices> simServices;
    std::unique_ptr<MicroGateSccDevice> simPort;
    testsupport::FakeSerialRouter simRouter;
    std::unique_ptr<SimSlaveLookup> simLookup;
    std::unique_ptr<SimCommsDriver> simDriver;
    vline::VirtualLinePort others;
    std::function<void()> afterAnswer;
};

TEST_F(MainWindowScansTest, TheSerialScanListsTheStationsThatCameUp)
{
    startOnLine(true);
    dialogs.scan = ScanRequest{};
    core->actionSlaveAutoScan();
    EXPECT_EQ(detailOf("DEVICE AUTO SCAN COMPLETE"),
              "The VESK detected 2 connected device(s):\r\n\r\nDevice Address: 001\r\nDevice "
              "Address: 010\r\n");
    EXPECT_GE(adapter->transmitted(), 254);
    EXPECT_FALSE(adapter->isOpen());  // closed after the scan
    EXPECT_FALSE(dialogs.progress.empty());
    EXPECT_EQ(dialogs.progress.front(), ProgressKind::AutoScan);
    EXPECT_EQ(dialogs.progressHidden, 1);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "raise", "enable"}));
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowScansTest, AbortFromTheProgressDialogEndsTheSerialScan)
{
    startOnLine(true);
    dialogs.scan = ScanRequest{};
    dialogs.onProgress = [] { platform::postUiMessage(WM_VESK_SCAN_ABORT); };
    core->actionSlaveAutoScan();
    EXPECT_EQ(detailOf("DEVICE AUTO SCAN ABORTED"),
              "The VESK did not complete the auto scan due to an abort ");
    EXPECT_EQ(count("DEVICE AUTO SCAN COMPLETE"), 0);
    EXPECT_EQ(count("TCP/IP ADDRESS SCAN ABORTED"), 0);
    EXPECT_LT(adapter->transmitted(), 254);
    EXPECT_EQ(desktop.calls.back(), "enable");
}

// The window is closed while a scan runs: the scan is stopped, and the window is not raised
// again when it ends.
TEST_F(MainWindowScansTest, AScanRunningAtTheCloseStopsAndLeavesTheWindowDown)
{
    startOnLine(true);
    dialogs.scan = ScanRequest{};
    bool seenRunning = false;
    dialogs.onProgress = [&] {
        seenRunning = seenRunning || core->isImportOrScanRunning();
        core->stopImportOrScanForClose();
    };
    core->actionSlaveAutoScan();
    EXPECT_TRUE(seenRunning);
    EXPECT_LT(adapter->transmitted(), 254);
    EXPECT_EQ(count("DEVICE AUTO SCAN COMPLETE"), 0);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "enable"}));
    EXPECT_FALSE(core->isImportOrScanRunning());

    start();
    desktop.calls.clear();
    ScanRequest request;
    request.hdlc = false;
    dialogs.scan = request;
    seenRunning = false;
    network.active = [&] {
        seenRunning = seenRunning || core->isImportOrScanRunning();
        core->stopImportOrScanForClose();
        return network.stops == 0;
    };
    core->actionSlaveAutoScan();
    EXPECT_TRUE(seenRunning);
    EXPECT_EQ(network.stops, 1);
    EXPECT_EQ(count("TCP/IP ADDRESS RESULTS"), 0);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "enable"}));
    EXPECT_FALSE(core->isImportOrScanRunning());
}

TEST_F(MainWindowScansTest, TheFirstScanAfterStartUpFindsTheOutstationsOnATwoWireLine)
{
    startOnTwoWireLine();
    dialogs.scan = ScanRequest{};
    const std::string found =
        "The VESK detected 2 connected device(s):\r\n\r\nDevice Address: 001\r\nDevice "
        "Address: 002\r\n";
    core->actionSlaveAutoScan();
    EXPECT_EQ(detailOf("DEVICE AUTO SCAN COMPLETE"), found);
    EXPECT_EQ(simLookup->getStation(1)->getState(), SimSecondaryStation::Connected);
    EXPECT_EQ(simLookup->getStation(2)->getState(), SimSecondaryStation::Connected);
    EXPECT_FALSE(port->isReady());  // closed after the scan

    // A later scan, after a mode has left the port in another profile, polls on the scan's own.
    port->setLinkMode(2);
    core->actionSlaveAutoScan();
    EXPECT_EQ(count("DEVICE AUTO SCAN COMPLETE"), 2);
    EXPECT_EQ(detailOf("DEVICE AUTO SCAN COMPLETE"), found);
    const MicroGateSccDevice::Settings scanned = port->settings();
    EXPECT_EQ(scanned.profile, 10);
    EXPECT_EQ(scanned.interface, mgsl::kInterfaceTwoWire);
    EXPECT_TRUE(scanned.echoFilter);
    leaveTwoWireLine();
}

// On a busy machine the scan's thread may be held back after an outstation has answered, until
// the reply time is over. The answer came in time and waits at the port: the outstation is found.
TEST_F(MainWindowScansTest, AnOutstationThatAnsweredWhileTheScanWasHeldBackIsFound)
{
    startOnTwoWireLine();
    afterAnswer = [this] { ticks.fake.advance(SecondaryStation::kReplyTimeoutMs); };
    dialogs.scan = ScanRequest{};
    core->actionSlaveAutoScan();
    EXPECT_EQ(detailOf("DEVICE AUTO SCAN COMPLETE"),
              "The VESK detected 2 connected device(s):\r\n\r\nDevice Address: 001\r\nDevice "
              "Address: 002\r\n");
    leaveTwoWireLine();
}

TEST_F(MainWindowScansTest, WithoutAnAdapterTheWarningIsShownAndNothingIsScanned)
{
    startOnLine(false);
    dialogs.scan = ScanRequest{};
    core->actionSlaveAutoScan();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.front(),
              "VESK|    Unable to detect HD717, SL3612 or MicroGate serial adaptor!\r\rPlease "
              "ensure that the PC Card is inserted or USB device is connected, and select it in "
              "View -> Select Serial Device before reselecting Transponder mode.");
    EXPECT_EQ(adapter->transmitted(), 0);
    EXPECT_EQ(count("DEVICE AUTO SCAN COMPLETE"), 0);
    EXPECT_EQ(count("DEVICE AUTO SCAN ABORTED"), 0);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "raise", "enable"}));
}

TEST_F(MainWindowScansTest, CancelInTheScannerDialogStartsNothing)
{
    startOnLine(true);
    core->actionSlaveAutoScan();
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_TRUE(network.started.empty());
    EXPECT_EQ(adapter->transmitted(), 0);
}

TEST_F(MainWindowScansTest, TheAddressScanWritesItsResultsUnlessAborted)
{
    start();
    ScanRequest request;
    request.hdlc = false;
    request.ipStart = "192.168. 0 . 0 ";
    request.ipEnd = "192.168. 0 .255";
    request.portStart = "10001";
    request.portEnd = "10002";
    dialogs.scan = request;

    // Results after the thread has run a while.
    int polls = 0;
    network.active = [&] { return ++polls < 3; };
    network.results = "192.168.0.5:10001 Outstation 001\r\n";
    core->actionSlaveAutoScan();
    ASSERT_EQ(network.started.size(), 1u);
    EXPECT_EQ(network.started[0].ipStart, "192.168. 0 . 0 ");  // passed on as they stand
    EXPECT_EQ(network.started[0].ipEnd, "192.168. 0 .255");
    EXPECT_EQ(network.started[0].portStart, "10001");
    EXPECT_EQ(network.started[0].portEnd, "10002");
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(detailOf("TCP/IP ADDRESS RESULTS"), "192.168.0.5:10001 Outstation 001\r\n");
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"disable", "raise", "enable"}));
    EXPECT_EQ(dialogs.progressHidden, 1);

    // None answered.
    network.results.clear();
    core->actionSlaveAutoScan();
    EXPECT_EQ(detailOf("TCP/IP ADDRESS RESULTS"), "No connections for specified range.");
    EXPECT_EQ(count("TCP/IP ADDRESS RESULTS"), 2);

    // Aborted from the progress dialog: the abort handler's record only.
    bool running = true;
    network.active = [&] {
        if (running)
            platform::postUiMessage(WM_VESK_SCAN_ABORT);
        return std::exchange(running, false);
    };
    core->actionSlaveAutoScan();
    EXPECT_EQ(network.stops, 1);
    EXPECT_EQ(count("TCP/IP ADDRESS SCAN ABORTED"), 1);
    EXPECT_EQ(count("TCP/IP ADDRESS RESULTS"), 2);

    // The next completed scan writes its record again.
    core->actionSlaveAutoScan();
    EXPECT_EQ(count("TCP/IP ADDRESS RESULTS"), 3);
}

}  // namespace
