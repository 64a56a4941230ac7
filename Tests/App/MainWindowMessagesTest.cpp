/*
 * Checks how MainWindowCore turns window messages into effects. Each test builds a core through
 * start, optionally with a configuration, sends messages through handleWindowMessage, and compares
 * what the recording info view, fake dialogs, fake terminal and window state show. The
 * tree-refresh tests use tables that map a message and its two parameters, w and l, to the
 * expected calls. The effective mode picks the row's outcome, and a running script's mode
 * overrides the window's own. Other tests move the fake tick source and call serviceTimers to
 * check LED flashes and the statistics timer. The rest cover script, monitor, scan and IP
 * simulation notifications.
 */
#include <gtest/gtest.h>

#include "App/MainWindowIpFakes.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"

namespace {

using iptest::site;

// Returns the status and rates a test stored. setBaudRates overwrites rates and requestBaudRateSet
// only counts, so a test can see whether the core asked for a set.
struct FakeTerminal : EngineersTerminalLink {
    HostStatusSnapshot status;
    // Five starting rates. The baud-rate test checks that the last one, 4800, becomes 9600.
    std::array<int, 5> rates{2400, 4800, 9600, 2400, 4800};
    int setRequests = 0;
    HostStatusSnapshot hostStatus() const override { return status; }
    std::array<int, 5> baudRates() const override { return rates; }
    void setBaudRates(const std::array<int, 5>& r) override { rates = r; }
    void requestBaudRateSet() override { ++setRequests; }
};

class MainWindowMessagesTest : public ::testing::Test, public iptest::WindowFixture {
protected:
    // Options come from the fixture with two overrides. Info-view calls made during start-up and
    // loading are cleared, so each test sees only what its own actions cause.
    std::unique_ptr<MainWindowCore> start(const std::string& configuration,
                                          bool infoTreeOff = false)
    {
        MainWindowCore::Options o = options();
        o.infoTreeOff = infoTreeOff;
        o.terminal = &terminal;
        auto core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        // EXPECT rather than ASSERT, so a failed start-up is reported but the core is still
        // returned.
        EXPECT_TRUE(core->startUp());
        // An empty name starts with no configuration, as the terminal and LED tests do.
        if (!configuration.empty()) {
            EXPECT_TRUE(core->loadConfiguration(configuration));
        }
        info.calls.clear();
        return core;
    }

    // What one message made the information view do.
    std::vector<std::string> callsOf(MainWindowCore& core, std::uint32_t id, std::uintptr_t w,
                                     std::intptr_t l)
    {
        info.calls.clear();
        core.handleWindowMessage({id, w, l});
        return info.calls;
    }

    FakeTerminal terminal;
};

using Calls = std::vector<std::string>;

// The map as one table: each model notification of Transponder-Outstation (transponder 5,
// outstations 1 and 2) to the tree refresh it makes.
TEST_F(MainWindowMessagesTest, ModelNotificationsRefreshTheTreeByTheEffectiveMode)
{
    auto core = start(site("site.mot"));
    // The transponder dialog answers 5, so actionModeTpr enters Transponder-Outstation on
    // transponder 5.
    dialogs.transponders.push_back(5);
    core->actionModeTpr();
    ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);

