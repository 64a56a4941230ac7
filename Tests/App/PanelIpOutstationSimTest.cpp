/*
 * Tests the IP outstation simulation mode: entering it from a site file whose transponder 7 lists
 * IP outstations, the listening state of each station, the connection button driven by window
 * messages, the reset and reply buttons against loopback TCP peers, the paths where a station or
 * transponder is missing, and a second core acting as Instation-Outstation master. The fixture
 * writes the site file and enters the mode with fake ticks advancing on every sleep, so the
 * per-station restart pauses cost no real time. It then turns the advance off so the stations' own
 * waits run on real time. Leaving repeats the same toggle. Stations change state on their own, so
 * the tests poll with waitFor rather than checking once.
 */
#include "App/PanelIpOutstationSim.h"

#include <gtest/gtest.h>

#include "App/PanelSimSupport.h"
#include "Comms/IpStationTestSupport.h"
#include "PanelSimFixture.h"
#include "Platform/WindowMessages.h"
#include "Support/WaitFor.h"

namespace {

using Entries = std::vector<std::string>;
using testsupport::waitFor;

// One outstation of a site file in the IP form at the endpoint.
std::string outstationLines(int address, const std::string& endpoint)
{
    // The address is appended after "00", so only one-digit addresses keep the three-digit field:
    // address 1 gives "001/2/007/001, M25/1261A, <endpoint>, 1".
    return "001/2/007/00" + std::to_string(address) + ", M25/126" + std::to_string(address) +
           "A, " + endpoint +
           ", 1\n"
           "12, 20, 7, 60, 60, YES, 4, 4\n"
           "Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
           "0, 0, 0, 0, 0, 0, 0, 0, 0\n"
           "50, 100, 2\n"
           "127, 0, 0, 0\n"
           "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
}

class PanelIpOutstationSimTest : public panelsim_test::PanelSimFixture {
protected:
    // A site whose transponder 7 has an outstation at each endpoint, in address order.
    std::string site(const std::vector<std::string>& endpoints)
    {
        // The header gives transponder 7 an outstation count equal to endpoints.size(), which has
        // to match the number of records appended below.
        std::string text = "Issue 3\n001/2/000/000, M25/1234A\n1\n001/2/007/000, M25/1260A, " +
                           std::to_string(endpoints.size()) + "\n";
        // Addresses start at 1, so endpoint i gets address i + 1; that is why the tests expect the
        // addresses {1, 2, 3}.
        for (std::size_t i = 0; i < endpoints.size(); ++i)
            text += outstationLines(static_cast<int>(i) + 1, endpoints[i]);
        // The path returned by write is what enter() and the master core load as their
        // configuration.
        return folder.write("sim.ip", text);
    }

    // The IP outstation simulation of transponder 7; the 300 ms per station on fake time.
    std::unique_ptr<MainWindowCore> enter(const std::string& configuration,
                                          std::uint8_t transponder = 7)
    {
        auto core = startWith(configuration);
        forgetLog(*core);
        // The link dialog answers with the given transponder, so passing a number the site lacks
        // (9) drives the entry's failure path.
        dialogs.link = Dialogs::DeviceAndLink{transponder, false};
        // With advance-on-sleep on, every sleep during entry moves the fake clock, so entryMs
        // measures the pauses entry takes.
        ticks.fake.setAdvanceOnSleep(true);
        const std::uint32_t before = platform::tickCount();
        core->actionModeOutstation();
        // This is fake milliseconds; ThreeOutstations expects at least one restart pause per
        // station.
        entryMs = platform::tickCount() - before;
        // The stations' own waits run on real time from here.
        ticks.fake.setAdvanceOnSleep(false);
        return core;
    }
    // A second actionModeOutstation switches the mode back to Off; its pauses run on fake time in
    // the same way.
    void leave(MainWindowCore& core)
    {
        ticks.fake.setAdvanceOnSleep(true);
        core.actionModeOutstation();
        ticks.fake.setAdvanceOnSleep(false);
    }

