/*
 * Tests the outstation simulation panel of transponder 5, whose outstations are addresses 1 and 2.
 * Each test enters Outstation Simulation through the transponder dialog and selects one combo
 * item, usually outstation 2. It then calls the panel's handlers and checks the outstation model,
 * the window controls and the event log. answerEverything fills every dialog answer so the four
 * reply buttons go through. Other tests leave the answers unset or clear the selection to show
 * that nothing is sent.
 */
#include "App/PanelSimOutstation.h"

#include <gtest/gtest.h>

#include <functional>

#include "App/PanelSimSupport.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "PanelSimFixture.h"

namespace {

using Entries = std::vector<std::string>;

class PanelSimOutstationTest : public panelsim_test::PanelSimFixture {
protected:
    // Outstation Simulation of transponder 5 (outstations 1 and 2), the second one selected.
    std::unique_ptr<MainWindowCore> enter(int selected = 1)
    {
        auto core = start();
        dialogs.transponders.push_back(5);
        core->actionModeOutstation();
        EXPECT_EQ(core->getMode(), OperatingMode::OutstationSimulation);
        core->windowState().setSelectedIndex(kCombo, selected, app::ChangeOrigin::User);
        forgetLog(*core);
        return core;
    }
    // Transponder 5 and the outstation at that address must both exist, since the result is
    // dereferenced without a check.
    static DynamicOutstation& outstation(MainWindowCore& core, std::uint8_t address)
    {
        return *core.configuration().getTransponder(5)->getOutstation(address);
    }
    // Gives each of the four reply dialogs an answer: device modification 7 and 9, a default
    // extended status, a speed-threshold alert with data 3, and traffic data with selection 0x0F
    // and one location.
    void answerEverything()
    {
        dialogs.deviceModification = DeviceModificationValues{7, 9};
        dialogs.extendedStatus = ExtendedStatus();
        DraskAlertChoice alert;
        alert.alertType = DynamicOutstation::kAlertSpeedThreshold;
        alert.alertData = 3;
        dialogs.draskAlert = alert;
        TrafficDataValues traffic;
        traffic.groupByte = 1;
        traffic.selection = 0x0F;
        traffic.locationCount = 1;
        traffic.locations.push_back(TrafficLocationValues{1, 1, 80, 5, 1, 0, 0, 20, 12});
        dialogs.trafficData = traffic;
    }