    struct Case {
        std::uint32_t id;
        std::uintptr_t w;
        std::intptr_t l;
        Calls calls;
    };
    // For outstation changes, w names the outstation and l the transponder, so {ALERT, 1, 5}
    // refreshes outstation 1 of transponder 5. Comms status with l 0 names the transponder in w
    // instead. Fault report with w 0 goes to the transponder in l, or to the LCC when l is 1.
    const Case cases[] = {
        {WM_VESK_ALERT_DATA_CHANGED, 1, 5, {"updateIncidentData 1 0 0"}},
        {WM_VESK_TRAFFIC_DATA_CHANGED, 2, 5, {"updateTrafficData 2 0"}},
        {WM_VESK_EXTENDED_STATUS_CHANGED, 1, 5, {"updateExtendedStatus 1 0"}},
        {WM_VESK_DEVICE_MODIFICATION_CHANGED, 1, 5, {"updateDeviceModification 1 0"}},
        {WM_VESK_COMMS_STATUS_CHANGED, 1, 5, {"updateOutstationTitle 1 0"}},
        {WM_VESK_COMMS_STATUS_CHANGED, 5, 0, {"updateTransponderTitle 5 0"}},
        {WM_VESK_FAULT_REPORT_CHANGED, 2, 5, {"updateOutstationTitleIfAny 2 0"}},
        {WM_VESK_FAULT_REPORT_CHANGED, 0, 5, {"updateTransponderFaultReport 5 0"}},
        {WM_VESK_FAULT_REPORT_CHANGED, 0, 1, {"updateLccFaultReport"}},  // the LCC's address
        // Kinds this mode does not show, unknown devices and the LCC's mode: nothing.
        {WM_VESK_STATION_STATUS_CHANGED, 0, 5, {}},
        {WM_VESK_DEVICE_DATA_CHANGED, 1, 5, {}},
        {WM_VESK_OUTSTATION_CONTROL_CHANGED, 1, 5, {}},
        {WM_VESK_OUTSTATION_TIME_CHANGED, 1, 5, {}},
        {WM_VESK_DEVICE_TREE_RESET, 0, 5, {}},
        {WM_VESK_DEVICE_TIME_CHANGED, 0, 5, {}},
        {WM_VESK_VEHICLE_DATA_CHANGED, 1, 5, {}},  // only while an OAL mode runs
        {WM_VESK_LCC_MODE_CHANGED, 0, 1, {}},
        {WM_VESK_ALERT_DATA_CHANGED, 99, 5, {}},
        {WM_VESK_TRAFFIC_DATA_CHANGED, 1, 77, {}},
        {WM_VESK_COMMS_STATUS_CHANGED, 9, 5, {}},
        {WM_VESK_IP_IDLE_CLOSED, 0, 0, {}},
        {kWmApp + 0x1E, 0, 0, {}},
        {kWmApp + 0x40, 1, 5, {}},
    };
    // The row's id and w are streamed in hex, so a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(callsOf(*core, c.id, c.w, c.l), c.calls) << std::hex << c.id << " " << c.w;

    // The same changes in Off draw nothing ...
    core->actionModeOff();
    EXPECT_EQ(callsOf(*core, WM_VESK_TRAFFIC_DATA_CHANGED, 1, 5), Calls{});
    // ... unless a script runs a mode: its mode is the effective one.
    core->setScriptRun(true, OperatingMode::OutstationSimulation);
    EXPECT_EQ(callsOf(*core, WM_VESK_TRAFFIC_DATA_CHANGED, 1, 5), Calls{"updateTrafficData 1 0"});
    // Outstation Simulation also shows kinds the table left empty: outstation time, tree reset,
    // device time and device data.
    EXPECT_EQ(callsOf(*core, WM_VESK_OUTSTATION_TIME_CHANGED, 1, 5),
              Calls{"updateOutstationTime 1 0"});
    EXPECT_EQ(callsOf(*core, WM_VESK_DEVICE_TREE_RESET, 0, 5), Calls{"rebuildTransponder 5 0"});
    EXPECT_EQ(callsOf(*core, WM_VESK_DEVICE_TIME_CHANGED, 0, 5), Calls{"updateTransponderTime 5"});
    // Device data with nothing selected in the simulated-outstation list: the tree only.
    EXPECT_EQ(callsOf(*core, WM_VESK_DEVICE_DATA_CHANGED, 1, 5), Calls{"updateDeviceData 1 0"});
    // Changing the script's mode changes the effective mode at once. Station status, silent in the
    // table's mode, now reaches transponder 5.
    core->setScriptRun(true, OperatingMode::LccTransponder);
    EXPECT_EQ(callsOf(*core, WM_VESK_STATION_STATUS_CHANGED, 0, 5),
              Calls{"updateTransponderStationStatus 5 0"});
}