    // Fake tick counter, starting at 5000, that platform::tickCount() reads for the life of the
    // fixture.
    platform::ScopedFakeTicks ticks{5000u};
    std::uint32_t entryMs = 0;
    // Three free loopback endpoints, one for each outstation the default site lists.
    std::vector<std::string> endpoints{iptest::freeEndpoint(21), iptest::freeEndpoint(22),
                                       iptest::freeEndpoint(23)};
};

TEST_F(PanelIpOutstationSimTest, ThreeOutstationsListenInAddressOrderWithTheirTimeout)
{
    auto core = enter(site(endpoints));
    ASSERT_EQ(core->getMode(), OperatingMode::OutstationSimulationIp);
    EXPECT_TRUE(core->isIpLink());
    EXPECT_TRUE(core->isSimOverIp());
    EXPECT_EQ(core->router().getMode(), OperatingMode::OutstationSimulationIp);
    EXPECT_EQ(core->getSelectedTransponder(), 7);
    EXPECT_EQ(core->comboEndpoints(), endpoints);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2, 3}));
    const app::ControlState& list = core->windowState().get("m_pComboBoxIPOsSimAddress");
    EXPECT_EQ(list.items, endpoints);
    EXPECT_EQ(list.selectedIndex, 0);
    // The timeout grows with the station count: three stations give 9000 ms, while a transponder
    // with none still gets 3000.
    EXPECT_EQ(core->router().getMessageTimeout(), 9000);
    EXPECT_EQ(core->windowState().get("m_pUpDownIpOSSimMessageTimeout").value, 9);
    EXPECT_EQ(core->ipSimSlaveLookup().size(), 3u);
    // Entry pauses once per station, so three stations take at least three kIpSimRestartPauseMs of
    // fake time.
    EXPECT_GE(entryMs, 3 * MainWindowCore::kIpSimRestartPauseMs);
    EXPECT_EQ(core->getCommandPage(), 6);
    EXPECT_TRUE(core->windowState().isChecked("m_pActionModeOutstation"));
    EXPECT_TRUE(core->windowState().isEnabled("m_pButtonIPSimDevModReply"));
    EXPECT_FALSE(core->windowState().isEnabled("m_pCheckBoxEnableIpOsSimTimeout"));
    // The log file is named after the transponder's identifier with the slash turned into an
    // underscore: "M25/1260A" becomes "M25_1260A".
    EXPECT_NE(core->eventLog().getFileName().find("IP_OS_SIM_M25_1260A"), std::string::npos);
    const auto log = newSummaries(*core);
    EXPECT_TRUE(panelsim_test::contains(log, "IP-OS-SIMULATION"));
    for (const std::string& endpoint : endpoints) {
        const auto station = core->ipSimSlaveLookup().find(endpoint);
        ASSERT_TRUE(station);
        // Each station reaches Accept on its own, so the state is polled rather than read once.
        EXPECT_TRUE(waitFor([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
    }

    // The timeout edit sets the router's timeout in whole seconds.
    core->windowState().setValue("m_pUpDownIpOSSimMessageTimeout", 4, app::ChangeOrigin::User);
    // The handler reads the up-down's 4 seconds and sets 4 × 1000 = 4000 ms on the router.
    core->panelIpOutstationSim().m_pEditIPOsSimTimeoutChange();
    EXPECT_EQ(core->router().getMessageTimeout(), 4000);

    leave(*core);
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Leaving removes every station from the lookup.
    EXPECT_EQ(core->ipSimSlaveLookup().size(), 0u);
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonIPOsSimConnection"));
}

TEST_F(PanelIpOutstationSimTest, ConnectionButtonFollowsTheStationsNotifications)
{
    auto core = enter(site({endpoints[0]}));
    const auto button = [&] { return core->windowState().get("m_pButtonIPOsSimConnection"); };
    // DISCONNECTED offers Connect with tag 0. CONNECTING and CONNECTED both offer Disconnect with
    // tag 1, and only CONNECTED changes the hint.
    core->handleWindowMessage(platform::UiMessage{WM_VESK_IP_SIM_DISCONNECTED, 1, 7});
    EXPECT_EQ(button().caption, "&Connect");
    EXPECT_EQ(button().hint, "Connect Outstation");
    EXPECT_EQ(button().tag, 0);
    EXPECT_TRUE(button().enabled);
    core->handleWindowMessage(platform::UiMessage{WM_VESK_IP_SIM_CONNECTING, 1, 7});
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().tag, 1);
    core->handleWindowMessage(platform::UiMessage{WM_VESK_IP_SIM_DISCONNECTED, 1, 7});
    core->handleWindowMessage(platform::UiMessage{WM_VESK_IP_SIM_CONNECTED, 1, 7});
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().hint, "Disconnect Outstation");
    EXPECT_EQ(button().tag, 1);
    leave(*core);
    // After leaving, a late DISCONNECTED notification leaves the button disabled instead of
    // offering Connect.
    core->handleWindowMessage(platform::UiMessage{WM_VESK_IP_SIM_DISCONNECTED, 1, 7});
    EXPECT_FALSE(button().enabled);
}

