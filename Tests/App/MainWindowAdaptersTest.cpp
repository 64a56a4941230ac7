// The Select Serial Device menu of the main window's logic, over a lines file with two Microgate
// ports and an SL3612 card (no HD717 card), and the change of the adapter.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "Comms/Adapters/HD717SccDevice.h"
#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Comms/Adapters/SL3612SccDevice.h"
#include "Platform/ModuleLoader.h"
#include "MainWindowToolsFixture.h"
#include "Platform/HD717Lib.h"
#include "Platform/SeaMacDriver.h"
#include "Support/ScopedRuntimeFolder.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/LinesFile.h"

namespace {

// An HD717 card that is not there.
class AbsentHd717 : public SccDevice {
public:
    using SccDevice::SccDevice;
    bool receive(SDLCFrame&) override { return false; }
    bool transmit(const SDLCFrame&) override { return false; }
    bool snoop(SDLCFrame&, bool) override { return false; }
    bool setBaudRate(std::int32_t) override { return false; }
    void reopen(LinkProfile) override {}
    void initialise() override {}
    void close() override {}
    bool isOpen() override { return false; }
    void setStatisticsPaused(bool) override {}
    void setReplayMode(bool) override {}
    bool isReplayMode() override { return false; }
    bool isReplayFinished() override { return false; }
    void setReplayDelay(std::int32_t) override {}
    void setReplayPaced(bool) override {}
    bool supportsLinkModes() override { return false; }
    void setRts(bool) override {}
    void setDtr(bool) override {}
    std::int32_t getDeviceType() override { return 2; }
};

struct RecordingRuntime : ScriptRuntimeStandIn {
    std::vector<SccDevice*> adapters;
    void setSccDevice(SccDevice* adapter) override { adapters.push_back(adapter); }
};

class MainWindowAdaptersTest : public tools_test::MainWindowToolsFixture {
protected:
    MainWindowAdaptersTest()
    {
        platform::hd717::setCardSource(nullptr);
        platform::win32::setDeviceSource(nullptr);
        platform::hd717::detachCards();
        platform::win32::detachDevices();
        lines.setLinesRoot(folder.path() / "lines");
        const std::string file = folder.file("VESK.LINES");
        std::ofstream(file) << "! two Microgate ports and an SL3612 card\n"
                               "MGSL, 1, A\nMGSL, 2, B\nSEAMAC, SeaMAC0, C\n";
        EXPECT_TRUE(lines.read(file));
        EXPECT_EQ(lines.entries().size(), 3u);
        seamacPort = VirtualLineVendorPort::attach(lines.folderOf(*lines.findSeamac("SeaMAC0")),
                                                   "SEAMAC-SeaMAC0", vline::Delivery::Instant);
        EXPECT_TRUE(seamacPort);
        platform::win32::attachDevice("SeaMAC0", seamacPort);
        api = std::make_shared<mgsl::SerialApi>(lines, nullptr, vline::Delivery::Instant);
    }
    ~MainWindowAdaptersTest() override
    {
        core.reset();
        platform::win32::detachDevices();
        platform::hd717::detachCards();
        platform::hd717::setCardSource(nullptr);
        platform::win32::setDeviceSource(nullptr);
    }

    void startWithKinds()
    {
        start();
        AdapterSelectionKinds kinds = adapterSelectionKinds(api);
        kinds.sl3612 = [](Services& services) {
            return std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
        };
        kinds.hd717 = [](Services& services) { return std::make_unique<AbsentHd717>(services); };
        core->setSerialAdapterKinds(std::move(kinds));
        core->setScriptRuntime(runtime);
    }

    // Every user of the adapter holds the one the window owns.
    void expectEveryUserHolds(SccDevice* adapter)
    {
        EXPECT_EQ(core->slaveLookup().getSccDevice(), adapter);
        EXPECT_EQ(core->simCommsDriver().getSccDevice(), adapter);
        EXPECT_EQ(core->lapbDriver().getSccDevice(), adapter);
        EXPECT_EQ(core->snoopDriver().getDevice(), adapter);
        ASSERT_FALSE(runtime.adapters.empty());
        EXPECT_EQ(runtime.adapters.back(), adapter);
    }