// The LCC links: the LCC's own branches where no transponder of the address exists (in LCC
// Simulation only simulated transponders count).
TEST_F(MainWindowMessagesTest, LccLinkModesRefreshTheLccBranches)
{
    auto core = start(site("site.mot"));
    // The LCC's address from the loaded configuration. It must differ from 5, so rows with l 5
    // cannot be read as the LCC.
    const std::intptr_t lcc = core->configuration().getAddress();
    ASSERT_NE(lcc, 5);
    struct Case {
        OperatingMode mode;
        std::uint32_t id;
        std::uintptr_t w;
        std::intptr_t l;
        Calls calls;
    };
    // In InstationLccIp, a transponder comms change refreshes the LCC title before the
    // transponder's, while outstation 2 refreshes only its own title. In LCC Simulation, only the
    // configured LCC address rebuilds or times the LCC, and 77 and 5 give nothing. Station status
    // with l 5 still goes to the LCC there. Instation-Outstation ignores station status.
    const Case cases[] = {
        {OperatingMode::InstationLccIp,
         WM_VESK_COMMS_STATUS_CHANGED,
         5,
         0,
         {"updateLccTitle", "updateTransponderTitle 5 0"}},
        {OperatingMode::InstationLccIp, WM_VESK_COMMS_STATUS_CHANGED, 0, 1, {"updateLccTitle"}},
        {OperatingMode::InstationLccIp,
         WM_VESK_COMMS_STATUS_CHANGED,
         2,
         5,
         {"updateOutstationTitle 2 0"}},
        {OperatingMode::InstationLcc,
         WM_VESK_STATION_STATUS_CHANGED,
         0,
         5,
         {"updateTransponderStationStatus 5 0"}},
        {OperatingMode::InstationLcc,
         WM_VESK_STATION_STATUS_CHANGED,
         0,
         1,
         {"updateLccStationStatus"}},
        {OperatingMode::InstationLcc, WM_VESK_STATION_STATUS_CHANGED, 0, 0, {}},
        {OperatingMode::InstationLcc, WM_VESK_FAULT_REPORT_CHANGED, 0, 1, {"updateLccFaultReport"}},
        {OperatingMode::LccSimulation, WM_VESK_DEVICE_TREE_RESET, 0, lcc, {"rebuildLcc"}},
        {OperatingMode::LccSimulation, WM_VESK_DEVICE_TIME_CHANGED, 0, lcc, {"updateLccTime"}},
        {OperatingMode::LccSimulation, WM_VESK_DEVICE_TIME_CHANGED, 0, 77, {}},
        {OperatingMode::LccSimulation, WM_VESK_DEVICE_TREE_RESET, 0, 5, {}},  // not simulated
        {OperatingMode::LccSimulation,
         WM_VESK_STATION_STATUS_CHANGED,
         0,
         5,
         {"updateLccStationStatus"}},
        {OperatingMode::HdlcMonitor,
         WM_VESK_STATION_STATUS_CHANGED,
         0,
         5,
         {"updateTransponderStationStatus 5 0"}},
        {OperatingMode::InstationOutstation, WM_VESK_STATION_STATUS_CHANGED, 0, 5, {}},
    };
    // setScriptRun makes each row's mode the effective one without going through that mode's
    // action.
    for (const Case& c : cases) {
        core->setScriptRun(true, c.mode);
        EXPECT_EQ(callsOf(*core, c.id, c.w, c.l), c.calls)
            << static_cast<int>(c.mode) << " " << std::hex << c.id;
    }
}

