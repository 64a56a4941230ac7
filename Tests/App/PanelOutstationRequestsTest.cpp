/*
 * Tests the transponder-outstation requests panel: the request each button sends to the selected
 * outstation, blank against configured device data, how the 28-item control list builds the four
 * site bytes, the list texts, and what an interface update or leaving the mode resets. Further
 * tests cover the OAL form of the panel, the timeout edit and box, and the address-filter rule for
 * both the combo and the window's menu item. SetUp loads site.mot, queues transponder 5 for the
 * transponder dialog and enters the mode. The last test checks panels::addressComboOf, which maps
 * each operating mode to the name of its address list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PanelFixture.h"

namespace {

using paneltest::PanelFixture;
using paneltest::Sent;
using Panel = PanelOutstationRequests;

class PanelOutstationRequestsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        start(iptest::site("site.mot"));
        dialogs.transponders.push_back(5);
        core->actionModeTpr();
        ASSERT_EQ(core->getMode(), OperatingMode::TransponderOutstation);
        mark();
    }
    Panel& panel() { return panels->outstationRequests(); }

    // Address and code byte of each message sent.
    std::vector<std::string> codes()
    {
        std::vector<std::string> result;
        // Keeps only the address and the first hex byte, the code.
        for (const Sent& s : sent())
            result.push_back(std::to_string(s.address) + " " + s.hex.substr(0, 2));
        return result;
    }
};

// Each button sends its one request to the outstation of the selected entry (entry 1 is
// outstation 2); without a selection only the broadcast Update Time goes out.
TEST_F(PanelOutstationRequestsTest, EachButtonSendsItsRequestToTheSelectedOutstation)
{
    struct Case {
        const char* name;
        void (Panel::*handler)();
        std::vector<std::string> toSecond;
    };
    // Blank Device Data shares code 13 with Device Data. Update Time goes to broadcast address 255
    // whatever is selected.
    const Case cases[] = {
        {"Device Data", &Panel::ButtonTprDeviceDataClick, {"2 13"}},
        {"Device Modification", &Panel::ButtonTprDeviceModClick, {"2 10"}},
        {"Extended Status", &Panel::ButtonTprStatusRequestClick, {"2 11"}},
        {"Outstation Control", &Panel::ButtonTprOutstationControlClick, {"2 12"}},
        {"Blank Device Data", &Panel::ButtonDeviceDataResetClick, {"2 13"}},
        {"Update Time", &Panel::ButtonTprUpdateTimeClick, {"255 01"}},
    };
    for (const Case& c : cases) {
        // Entry 1 of the list is outstation 2.
        state().setSelectedIndex(Panel::kAddress, 1);
        (panel().*c.handler)();
        EXPECT_EQ(codes(), c.toSecond) << c.name;

        state().setSelectedIndex(Panel::kAddress, -1);
        (panel().*c.handler)();
        const auto alone = codes();
        // With no selection, only Update Time still sends, and it sends the same broadcast.
        EXPECT_EQ(alone, c.handler == &Panel::ButtonTprUpdateTimeClick ? c.toSecond
                                                                        : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(PanelOutstationRequestsTest, BlankDeviceDataSendsNoLoopsWhereDeviceDataSendsTheConfigured)
{
    state().setSelectedIndex(Panel::kAddress, 0);
    panel().ButtonTprDeviceDataClick();
    panel().ButtonDeviceDataResetClick();
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 2u);
    // Both go to outstation 1 with code 13, but only the configured request carries the site's
    // loop bytes.
    EXPECT_NE(messages[0].hex, messages[1].hex);
    EXPECT_NE(messages[0].hex.find("93 13"), std::string::npos);  // the loops of site 1
    EXPECT_EQ(messages[1].hex.find("93 13"), std::string::npos);
}

// The 28 ticks become the site bytes in the list's order, which is not the bit order; the
// default box sends the configured data whatever the list shows.
TEST_F(PanelOutstationRequestsTest, ControlListBuildsTheSiteBytes)
{
    state().setSelectedIndex(Panel::kAddress, 0);
    state().setItemChecked(Panel::kControlList, 4, true);
    panel().ButtonTprOutstationControlClick();
    // While the default box is ticked, the configured bytes 7F 00 00 00 go out and tick 4 is
    // ignored.
    EXPECT_EQ(sent(), (std::vector<Sent>{{1, "12 7F 00 00 00", ""}}));  // configured
    EXPECT_FALSE(state().isEnabled(Panel::kControlList));

    state().setChecked(Panel::kDefault, false, app::ChangeOrigin::User);
    // The click handler reads the cleared box and unlocks the list and its label.
    panel().CheckBoxDefaultClick();
    EXPECT_TRUE(state().isEnabled(Panel::kControlList));
    EXPECT_TRUE(state().isEnabled(Panel::kControlLabel));

    struct Case {
        std::vector<std::size_t> ticked;
        const char* bytes;
    };
    const Case cases[] = {
        {{4}, "12 40 00 00 00"},  // Site 1 Vehicle Presence: bit 6
        {{5}, "12 10 00 00 00"},  // Site 1 Reset Faulty Detectors: bit 4
        {{7}, "12 00 01 00 00"},  // Site 2 Incident (HIOCC1)
        {{6, 27}, "12 20 00 00 20"},
    };
    for (const Case& c : cases) {
        // Every item is cleared before each case, so only the listed ticks reach the bytes.
        state().setAllItemsChecked(Panel::kControlList, panels::kControlItems, false);
        for (std::size_t item : c.ticked)
            state().setItemChecked(Panel::kControlList, item, true);
        panel().ButtonTprOutstationControlClick();
        EXPECT_EQ(sent(), (std::vector<Sent>{{1, c.bytes, ""}}));
    }
    state().setAllItemsChecked(Panel::kControlList, panels::kControlItems, true);
    // All 28 ticks give 7F in each of the four bytes: seven items per byte.
    panel().ButtonTprOutstationControlClick();
    EXPECT_EQ(sent(), (std::vector<Sent>{{1, "12 7F 7F 7F 7F", ""}}));
}

TEST_F(PanelOutstationRequestsTest, ControlListTextsAndLeavingTheMode)
{
    const auto& items = state().get(Panel::kControlList).items;
    // Seven items for each of four sites; the texts are fixed, not read from the site file.
    ASSERT_EQ(items.size(), 28u);
    EXPECT_EQ(items[0], "Site 1 Incident (HIOCC1) Algorithm");
    EXPECT_EQ(items[4], "Site 1 Vehicle Presence");
    EXPECT_EQ(items[5], "Site 1 Reset Faulty Detectors");
    EXPECT_EQ(items[27], "Site 4 Incident (HIOCC2) Algorithm");

    // An interface update in this mode checks the default box again, which locks the list.
    state().setChecked(Panel::kDefault, false, app::ChangeOrigin::User);
    state().setItemChecked(Panel::kControlList, 3, true);
    EXPECT_TRUE(state().isEnabled(Panel::kControlList));
    // The update ticks the default box again, which locks the list, though the tick on item 3
    // stays.
    core->updateInterface();
    EXPECT_TRUE(state().isChecked(Panel::kDefault));
    EXPECT_FALSE(state().isEnabled(Panel::kControlList));

    state().setChecked(Panel::kDefault, false, app::ChangeOrigin::User);
    // Leaving clears the ticks as well as locking the list and its label.
    core->actionModeTpr();  // leaves
    ASSERT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(state().get(Panel::kControlList).itemChecks[3]);
    EXPECT_FALSE(state().isEnabled(Panel::kControlList));
    EXPECT_FALSE(state().isEnabled(Panel::kControlLabel));
}

TEST_F(PanelOutstationRequestsTest, PanelSwitchFollowsTheModeAndTheOalForm)
{
    const char* buttons[] = {"m_pButtonTprDeviceData",   "m_pButtonTprDeviceMod",
                             "m_pButtonTprStatusRequest", "m_pButtonTprOutstationControl",
                             "m_pButtonDeviceDataReset",  "m_pButtonTprUpdateTime"};
    for (const char* button : buttons)
        EXPECT_TRUE(state().isEnabled(button)) << button;
    EXPECT_TRUE(state().isEnabled(Panel::kAddress));
    EXPECT_TRUE(state().isEnabled(Panel::kTimeout.edit));
    // The up-down shows the timeout the mode set: two outstations, 10 s.
    EXPECT_EQ(state().get(Panel::kTimeout.upDown).value, 10);
    EXPECT_EQ(state().get(Panel::kTimeout.edit).text, "10");
    EXPECT_EQ(state().get(Panel::kPage).caption, "Transponder-Outstation");

    // The OAL form disables every request button and the timeout box but keeps the address list
    // usable.
    panel().enableOutstationLinkPanel(false, true);
    for (const char* button : buttons)
        EXPECT_FALSE(state().isEnabled(button)) << button;
    EXPECT_TRUE(state().isEnabled(Panel::kAddress));  // the OAL form keeps the list
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.enable));
    EXPECT_EQ(state().get(Panel::kPage).caption, "OAL");

    // Calling actionModeTpr again leaves for Off: the buttons and the list are disabled and the
    // page caption returns to Transponder-Outstation.
    core->actionModeTpr();
    for (const char* button : buttons)
        EXPECT_FALSE(state().isEnabled(button)) << button;
    EXPECT_FALSE(state().isEnabled(Panel::kAddress));
    EXPECT_EQ(state().get(Panel::kPage).caption, "Transponder-Outstation");
}

TEST_F(PanelOutstationRequestsTest, MessageTimeoutEditAndBoxDriveTheRouter)
{
    state().setValue(Panel::kTimeout.upDown, 12, app::ChangeOrigin::User);
    // The handler sets 12 × 1000 ms on the router and writes "12" back into the edit.
    panel().m_pEditMessageTimeoutChange();
    EXPECT_EQ(core->router().getMessageTimeout(), 12000);
    EXPECT_EQ(state().get(Panel::kTimeout.edit).text, "12");

    state().setChecked(Panel::kTimeout.enable, false, app::ChangeOrigin::User);
    // Clearing the box disables the router's timeouts and locks both the edit and the up-down.
    panel().m_pCheckBoxEnableTprOSTimeoutClick();
    EXPECT_FALSE(core->router().areTimeoutsEnabled());
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.edit));
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.upDown));
    core->updateInterface();  // the switch keeps the edits off while the box is clear
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.edit));

    state().setChecked(Panel::kTimeout.enable, true, app::ChangeOrigin::User);
    // Ticking the box again restores the timeouts and unlocks the up-down.
    panel().m_pCheckBoxEnableTprOSTimeoutClick();
    EXPECT_TRUE(core->router().areTimeoutsEnabled());
    EXPECT_TRUE(state().isEnabled(Panel::kTimeout.upDown));
}

// The filter follows the selected outstation while "&Filter on Address" is on, and turns
// itself off where it cannot name a device.
TEST_F(PanelOutstationRequestsTest, AddressFilterFollowsTheSelection)
{
    state().setChecked(panels::kFilterOnAddress, true);
    state().setSelectedIndex(Panel::kAddress, 1, app::ChangeOrigin::User);
    // While the filter box is ticked, a selection change points the device filter at that entry's
    // outstation, here 2.
    panel().comboBoxOSAddressChange();
    EXPECT_TRUE(core->eventLog().isDeviceFilterOn());
    EXPECT_EQ(core->eventLog().getFilterAddress(), 2);

    state().setSelectedIndex(Panel::kAddress, 0, app::ChangeOrigin::User);
    panel().comboBoxOSAddressChange();
    EXPECT_EQ(core->eventLog().getFilterAddress(), 1);

    // Off has no address list, so applying the filter turns it off and clears the box.
    core->actionModeTpr();  // Off has no address list
    panels->applyAddressFilter();
    EXPECT_FALSE(core->eventLog().isDeviceFilterOn());
    EXPECT_FALSE(state().isChecked(panels::kFilterOnAddress));

    // Even with the box ticked again, applying the filter in Off clears it.
    state().setChecked(panels::kFilterOnAddress, true);
    panels->applyAddressFilter();
    EXPECT_FALSE(state().isChecked(panels::kFilterOnAddress));
}

// The window's "&Filter on Address" menu item runs the panels' rule while they are bound: on, the
// filter names the selected outstation; off, it is cleared.
TEST_F(PanelOutstationRequestsTest, FilterOnAddressMenuUsesThePanelsRule)
{
    state().setSelectedIndex(Panel::kAddress, 1, app::ChangeOrigin::User);
    // The menu item toggles the box; while the panels exist, turning it on names the selected
    // outstation, here 2.
    core->actionFilterOnAddress();
    EXPECT_TRUE(state().isChecked(panels::kFilterOnAddress));
    EXPECT_TRUE(core->eventLog().isDeviceFilterOn());
    EXPECT_EQ(core->eventLog().getFilterAddress(), 2);

    core->actionFilterOnAddress();
    EXPECT_FALSE(state().isChecked(panels::kFilterOnAddress));
    EXPECT_FALSE(core->eventLog().isDeviceFilterOn());

    // Once the panels are gone the window clears the filter itself.
    panels.reset();
    core->actionFilterOnAddress();
    EXPECT_FALSE(state().isChecked(panels::kFilterOnAddress));
    EXPECT_FALSE(core->eventLog().isDeviceFilterOn());
}

TEST(PanelAddressFilter, EachModeHasItsList)
{
    struct Case {
        OperatingMode mode;
        std::uint8_t transponder;
        std::string_view combo;
    };
    // Each mode names the combo that the filter reads; HdlcMonitor picks the outstation list for
    // transponder 5 and the transponder list for 0, and modes without a list give an empty name.
    const Case cases[] = {
        {OperatingMode::TransponderOutstation, 5, "m_pComboBoxOSAddress"},
        {OperatingMode::Oal, 5, "m_pComboBoxOSAddress"},
        {OperatingMode::LccTransponder, 0, "m_pComboBoxTprAddress"},
        {OperatingMode::OutstationSimulation, 5, "m_pComboBoxOsSimAddress"},
        {OperatingMode::TransponderSimulation, 0, "m_pComboBoxTprSimAddress"},
        {OperatingMode::LccSimulation, 0, "m_pComboBoxLccSimAddress"},
        {OperatingMode::InstationOutstation, 5, "m_pComboBoxOSAddress_Ip"},
        {OperatingMode::IpOal, 5, "m_pComboBoxOSAddress_Ip"},
        {OperatingMode::IpMonitor, 5, "m_pComboBoxOSAddress_Ip"},
        {OperatingMode::InstationLcc, 0, "m_pComboBoxLccAddress"},
        {OperatingMode::InstationLccIp, 0, "m_pComboBoxLccAddress"},
        {OperatingMode::OutstationSimulationIp, 5, "m_pComboBoxIPOsSimAddress"},
        {OperatingMode::HdlcMonitor, 5, "m_pComboBoxOSAddress"},
        {OperatingMode::HdlcMonitor, 0, "m_pComboBoxTprAddress"},
        {OperatingMode::Off, 0, ""},
        {OperatingMode::EngineersTerminal, 0, ""},
        {OperatingMode::HdlcReplay, 0, ""},
    };
    // The mode is printed as an int so that a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(panels::addressComboOf(c.mode, c.transponder), c.combo)
            << static_cast<int>(c.mode);
}

}  // namespace