    vline::LinesFile lines;
    std::shared_ptr<VirtualLineVendorPort> seamacPort;
    std::shared_ptr<mgsl::SerialApi> api;
    RecordingRuntime runtime;
};

TEST_F(MainWindowAdaptersTest, TheMenuOffersTheAdaptersThatOpenWithTheirPortsAsTags)
{
    startWithKinds();
    core->rebuildSelectSccDeviceMenu();
    // The simulated adapter of test mode is no kind of the menu's.
    EXPECT_EQ(core->currentDeviceText(), "Current Device: None");
    const auto& items = core->adapterMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "MicroGate SyncLink USB (1)");
    EXPECT_EQ(items[0].tag, 1);
    EXPECT_EQ(items[1].text, "MicroGate SyncLink USB (2)");
    EXPECT_EQ(items[1].tag, 2);
    EXPECT_EQ(items[2].text, "Sealevel SL3612 PCMCIA");
    EXPECT_EQ(core->windowState().get("m_pSelectSccDevice").items,
              (std::vector<std::string>{"Current Device: None", "MicroGate SyncLink USB (1)",
                                        "MicroGate SyncLink USB (2)", "Sealevel SL3612 PCMCIA"}));

    // Without any kind only item 0 is left.
    core->setSerialAdapterKinds({});
    core->rebuildSelectSccDeviceMenu();
    EXPECT_TRUE(core->adapterMenuItems().empty());
}

TEST_F(MainWindowAdaptersTest, YesReplacesTheAdapterForEveryUserAndNoChangesNothing)
{
    startWithKinds();
    SccDevice* simulated = core->serialDevice();
    dialogs.questionAnswer = false;
    core->selectMicroGateClick(2);
    EXPECT_EQ(dialogs.questions, (std::vector<std::string>{
                                     "Changing the serial device|Are you sure you want to change "
                                     "the device?"}));
    EXPECT_EQ(core->serialDevice(), simulated);
    EXPECT_TRUE(runtime.adapters.empty());
    EXPECT_EQ(core->slaveLookup().getSccDevice(), simulated);

    dialogs.questionAnswer = true;
    core->selectMicroGateClick(2);
    SccDevice* chosen = core->serialDevice();
    ASSERT_NE(chosen, nullptr);
    // The simulated adapter is gone: the new one may live at its address, so only its kind
    // tells them apart.
    EXPECT_EQ(chosen->getDeviceType(), 4);
    EXPECT_TRUE(chosen->isOpen());
    expectEveryUserHolds(chosen);
    core->rebuildSelectSccDeviceMenu();
    EXPECT_EQ(core->currentDeviceText(), "Current Device: MicroGate SyncLink USB");

    core->selectSl3612Click();
    ASSERT_NE(core->serialDevice(), nullptr);
    EXPECT_EQ(core->serialDevice()->getDeviceType(), 3);
    expectEveryUserHolds(core->serialDevice());
    core->rebuildSelectSccDeviceMenu();
    EXPECT_EQ(core->currentDeviceText(), "Current Device: Sealevel SL3612 PCMCIA");

    // An adapter that does not open is used all the same.
    core->selectHd717Click();
    ASSERT_NE(core->serialDevice(), nullptr);
    EXPECT_EQ(core->serialDevice()->getDeviceType(), 2);
    expectEveryUserHolds(core->serialDevice());
    core->rebuildSelectSccDeviceMenu();
    EXPECT_EQ(core->currentDeviceText(), "Current Device: None");
}

// The HD717 in use stays as it is while the menu is rebuilt: no second adapter sets the card up
// again, nor shuts it down when it goes. Offered as before, it is tried again once another
// adapter is in use.
TEST_F(MainWindowAdaptersTest, TheMenuLeavesTheHd717InUseAlone)
{
    startWithKinds();
    platform::FakeModuleLoader loader;
    loader.add(platform::hd717::kLibraryFileName, platform::hd717::entryPoints());
    auto cardPort = VirtualLineVendorPort::attach(folder.path() / "lines" / "D", "HD717-0",
                                                  vline::Delivery::Instant);
    ASSERT_TRUE(cardPort);
    platform::hd717::attachCard(0, cardPort);
    int made = 0;
    AdapterSelectionKinds kinds = adapterSelectionKinds(api);
    kinds.sl3612 = [](Services& services) {
        return std::make_unique<SL3612SccDevice>(services, 4800, "SeaMAC0");
    };
    kinds.hd717 = [&made, &loader](Services& services) {
        ++made;
        return std::make_unique<HD717SccDevice>(services, 4800, 16000000, loader);
    };
    core->setSerialAdapterKinds(std::move(kinds));

    core->selectHd717Click();
    ASSERT_EQ(made, 1);
    ASSERT_TRUE(core->serialDevice()->isOpen());
    ASSERT_EQ(core->serialDevice()->getDeviceType(), 2);
    const platform::hd717::CardState before = platform::hd717::cardState(0);
    ASSERT_TRUE(before.pclk && before.buffers && before.rxDma);

    core->rebuildSelectSccDeviceMenu();
    EXPECT_EQ(made, 1) << "no second adapter on the card";
    EXPECT_EQ(core->currentDeviceText(), "Current Device: Elan HD717 PCMCIA");
    const auto& items = core->adapterMenuItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().text, "Elan HD717 PCMCIA");
    const platform::hd717::CardState after = platform::hd717::cardState(0);
    EXPECT_TRUE(after.pclk);
    EXPECT_TRUE(after.buffers);
    EXPECT_TRUE(after.rxDma);
    EXPECT_EQ(after.wr[3], before.wr[3]);
    EXPECT_EQ(after.wr[5], before.wr[5]);
    EXPECT_EQ(after.rateBps, before.rateBps);
    EXPECT_TRUE(core->serialDevice()->isOpen());

    core->selectMicroGateClick(1);
    core->rebuildSelectSccDeviceMenu();
    EXPECT_EQ(made, 2) << "tried as before while another adapter is in use";
    EXPECT_EQ(core->adapterMenuItems().back().text, "Elan HD717 PCMCIA");
}