TEST_F(MainWindowMessagesTest, OalModesShowVehicleDataAndIpModesTheOutstationLink)
{
    auto core = start(site("site.mot"));
    // The OAL entry also takes the queued transponder answer 5.
    dialogs.transponders.push_back(5);
    core->actionModeOal();
    ASSERT_EQ(core->getMode(), OperatingMode::Oal);
    EXPECT_EQ(callsOf(*core, WM_VESK_VEHICLE_DATA_CHANGED, 1, 5), Calls{"updateVehicleData 1 0"});
    // The last number differs by mode. Here the incident call ends in 1, while the
    // Transponder-Outstation table ends it in 0.
    EXPECT_EQ(callsOf(*core, WM_VESK_ALERT_DATA_CHANGED, 1, 5), Calls{"updateIncidentData 1 0 1"});
    core->actionModeOff();

    auto ip = start(site("site.ip"));
    // The link dialog's second choice with transponder 5 leads to Instation-Outstation over IP.
    dialogs.links.push_back(DeviceChoice{false, 5});
    ip->actionModeIns();
    ASSERT_EQ(ip->getMode(), OperatingMode::InstationOutstation);
    // Over IP, the traffic and title calls end in 1 where the serial rows end in 0.
    EXPECT_EQ(callsOf(*ip, WM_VESK_TRAFFIC_DATA_CHANGED, 1, 5), Calls{"updateTrafficData 1 1"});
    EXPECT_EQ(callsOf(*ip, WM_VESK_COMMS_STATUS_CHANGED, 1, 5), Calls{"updateOutstationTitle 1 1"});
}

// With switch "S" the tree is not touched, except for vehicle data (and the LCC's mode).
TEST_F(MainWindowMessagesTest, InfoTreeOffDropsTheNotificationsBeforeAnyWork)
{
    // The second argument sets infoTreeOff.
    auto core = start(site("site.mot"), true);
    dialogs.transponders.push_back(5);
    core->actionModeOal();
    ASSERT_EQ(core->getMode(), OperatingMode::Oal);
    EXPECT_EQ(callsOf(*core, WM_VESK_TRAFFIC_DATA_CHANGED, 1, 5), Calls{});
    EXPECT_EQ(callsOf(*core, WM_VESK_VEHICLE_DATA_CHANGED, 1, 5), Calls{"updateVehicleData 1 0"});
}

