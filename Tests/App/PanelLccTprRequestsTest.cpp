/*
 * Tests the LCC-transponder requests panel. Each button may ask a chain of dialogs: an outstation
 * choice, control parameters or site data. The fixture answers them in queue order, and an empty
 * optional stands for Cancel. A table of cases checks, for each button, which dialogs appear and
 * which code byte reaches transponder 6. Each case is then repeated with no selection, which must
 * show no dialog and send nothing. Further tests check that dialog values reach the message bytes,
 * that Update Time needs no selection, and how the timeout controls and leaving the mode behave.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanelFixture.h"

namespace {

using paneltest::PanelFixture;
using paneltest::Sent;
using Panel = PanelLccTprRequests;

class PanelLccTprRequestsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        start(iptest::site("site.mot"));
        core->actionModeLcc();
        ASSERT_EQ(core->getMode(), OperatingMode::LccTransponder);
        mark();
    }
    Panel& panel() { return panels->lccTprRequests(); }

    std::vector<std::string> requests()
    {
        std::vector<std::string> result;
        // Formats each message as its address followed by its full hex text.
        for (const Sent& s : sent())
            result.push_back(std::to_string(s.address) + " " + s.hex);
        return result;
    }
};

// Entry 1 of the list is transponder 6. The dialogs answer in order; every Cancel sends nothing.
TEST_F(PanelLccTprRequestsTest, EachButtonWithItsDialogsInOrder)
{
    // The list holds transponders 5 and 6, so entry 1 targets 6.
    ASSERT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{5, 6}));
    // A control selection with only tick 4 set, in place of the default parameters.
    OutstationControlSelection own;
    own.useDefault = false;
    own.ticks[4] = true;
    SiteDataSelection ticked;
    ticked.useDefault = false;
    ticked.addresses = ByteSequence{1, 2};
    ticked.count = 2;
    // Not default and nothing ticked; the Site Data case with this answer expects nothing to be
    // sent.
    SiteDataSelection none;
    none.useDefault = false;

    struct Case {
        const char* name;
        void (Panel::*handler)();
        std::vector<std::optional<std::uint8_t>> outstations;
        std::vector<std::optional<OutstationControlSelection>> controls;
        std::vector<std::optional<SiteDataSelection>> sites;
        std::vector<std::string> shown;
        std::string code;  // the code byte sent to transponder 6; empty: nothing
    };
    const Case cases[] = {
        {"Device Software, all", &Panel::m_pButtonLccDeviceSoftwareRequestClick, {255}, {}, {},
         {"outstation of 6 all"}, "23"},
        {"Device Software, cancel", &Panel::m_pButtonLccDeviceSoftwareRequestClick, {std::nullopt},
         {}, {}, {"outstation of 6 all"}, ""},
        {"Extended Status Data", &Panel::m_pButtonLccRequestExtendedStatusDataClick, {1}, {}, {},
         {"outstation of 6 all"}, "B0"},
        {"Device Data", &Panel::m_pButtonLccDeviceDataClick, {1}, {}, {},
         {"outstation of 6 one"}, "4A"},
        {"Control, default", &Panel::m_pButtonLccControlOutstationsClick, {1},
         {OutstationControlSelection{}}, {}, {"outstation of 6 one", "control"}, "B4"},
        {"Control, own", &Panel::m_pButtonLccControlOutstationsClick, {1}, {own}, {},
         {"outstation of 6 one", "control"}, "B4"},
        {"Control, cancel", &Panel::m_pButtonLccControlOutstationsClick, {1}, {std::nullopt}, {},
         {"outstation of 6 one", "control"}, ""},
        {"Site Data, default", &Panel::m_pButtonLccSiteDataClick, {}, {}, {SiteDataSelection{}},
         {"site data of transponder"}, "39"},
        {"Site Data, ticked", &Panel::m_pButtonLccSiteDataClick, {}, {}, {ticked},
         {"site data of transponder"}, "39"},
        {"Site Data, none ticked", &Panel::m_pButtonLccSiteDataClick, {}, {}, {none},
         {"site data of transponder"}, ""},
        {"Site Data, cancel", &Panel::m_pButtonLccSiteDataClick, {}, {}, {std::nullopt},
         {"site data of transponder"}, ""},
        {"Reset", &Panel::m_pButtonLccResetClick, {}, {}, {}, {}, "36"},
        {"Fault Report", &Panel::m_pButtonLccRequestFaultReportClick, {}, {}, {}, {}, "1B"},
        {"Station Status", &Panel::m_pButtonLccStationStatusRequestClick, {}, {}, {}, {}, "20"},
    };
    for (const Case& c : cases) {
        // The selection is reset for every case because the no-selection check at the end of the
        // previous case cleared it.
        state().setSelectedIndex(Panel::kAddress, 1, app::ChangeOrigin::User);
        dialogs.shown.clear();
        // The dialog queues are refilled before each call because a call uses up the answers it
        // reads.
        dialogs.outstations.assign(c.outstations.begin(), c.outstations.end());
        dialogs.controls.assign(c.controls.begin(), c.controls.end());
        dialogs.siteData.assign(c.sites.begin(), c.sites.end());
        (panel().*c.handler)();
        EXPECT_EQ(dialogs.shown, c.shown) << c.name;
        const auto messages = requests();
        if (c.code.empty()) {
            EXPECT_TRUE(messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.name;
        // Only the first four characters are compared: the address and the code byte, such as "6
        // 23".
        EXPECT_EQ(messages[0].substr(0, 4), "6 " + c.code) << c.name << " " << messages[0];

        // Without a selection no dialog is shown and nothing is sent.
        state().setSelectedIndex(Panel::kAddress, -1, app::ChangeOrigin::User);
        dialogs.shown.clear();
        dialogs.outstations.assign(c.outstations.begin(), c.outstations.end());
        dialogs.controls.assign(c.controls.begin(), c.controls.end());
        dialogs.siteData.assign(c.sites.begin(), c.sites.end());
        (panel().*c.handler)();
        EXPECT_TRUE(dialogs.shown.empty()) << c.name;
        EXPECT_TRUE(requests().empty()) << c.name;
    }
}

TEST_F(PanelLccTprRequestsTest, DialogValuesReachTheMessage)
{
    state().setSelectedIndex(Panel::kAddress, 0, app::ChangeOrigin::User);
    // Entry 0 is transponder 5; the outstation answer 255 appears as FF right after code 23.
    dialogs.outstations = {255};
    panel().m_pButtonLccDeviceSoftwareRequestClick();
    EXPECT_EQ(requests(), (std::vector<std::string>{"5 23 FF"}));

    OutstationControlSelection own;
    own.useDefault = false;
    own.ticks[4] = true;
    dialogs.outstations = {2};
    dialogs.controls = {own};
    panel().m_pButtonLccControlOutstationsClick();
    const auto control = requests();
    ASSERT_EQ(control.size(), 1u);
    // Outstation 2 follows code B4, and tick 4 becomes 0x40 in the next byte.
    EXPECT_EQ(control[0].substr(0, 10), "5 B4 02 40");

    SiteDataSelection ticked;
    ticked.useDefault = false;
    // The site addresses appear in the order given, 2 then 1, which gives the "02 01" in the
    // message.
    ticked.addresses = ByteSequence{2, 1};
    ticked.count = 2;
    dialogs.siteData = {ticked};
    panel().m_pButtonLccSiteDataClick();
    const auto site = requests();
    ASSERT_EQ(site.size(), 1u);
    EXPECT_NE(site[0].find("02 01"), std::string::npos) << site[0];
}

TEST_F(PanelLccTprRequestsTest, UpdateTimeNeedsNoSelectionAndTheTimeoutFollowsThisPage)
{
    state().setSelectedIndex(Panel::kAddress, -1, app::ChangeOrigin::User);
    // With no selection, Update Time still goes out to address 255 with code 10.
    panel().m_pButtonLccUpdateTimeClick();
    const auto messages = requests();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].substr(0, 6), "255 10");

    state().setValue(Panel::kTimeout.upDown, 7, app::ChangeOrigin::User);
    // 7 seconds become 7000 ms on the router.
    panel().m_pEditTprMessageTimeoutChange();
    EXPECT_EQ(core->router().getMessageTimeout(), 7000);
    state().setChecked(Panel::kTimeout.enable, false, app::ChangeOrigin::User);
    // Clearing the box turns off the router's timeouts and locks the up-down.
    panel().m_pCheckBoxEnableLccTprTimeoutClick();
    EXPECT_FALSE(core->router().areTimeoutsEnabled());
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.upDown));
}

TEST_F(PanelLccTprRequestsTest, PanelSwitchFollowsTheMode)
{
    EXPECT_TRUE(state().isEnabled("m_pButtonLccReset"));
    EXPECT_TRUE(state().isEnabled(Panel::kAddress));
    EXPECT_TRUE(state().isEnabled(Panel::kTimeout.edit));
    // Calling actionModeLcc again leaves for Off, which disables the buttons and the timeout
    // controls.
    core->actionModeLcc();
    ASSERT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(state().isEnabled("m_pButtonLccReset"));
    EXPECT_FALSE(state().isEnabled("m_pButtonLccUpdateTime"));
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.enable));
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.edit));
}

}  // namespace