    static constexpr const char* kCombo = "m_pComboBoxOsSimAddress";
};

TEST_F(PanelSimOutstationTest, EntryFillsTheTabsListAndArmsItsButton)
{
    auto core = enter(0);
    const app::ControlState& combo = core->windowState().get(kCombo);
    EXPECT_EQ(combo.items.size(), 2u);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    const app::ControlState& button = core->windowState().get("m_pButtonOsConnection");
    EXPECT_EQ(button.caption, "&Disconnect");
    EXPECT_EQ(button.hint, "Disconnect Outstation");
    EXPECT_EQ(button.tag, 1);
    // The timeout box is ticked but locked on entry.
    EXPECT_FALSE(core->windowState().isEnabled("m_pCheckBoxEnableOsSimTimeout"));
    EXPECT_TRUE(core->windowState().isChecked("m_pCheckBoxEnableOsSimTimeout"));
    EXPECT_TRUE(core->windowState().isEnabled("m_pButtonDevModReply"));
    // A second mode action leaves the mode, which must disable the reply buttons and the alerts
    // box.
    core->actionModeOutstation();
    EXPECT_FALSE(core->windowState().isEnabled("m_pButtonDevModReply"));
    EXPECT_FALSE(core->windowState().isEnabled("m_pCheckBoxDraskAlerts"));
}

// Each button's dialog values reach the selected outstation; what is sent goes out once to it,
// and Device Modification Reply sends nothing.
TEST_F(PanelSimOutstationTest, DialogValuesReachTheModelAndRepliesGoToTheSelectedOutstation)
{
    auto core = enter();
    PanelSimOutstation& panel = core->panelSimOutstation();
    answerEverything();

    panel.m_pButtonDevModReplyClick();
    std::uint8_t software = 0;
    std::uint8_t stores = 0;
    // Only the selected outstation 2 takes the values 7 and 9; outstation 1 keeps its own, and
    // nothing is logged.
    outstation(*core, 2).getDeviceModification(software, stores);
    EXPECT_EQ(software, 7);
    EXPECT_EQ(stores, 9);
    outstation(*core, 1).getDeviceModification(software, stores);
    EXPECT_NE(software, 7);
    EXPECT_EQ(newEntries(*core), Entries{});

    panel.m_pButtonExtStatusReplyClick();
    EXPECT_EQ(newEntries(*core), Entries{"EXTENDED STATUS REPLY@2"});

    panel.m_pButtonDraskAlertClick();
    EXPECT_EQ(newEntries(*core), Entries{"DRASK ALERT@2"});
    Timestamp time;
    std::int32_t type = 0;
    std::int32_t site = 0;
    std::int32_t value = 0;
    // Alert 0 of outstation 2 must hold the dialog's type and data, at site 1.
    EXPECT_TRUE(outstation(*core, 2).findAlert(0, time, type, site, value));
    EXPECT_EQ(type, DynamicOutstation::kAlertSpeedThreshold);
    EXPECT_EQ(site, 1);
    EXPECT_EQ(value, 3);
    // A one-off alert asks the dialog with continuous set to false.
    EXPECT_EQ(dialogs.showContinuous, (std::vector<bool>{false}));

    // Traffic data needs the lane entries the outstation's algorithm parameters give.
    outstation(*core, 2).getAlgorithmParameters() =
        AlgorithmParameters(ByteSequence({0, 0, 0, 0, 0, 2}), ByteSequence({0, 1}));
    outstation(*core, 2).setEntriesPerGroup(1);
    panel.m_pButtonTrafficDataClick();
    EXPECT_EQ(newEntries(*core), Entries{"TRAFFIC DATA@2"});
    Timestamp stamp;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t groups = 0;
    // The stored header takes the dialog's selection 0x0F and reports one group.
    outstation(*core, 2).getTrafficDataHeader(stamp, selection, crc, groups);
    EXPECT_EQ(selection, 0x0F);
    EXPECT_EQ(groups, 1);
}

TEST_F(PanelSimOutstationTest, CancelOrNoSelectionSendsAndChangesNothing)
{
    // Each handler is paired with the dialog name it must log.
    const std::pair<const char*, void (PanelSimOutstation::*)()> buttons[] = {
        {"device modification", &PanelSimOutstation::m_pButtonDevModReplyClick},
        {"extended status", &PanelSimOutstation::m_pButtonExtStatusReplyClick},
        {"drask alert", &PanelSimOutstation::m_pButtonDraskAlertClick},
        {"traffic data", &PanelSimOutstation::m_pButtonTrafficDataClick},
    };
    auto core = enter();
    PanelSimOutstation& panel = core->panelSimOutstation();
    // With no answers set, each handler opens only its own dialog, which cancels, and nothing is
    // logged.
    for (const auto& [dialog, handler] : buttons) {
        dialogs.calls.clear();
        (panel.*handler)();
        EXPECT_EQ(dialogs.calls, Entries{dialog}) << dialog;
        EXPECT_EQ(newEntries(*core), Entries{}) << dialog;
    }
    answerEverything();
    // With every answer set but no outstation selected, no handler reaches a dialog or the log.
    core->windowState().setSelectedIndex(kCombo, -1, app::ChangeOrigin::User);
    for (const auto& [dialog, handler] : buttons) {
        dialogs.calls.clear();
        (panel.*handler)();
        EXPECT_TRUE(dialogs.calls.empty()) << dialog;
        EXPECT_EQ(newEntries(*core), Entries{}) << dialog;
    }
}

TEST_F(PanelSimOutstationTest, ConnectionFlipsBeforeTheSelectionAndResetLeavesItConnected)
{
    auto core = enter();
    PanelSimOutstation& panel = core->panelSimOutstation();
    const auto button = [&] { return core->connectionButton("m_pButtonOsConnection"); };

    // With outstation 2 selected, the first click disconnects it, so the button shows Connect with
    // tag 0.
    panel.m_pButtonOsConnectionClick();
    EXPECT_EQ(button().caption, "&Connect");
    EXPECT_EQ(button().hint, "Connect Outstation");
    EXPECT_EQ(button().tag, 0);
    core->windowState().setSelectedIndex(kCombo, -1, app::ChangeOrigin::User);
    // Even with no selection the click still flips the button, so the flip happens before the
    // selection is checked.
    panel.m_pButtonOsConnectionClick();
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().tag, 1);
    panel.m_pButtonOsConnectionClick();
    EXPECT_EQ(button().tag, 0);

    // Reset gives the outstation back its start state and the button "&Disconnect" again.
    core->windowState().setSelectedIndex(kCombo, 1, app::ChangeOrigin::User);
    outstation(*core, 2).setDeviceModification(7, 9);
    outstation(*core, 2).setRepeatAlert(3, 1, 5, 2);
    // The reset clears repeat slot 3 and its tick in the list, and shows the button as Disconnect.
    panel.m_pButtonOsSimResetClick();
    EXPECT_EQ(button().caption, "&Disconnect");
    EXPECT_EQ(button().tag, 1);
    std::int32_t site = 0;
    std::int32_t type = 0;
    std::int32_t value = 0;
    bool used = true;
    outstation(*core, 2).getRepeatAlert(3, site, type, value, used);
    EXPECT_FALSE(used);
    EXPECT_FALSE(core->windowState().get("m_pCheckListBoxDraskAlerts").itemChecks.at(3));
}

TEST_F(PanelSimOutstationTest, TimeoutEditSetsTheNoPollTimeoutInWholeSeconds)
{
    auto core = enter();
    // 7 seconds in the up-down control become a 7000 ms poll timeout in the driver.
    core->windowState().setValue("m_pUpDownOsTimeout", 7, app::ChangeOrigin::User);
    core->panelSimOutstation().m_pEditOsTimeoutChange();
    EXPECT_EQ(core->simCommsDriver().getPollTimeout(), 7000u);
    EXPECT_EQ(core->getSimPollTimeoutSeconds(), 7);
}