// The host fields: type, address in octal and the logging text of each device kind.
TEST_F(MainWindowMessagesTest, HostStatusFillsTheThreeBoxes)
{
    auto core = start("");
    struct Case {
        HostStatusSnapshot status;
        const char* type;
        const char* address;
        const char* logging;
    };
    // The address is shown in octal, so 10 gives "012" and 255 gives "377". A false address-valid
    // flag gives Unknown, and a default snapshot gives Unknown in all three boxes. The last field
    // picks the logging text: 1 gives Link 0, 2 gives Link 1 and 0 gives Disabled.
    const Case cases[] = {
        {{true, 1, true, 10, true, 3}, "Outstation", "012", "DRASK Alerts & Vehicle Data"},
        {{true, 0, true, 10, true, 1}, "Transponder", "012", "Link 0"},
        {{true, 0, true, 255, true, 2}, "Transponder", "377", "Link 1"},
        {{true, 1, false, 0, true, 0}, "Outstation", "Unknown", "Disabled"},
        {{}, "Unknown", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        terminal.status = c.status;
        // The message carries nothing, and the core reads the snapshot from the terminal.
        core->handleWindowMessage({WM_VESK_ET_HOST_STATUS, 0, 0});
        EXPECT_EQ(core->windowState().get("m_pEditHostType").text, c.type);
        EXPECT_EQ(core->windowState().get("m_pEditHostAddress").text, c.address);
        EXPECT_EQ(core->windowState().get("m_pEditHostLoggingControl").text, c.logging);
    }
}

TEST_F(MainWindowMessagesTest, TerminalLinkStateAndClosesSetItsControls)
{
    auto core = start("");
    // w 1 arms the activity LEDs and enables the log-control button, and w 0 undoes both.
    core->handleWindowMessage({WM_VESK_ET_LINK_STATE, 1, 0});
    EXPECT_TRUE(core->areActivityLedsArmed());
    EXPECT_TRUE(core->windowState().isEnabled("m_pButtonEtLogControl"));
    core->handleWindowMessage({WM_VESK_ET_LINK_STATE, 0, 0});
    EXPECT_FALSE(core->areActivityLedsArmed());
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonEtLogControl"));

    // COM2 is disabled first, so the serial-close message can be seen enabling it again.
    core->windowState().setEnabled("m_pCOM2", false);
    core->handleWindowMessage({WM_VESK_ET_SERIAL_CLOSED, 0, 0});
    EXPECT_EQ(core->windowState().get("m_pButtonConnect").caption, "Co&nnect");
    EXPECT_TRUE(core->windowState().isEnabled("m_pCOM2"));
    core->handleWindowMessage({WM_VESK_ET_IP_CLOSED, 0, 0});
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonTolvarCostainDevModRequest"));

    core->handleWindowMessage({WM_VESK_ET_BAUD_RATES, 0, 0});  // the answer to a set: nothing
    EXPECT_EQ(terminal.setRequests, 0);
    // With w 1, the core takes new rates from the dialogs, writes them to the terminal and
    // requests one set.
    dialogs.rates = std::array<int, 5>{9600, 9600, 9600, 9600, 9600};
    core->handleWindowMessage({WM_VESK_ET_BAUD_RATES, 1, 0});
    EXPECT_EQ(terminal.setRequests, 1);
    EXPECT_EQ(terminal.rates[4], 9600);
}

// A failure lights red, a good flash within 25 ms turns it green at once, and the first flash's
// timer puts it out; no flash restarts the running timer.
TEST_F(MainWindowMessagesTest, FlashesLightTheIndicatorFor25Ms)
{
    auto core = start("");
    // Ticks start at 1000 ms and move only through advance.
    platform::FakeTickSource& ticks = fakeTicks.install(1000u);
    // w 1 is a failure flash, which lights rx red. tx stays out.
    core->handleWindowMessage({WM_VESK_RX_FLASH, 1, 0});
    EXPECT_TRUE(core->rxLed().on);
    EXPECT_TRUE(core->rxLed().red);
    EXPECT_FALSE(core->txLed().on);
    ticks.advance(10);
    core->serviceTimers();
    core->handleWindowMessage({WM_VESK_RX_FLASH, 0, 0});
    EXPECT_TRUE(core->rxLed().on);
    EXPECT_FALSE(core->rxLed().red);
    // The good flash at 10 ms turned rx green but kept the first timer running. At 10 + 14 = 24 ms
    // rx is still on, and at 25 ms it goes out.
    ticks.advance(14);
    core->serviceTimers();
    EXPECT_TRUE(core->rxLed().on);
    ticks.advance(1);
    core->serviceTimers();
    EXPECT_FALSE(core->rxLed().on);

    core->handleWindowMessage({WM_VESK_TX_FLASH, 0, 0});
    EXPECT_TRUE(core->txLed().on);
    // A lone tx flash lasts exactly 25 ms.
    ticks.advance(25);
    core->serviceTimers();
    EXPECT_FALSE(core->txLed().on);
}

TEST_F(MainWindowMessagesTest, StatisticsTimerWritesEveryDeviceEvery3Seconds)
{
    auto core = start(site("site.mot"));
    platform::FakeTickSource& ticks = fakeTicks.install(1000u);
    info.visible = true;
    core->actionZeroStats();  // clears the counters and starts the timer again
    EXPECT_TRUE(core->isStatTimerOn());
    // Zeroing writes the link totals once, all zero.
    EXPECT_EQ(info.calls, Calls{"updateLinkStatistics 0 0 0"});
    core->serviceTimers();  // the timer's period starts
    info.calls.clear();
    // Nothing is written 2999 ms into the period. At 3000 ms the link line and devices 1 to 254
    // are written, 255 calls in all.
    ticks.advance(2999);
    core->serviceTimers();
    EXPECT_TRUE(info.calls.empty());
    ticks.advance(1);
    core->serviceTimers();
    ASSERT_EQ(info.calls.size(), 255u);
    EXPECT_EQ(info.calls[0], "updateLinkStatistics 0 0 0");
    EXPECT_EQ(info.calls[1], "updateDeviceStatistics 1 0");
    EXPECT_EQ(info.calls.back(), "updateDeviceStatistics 254 0");

    core->handleWindowMessage({WM_VESK_SCRIPT_ENDED, 1, 0});  // stops the timer
    info.calls.clear();
    // Two services after 6000 ms cover two full periods, and nothing is written.
    ticks.advance(6000);
    core->serviceTimers();
    core->serviceTimers();
    EXPECT_TRUE(info.calls.empty());
}

TEST_F(MainWindowMessagesTest, ScriptEndReturnsTheWindowToOff)
{
    auto core = start(site("site.mot"));
    // These lines set up the state of a running Transponder-Outstation script: script flag, router
    // mode, a script log and combo items. The end message can then be seen clearing each one.
    core->setScriptRun(true, OperatingMode::TransponderOutstation);
    core->router().setTransponderOutstationMode(5);
    core->makeLogFileName("SCR", "");
    core->windowState().setItems("m_pComboBoxOSAddress", std::vector<std::string>{"a", "b"});

    // w 1, unlike the user halt below, returns everything to Off.
    core->handleWindowMessage({WM_VESK_SCRIPT_ENDED, 1, 0});
    EXPECT_FALSE(core->isScriptRunning());
    EXPECT_EQ(core->router().getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->isStatTimerOn());
    EXPECT_TRUE(core->windowState().get("m_pComboBoxOSAddress").items.empty());
    EXPECT_EQ(core->eventLog().getFileName(), core->getOffModeLogFileName());
    // An IDLE record ends the Off-mode log after the switch.
    EXPECT_EQ(records(*core).back().first, "IDLE");
    ASSERT_FALSE(info.calls.empty());
    EXPECT_EQ(info.calls.back(), "setOperatingMode 0");

    // Halted by the user (0): the running flag is the halt action's to clear.
    core->setScriptRun(true, OperatingMode::TransponderOutstation);
    core->handleWindowMessage({WM_VESK_SCRIPT_ENDED, 0, 0});
    EXPECT_TRUE(core->isScriptRunning());
}

TEST_F(MainWindowMessagesTest, ScriptLinkRateChangesWithoutTheQuestion)
{
    auto core = start(site("site.mot"));
    // The rate is set without any confirmation being asked.
    core->handleWindowMessage({WM_VESK_SCRIPT_SET_LINK_RATE, 9600, 0});
    EXPECT_EQ(core->getLinkRate(), 9600);
    EXPECT_TRUE(dialogs.confirmed.empty());

    // In a running serial mode the mode is suspended and resumed.
    dialogs.transponders.push_back(5);
    core->actionModeTpr();
    // In Transponder-Outstation the mode and armed LEDs are the same after the change.
    core->handleWindowMessage({WM_VESK_SCRIPT_SET_LINK_RATE, 2400, 0});
    EXPECT_EQ(core->getLinkRate(), 2400);
    EXPECT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
    EXPECT_TRUE(core->areActivityLedsArmed());
    EXPECT_TRUE(dialogs.confirmed.empty());

    // The rate already set, or one the link has not: nothing at all.
    const auto before = records(*core).size();
    core->handleWindowMessage({WM_VESK_SCRIPT_SET_LINK_RATE, 2400, 0});
    core->handleWindowMessage({WM_VESK_SCRIPT_SET_LINK_RATE, 1200, 0});
    EXPECT_EQ(records(*core).size(), before);
    EXPECT_EQ(core->getLinkRate(), 2400);
}

TEST_F(MainWindowMessagesTest, ScriptHdlcRecordOpensANewTraceOnlyWhenSwitchingOn)
{
    auto core = start("");
    ASSERT_TRUE(core->services().trace.isEnabled());  // recording starts on
    const std::string first = core->services().trace.getFileName();
    // The clock is fixed at a local time before any new trace is opened.
    clock.fake.set(platform::makeLocalTime(2009, 3, 3, 15, 0, 0));
    // w 1 while recording is already on keeps the same trace file.
    core->handleWindowMessage({WM_VESK_SCRIPT_HDLC_RECORD, 1, 0});
    EXPECT_EQ(core->services().trace.getFileName(), first);
    core->handleWindowMessage({WM_VESK_SCRIPT_HDLC_RECORD, 0, 0});
    EXPECT_FALSE(core->services().trace.isEnabled());
    EXPECT_FALSE(core->windowState().isChecked("m_pActionRecord"));
    // Switching back on opens a trace with a different name and checks the link-write-log item.
    core->handleWindowMessage({WM_VESK_SCRIPT_HDLC_RECORD, 1, 0});
    EXPECT_TRUE(core->services().trace.isEnabled());
    EXPECT_NE(core->services().trace.getFileName(), first);
    EXPECT_TRUE(core->windowState().isChecked("m_pLinkWriteLog"));
}

TEST_F(MainWindowMessagesTest, MonitorEndReturnsToOffWithItsRecord)
{
    auto core = start(site("site.ip"));
    // The interface answer 0 lets the monitor entry proceed.
    tools.adapter = 0;
    ASSERT_TRUE(core->enterIpMonitorMode(5));
    // An item is set so the clearing on stop can be observed.
    core->windowState().setItems("m_pComboBoxTprAddress", std::vector<std::string>{"x"});
    core->handleWindowMessage({WM_VESK_SNOOP_STOPPED, 0, 0});
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(core->getSelectedTransponder(), 0);
    EXPECT_TRUE(core->comboAddresses().empty());
    EXPECT_TRUE(core->windowState().get("m_pComboBoxTprAddress").items.empty());
    EXPECT_TRUE(core->windowState().isChecked("m_pActionModeOff"));
    EXPECT_FALSE(core->windowState().isChecked("m_pActionModeMonitor"));
    EXPECT_EQ(core->eventLog().getFileName(), core->getOffModeLogFileName());
    EXPECT_EQ(records(*core).back().first, "IDLE");
    ASSERT_NE(core->serialDevice(), nullptr);  // test mode: the simulated adapter stays
}

TEST_F(MainWindowMessagesTest, ProgressScansAndIpSimulationReports)
{
    auto core = start("");
    // Progress is shown from l, as "trace 40" and "scan 75". w, the 12, appears nowhere.
    core->handleWindowMessage({WM_VESK_IMPORT_PROGRESS, 12, 40});
    core->handleWindowMessage({WM_VESK_SCAN_PROGRESS, 0, 75});
    EXPECT_EQ(dialogs.progress, (std::vector<std::string>{"trace 40", "scan 75"}));

    core->handleWindowMessage({WM_VESK_SCAN_ABORT, 0, 0});  // the TCP/IP scan
    EXPECT_EQ(records(*core).back(),
              std::make_pair(std::string("TCP/IP ADDRESS SCAN ABORTED"),
                             std::string("The VESK did not complete the scan due to an abort. ")));
    EXPECT_EQ(tools.calls.back(), "stopAddressScan");
    // Checking radioHDLC turns the same abort into the serial-scan branch.
    core->windowState().setChecked("radioHDLC", true);
    const auto before = records(*core).size();
    core->handleWindowMessage({WM_VESK_SCAN_ABORT, 0, 0});  // the serial scan: no record
    EXPECT_EQ(records(*core).size(), before);

    // In Off, the disconnected message resets caption and tag but leaves the button disabled.
    core->handleWindowMessage({WM_VESK_IP_SIM_DISCONNECTED, 3, 0});
    const auto& button = core->windowState().get("m_pButtonIPOsSimConnection");
    EXPECT_FALSE(button.enabled);  // in Off
    EXPECT_EQ(button.caption, "&Connect");
    EXPECT_EQ(button.tag, 0);
    // Connecting enables the button and switches its caption and hint to disconnecting.
    core->handleWindowMessage({WM_VESK_IP_SIM_CONNECTING, 3, 0});
    EXPECT_TRUE(core->windowState().isEnabled("m_pButtonIPOsSimConnection"));
    EXPECT_EQ(core->windowState().get("m_pButtonIPOsSimConnection").caption, "&Disconnect");
    EXPECT_EQ(core->windowState().get("m_pButtonIPOsSimConnection").hint, "Disconnect Outstation");
    core->handleWindowMessage({WM_VESK_IP_SIM_CONNECTED, 3, 0});  // no such station: button only
    EXPECT_EQ(core->windowState().get("m_pButtonIPOsSimConnection").tag, 1);
}

}  // namespace