// A loopback master: the button closes its connection and listens again; Reset of a connected
// outstation drops the master and listens again; replies go to the connected master.
TEST_F(PanelIpOutstationSimTest, LoopbackMasterIsDisconnectedResetAndAnswered)
{
    auto core = enter(site(endpoints));
    PanelIpOutstationSim& panel = core->panelIpOutstationSim();
    // Entry 1 is the second endpoint, that is outstation address 2; the buttons below act on that
    // station.
    core->windowState().setSelectedIndex("m_pComboBoxIPOsSimAddress", 1, app::ChangeOrigin::User);
    const auto station = core->ipSimSlaveLookup().find(endpoints[1]);
    ASSERT_TRUE(station);
    ASSERT_TRUE(waitFor([&] { return station->getState() == IpSimSecondaryStation::Accept; }));

    iptest::TestPeer master;
    ASSERT_TRUE(master.connectTo(endpoints[1]));
    ASSERT_TRUE(waitFor([&] { return station->isConnected(); }));

    forgetLog(*core);
    // The extended-status dialog answers with a default-built status, so the reply does not depend
    // on earlier state.
    dialogs.extendedStatus = ExtendedStatus();
    panel.m_pButtonIPSimExtStatusReplyClick();
    // Reading even one byte proves that the reply went to the connected master.
    EXPECT_FALSE(master.readExactly(1).empty());

    // The first click closes the master's connection and leaves the station Idle, not listening;
    // the second click makes it accept again.
    panel.m_pButtonIPOsSimConnectionClick();
    EXPECT_TRUE(waitFor([&] { return !station->isConnected() && master.closedByPeer(); }));
    EXPECT_EQ(station->getState(), IpSimSecondaryStation::Idle);

    panel.m_pButtonIPOsSimConnectionClick();
    ASSERT_TRUE(waitFor([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
    iptest::TestPeer second;
    ASSERT_TRUE(second.connectTo(endpoints[1]));
    ASSERT_TRUE(waitFor([&] { return station->isConnected(); }));

    // Outstation 2 belongs to the selected entry. The device modification of 7 and 9 is set so
    // that a reset can be seen to clear it.
    DynamicOutstation& outstation = *core->configuration().getTransponder(7)->getOutstation(2);
    outstation.setDeviceModification(7, 9);
    panel.m_pButtonIPSimOsResetClick();
    std::uint8_t software = 0;
    std::uint8_t stores = 0;
    outstation.getDeviceModification(software, stores);
    EXPECT_NE(software, 7);
    EXPECT_TRUE(waitFor([&] { return second.closedByPeer(); }));
    EXPECT_TRUE(waitFor([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
    // The refresh after a reset records the selected address; here it is 2, and in the
    // missing-station test it is 1.
    EXPECT_EQ(info.calls.back(), "time 2 ip");
    leave(*core);
}

TEST_F(PanelIpOutstationSimTest, MissingStationOrOutstationIsLoggedByTheButtons)
{
    auto core = enter(site(endpoints));
    PanelIpOutstationSim& panel = core->panelIpOutstationSim();
    // The default selection is entry 0, so removing its station leaves both buttons without a
    // station to act on.
    core->ipSimSlaveLookup().remove(endpoints[0]);
    forgetLog(*core);
    panel.m_pButtonIPOsSimConnectionClick();
    panel.m_pButtonIPSimOsResetClick();
    // Each button writes exactly one summary and sends nothing.
    EXPECT_EQ(newSummaries(*core),
              (Entries{"inValid pIpSimSecondaryStation", "pIpSimSecondaryStation"}));
    // Reset without a station resets nothing, but still refreshes the controls and the tree.
    EXPECT_EQ(info.calls.back(), "time 1 ip");
    leave(*core);
}

TEST_F(PanelIpOutstationSimTest, EntryWithoutTheTransponderEndsInOff)
{
    auto core = enter(site(endpoints), 9);
    // Transponder 9 is not in the site, so entry gives up and the mode ends in Off with no
    // stations created.
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    const auto log = newSummaries(*core);
    EXPECT_TRUE(panelsim_test::contains(log, " setCombox IPOs SimAddress "));
    EXPECT_EQ(core->ipSimSlaveLookup().size(), 0u);
}

TEST_F(PanelIpOutstationSimTest, TransponderWithoutOutstationsIsRecordedAndTheEntryGoesOn)
{
    // Transponder 7 lists zero outstations; entry still completes and logs the load banner.
    const std::string lone =
        folder.write("lone.ip", "Issue 3\n001/2/000/000, M25/1234A\n1\n001/2/007/000, M25/1260A, 0\n");
    auto core = enter(lone);
    EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulationIp);
    EXPECT_TRUE(panelsim_test::contains(newSummaries(*core),
                                        "-== load IP Outstation Simulation Mode ==-"));
    EXPECT_EQ(core->router().getMessageTimeout(), 3000);
    leave(*core);
}

}  // namespace

namespace {

// The master's dialogs: Instation-Outstation over TCP/IP for transponder 7.
struct MasterDialogs : panelsim_test::PanelDialogs {
    // Every link question gets the answer transponder 7, so the master talks to the simulated
    // outstations.
    std::optional<DeviceChoice> selectDeviceLink(const LCC&, const DeviceDialogRequest&) override
    {
        return DeviceChoice{false, 7};
    }
};

// Scans the cached log entries and returns true on the first entry whose summary and address both
// match.
bool logHas(MainWindowCore& core, const std::string& summary, std::uint8_t address)
{
    for (const auto& entry : core.eventLog().cachedEntries())
        if (entry->getSummaryText() == summary && entry->getAddress() == address)
            return true;
    return false;
}

// A second window's logic as the Instation-Outstation master asks the simulated outstation for
// its extended status over loopback TCP and logs the answer.
TEST_F(PanelIpOutstationSimTest, AnswersAnInstationOutstationPeer)
{
    // Both cores load the same file, so the master's endpoints are exactly the ones the simulation
    // listens on.
    const std::string configuration = site(endpoints);
    auto simulation = enter(configuration);
    ASSERT_EQ(simulation->getMode(), OperatingMode::OutstationSimulationIp);
    const auto station = simulation->ipSimSlaveLookup().find(endpoints[0]);
    ASSERT_TRUE(station);
    ASSERT_TRUE(waitFor([&] { return station->getState() == IpSimSecondaryStation::Accept; }));

    testsupport::TemporaryFolder masterFolder;
    MasterDialogs masterDialogs;
    panelsim_test::QuietInfo masterInfo;
    // The master gets its own folder, dialogs and info sink so that its log and files stay apart
    // from the simulation's.
    MainWindowCore::Options o = mainwindow_test::testOptions(masterFolder);
    auto master = std::make_unique<MainWindowCore>(o, masterDialogs, masterInfo, splash);
    ASSERT_TRUE(master->startUp());
    ASSERT_TRUE(master->loadConfiguration(configuration));
    master->actionModeIns();
    ASSERT_EQ(master->getMode(), OperatingMode::InstationOutstation);
    // The master connects on its own after entering its mode; the station reports the connection
    // asynchronously.
    ASSERT_TRUE(waitFor([&] { return station->isConnected(); }));

    // A zero return would mean the request was not sent; the reply is then awaited as an "EXTENDED
    // STATUS REPLY" entry for address 1.
    EXPECT_NE(master->router().sendIpExtendedStatusRequest(1, endpoints[0], false), 0);
    EXPECT_TRUE(waitFor([&] { return logHas(*master, "EXTENDED STATUS REPLY", 1); }));

    // The master leaves its mode and is destroyed while sleeps advance fake time, before the
    // simulation itself is left.
    ticks.fake.setAdvanceOnSleep(true);
    master->actionModeIns();
    master.reset();
    ticks.fake.setAdvanceOnSleep(false);
    leave(*simulation);
}

}  // namespace