// A port that another program holds is said to be in use, where the program would otherwise say
// that no adapter was detected; once that program lets the port go, the mode starts.
TEST_F(MainWindowAdaptersTest, APortAnotherProgramHoldsIsSaidToBeInUse)
{
    vline::VirtualLinePort otherProgram;
    vline::PortOptions lineOptions;
    lineOptions.delivery = vline::Delivery::Instant;
    ASSERT_EQ(otherProgram.attach(lines.folderOf(*lines.findMicrogate(1)), "mgsl-1", lineOptions),
              vline::AttachResult::Attached);
    MainWindowCore::Options o = options();
    o.testMode = false;
    o.hardwareKinds = {microGateAdapterMaker(api, 1)};
    start(o);
    loadSite();
    ASSERT_NE(core->serialDevice(), nullptr);
    EXPECT_FALSE(core->serialDevice()->isOpen());

    dialogs.transponders.push_back(5);
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0],
              "VESK|    MicroGate SyncLink USB port 1 is in use by another program!\r\rPlease "
              "close the program that uses it, or select another adaptor in View -> Select "
              "Serial Device before reselecting Outstation Simulation mode.");

    otherProgram.detach();
    dialogs.boxes.clear();
    dialogs.transponders.push_back(5);
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    EXPECT_TRUE(dialogs.boxes.empty());
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);

    // A port that is simply not there still gives the text that no adapter was detected.
    core->setSerialAdapterKinds(adapterSelectionKinds(api));
    core->selectMicroGateClick(9);
    dialogs.transponders.push_back(5);
    core->actionModeOutstation();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].rfind("VESK|    Unable to detect HD717, SL3612 or MicroGate", 0), 0u);
}

// A port whose line's folder cannot be used (here another local user, uid 4242, made the lines
// folder first; the tests run as root) is said with the cause, where the program would otherwise
// say that no adapter was detected; once the folder is put right, the mode starts.
TEST_F(MainWindowAdaptersTest, APortWhoseLineCannotBeUsedIsSaidWithTheCause)
{
    testsupport::ScopedRuntimeFolder runtime;
    const std::string cause = runtime.plantLinesFolderOfAnotherUser();
    ASSERT_FALSE(cause.empty());
    vline::LinesFile ownLines;  // the lines in the runtime folder, as the program has them
    ownLines.add({vline::VendorKind::Microgate, 1, "", "bench"});
    auto ownApi = std::make_shared<mgsl::SerialApi>(ownLines, nullptr, vline::Delivery::Instant);
    MainWindowCore::Options o = options();
    o.testMode = false;
    o.hardwareKinds = {microGateAdapterMaker(ownApi, 1)};
    testing::internal::CaptureStderr();  // where the lines layer says it too
    start(o);
    loadSite();
    ASSERT_NE(core->serialDevice(), nullptr);
    EXPECT_FALSE(core->serialDevice()->isOpen());

    dialogs.transponders.push_back(5);
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0],
              "VESK|    MicroGate SyncLink USB port 1 cannot be used: " + cause +
                  "!\r\rPlease remove or correct it, or select another adaptor in View -> Select "
                  "Serial Device before reselecting Outstation Simulation mode.");

    std::filesystem::remove_all(runtime.path() / "vesk-lines");
    dialogs.boxes.clear();
    dialogs.transponders.push_back(5);
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
    EXPECT_TRUE(dialogs.boxes.empty());
    core->actionModeOutstation();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    core.reset();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line bench cannot be used: " + cause), std::string::npos) << said;
}

}  // namespace