// Item 3 is site 1's vehicle presence (type 5), item 5 site 2's HIOCC1, item 4 site 1's HIOCC2;
// a cancelled dialog takes the tick away and leaves the slot alone.
TEST_F(PanelSimOutstationTest, ContinuousAlertItemsFillTheirSlots)
{
    auto core = enter();
    PanelSimOutstation& panel = core->panelSimOutstation();
    app::WindowState& state = core->windowState();
    const char* list = "m_pCheckListBoxDraskAlerts";
    struct Case {
        std::size_t item;
        std::int32_t site;
        std::int32_t type;
    };
    // Each row is a list item with the site and type its slot must get; item 19 gives site 4 and
    // type 4.
    const Case cases[] = {{3, 1, 5}, {5, 2, 1}, {4, 1, 4}, {19, 4, 4}};
    // The auto-alert dialog answers 6, which every ticked slot must store as its value.
    dialogs.autoAlert = 6;
    for (const Case& c : cases) {
        state.setItemChecked(list, c.item, true, app::ChangeOrigin::User);
        panel.m_pCheckListBoxDraskAlertsClickCheck(c.item);
        std::int32_t site = 0;
        std::int32_t type = 0;
        std::int32_t value = 0;
        bool used = false;
        outstation(*core, 2).getRepeatAlert(static_cast<std::int32_t>(c.item), site, type, value,
                                            used);
        EXPECT_TRUE(used) << c.item;
        EXPECT_EQ(site, c.site) << c.item;
        EXPECT_EQ(type, c.type) << c.item;
        EXPECT_EQ(value, 6) << c.item;
        // The dialog is asked with the type of the ticked slot.
        EXPECT_EQ(dialogs.autoAlertTypes.back(), c.type) << c.item;
    }
    EXPECT_EQ(newEntries(*core), Entries{});

    // Unticking clears the slot without a dialog.
    dialogs.calls.clear();
    // Unticking item 3 clears its slot without opening a dialog.
    state.setItemChecked(list, 3, false, app::ChangeOrigin::User);
    panel.m_pCheckListBoxDraskAlertsClickCheck(3);
    EXPECT_TRUE(dialogs.calls.empty());
    std::int32_t site = 0;
    std::int32_t type = 0;
    std::int32_t value = 0;
    bool used = true;
    outstation(*core, 2).getRepeatAlert(3, site, type, value, used);
    EXPECT_FALSE(used);

    // With the answer unset the dialog cancels, so the tick on item 7 is removed and its slot
    // stays unused.
    dialogs.autoAlert.reset();
    state.setItemChecked(list, 7, true, app::ChangeOrigin::User);
    panel.m_pCheckListBoxDraskAlertsClickCheck(7);
    EXPECT_FALSE(state.get(list).itemChecks.at(7));
    outstation(*core, 2).getRepeatAlert(7, site, type, value, used);
    EXPECT_FALSE(used);
}

TEST_F(PanelSimOutstationTest, AlertControlsFollowTheOutstationAndTheEnableBox)
{
    auto core = enter();
    PanelSimOutstation& panel = core->panelSimOutstation();
    app::WindowState& state = core->windowState();

    // Without its device data and control the outstation offers no continuous alerts.
    outstation(*core, 2).setRepeatAlert(5, 2, 1, 1);
    panel.m_pComboBoxOsSimAddressChange(true);
    EXPECT_FALSE(state.isEnabled("m_pCheckBoxDraskAlerts"));
    EXPECT_FALSE(state.isEnabled("m_pCheckListBoxDraskAlerts"));
    EXPECT_TRUE(state.get("m_pCheckListBoxDraskAlerts").itemChecks.at(5));

    // The box enables the list and label whether or not an outstation is selected.
    state.setChecked("m_pCheckBoxDraskAlerts", true, app::ChangeOrigin::User);
    panel.m_pCheckBoxDraskAlertsClick();
    EXPECT_TRUE(state.isEnabled("m_pCheckListBoxDraskAlerts"));
    EXPECT_TRUE(state.isEnabled("m_pLabelDraskAlerts"));
    EXPECT_TRUE(outstation(*core, 2).isAlertRepeatEnabled());
    // After the selection is cleared, unticking disables the list, but outstation 2 keeps its
    // repeat on because no outstation is selected.
    state.setSelectedIndex(kCombo, -1, app::ChangeOrigin::User);
    state.setChecked("m_pCheckBoxDraskAlerts", false, app::ChangeOrigin::User);
    panel.m_pCheckBoxDraskAlertsClick();
    EXPECT_FALSE(state.isEnabled("m_pCheckListBoxDraskAlerts"));
    EXPECT_TRUE(outstation(*core, 2).isAlertRepeatEnabled());
}

}  // namespace
