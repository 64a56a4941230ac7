/*
 * Tests the IP requests panel in Instation-Outstation and IP OAL modes. It checks the visible
 * endpoint list and the hidden name list that follows it, each request button sending to the
 * selected endpoint, own control parameters and the timeout controls, the OAL form of the panel,
 * and what leaving the mode resets. SetUp loads site.ip, queues a link answer for transponder 5
 * and enters the mode. The tests expect each call of sent() to return only the messages that went
 * out since the previous one, so every case starts empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanelFixture.h"

namespace {

using paneltest::PanelFixture;
using paneltest::Sent;
using Panel = PanelIpRequests;

// A link-dialog answer choosing the given transponder; the fixture's dialogs hand these out in
// queue order.
DeviceChoice secondLink(std::uint8_t transponder)
{
    return {false, transponder};
}

class PanelIpRequestsTest : public PanelFixture {
protected:
    void SetUp() override
    {
        start(iptest::site("site.ip"));
        dialogs.links.push_back(secondLink(5));
        core->actionModeIns();
        ASSERT_EQ(core->getMode(), OperatingMode::InstationOutstation);
        mark();
    }
    Panel& panel() { return panels->ipRequests(); }

    // Address, code byte and endpoint of each request logged (the records of what could not
    // leave on a link that is not up are left out).
    std::vector<std::string> requests()
    {
        std::vector<std::string> result;
        for (const Sent& s : sent())
            if (!s.place.empty())
                result.push_back(std::to_string(s.address) + " " + s.hex.substr(0, 2) + " " +
                                 s.place);
        return result;
    }
};

TEST_F(PanelIpRequestsTest, ListsShowEndpointsAndKeepTheNamesHidden)
{
    // Both endpoints come from site.ip, and their order gives the addresses 1 and 2.
    EXPECT_EQ(state().get(Panel::kEndpoints).items,
              (std::vector<std::string>{"127.0.0.11:4001", "127.0.0.12:4002"}));
    EXPECT_EQ(state().get(Panel::kNames).items.size(), 2u);
    EXPECT_FALSE(state().isVisible(Panel::kNames));
    EXPECT_EQ(state().get(Panel::kEndpoints).selectedIndex, 0);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));

    // Choosing entry 2 in the visible list makes it current in the hidden one, which the
    // address filter reads.
    state().setChecked(panels::kFilterOnAddress, true);
    // Entry 1 in the visible list moves the hidden list to index 1, and the filter then names
    // address 2.
    state().setSelectedIndex(Panel::kEndpoints, 1, app::ChangeOrigin::User);
    panel().m_pComboBoxIpAddressChange();
    EXPECT_EQ(state().get(Panel::kNames).selectedIndex, 1);
    EXPECT_EQ(core->eventLog().getFilterAddress(), 2);
    // The reverse direction: a change in the hidden list moves the visible one back to index 0 and
    // the filter to address 1.
    state().setSelectedIndex(Panel::kNames, 0, app::ChangeOrigin::User);
    panel().m_pComboBoxOSAddress_IpChange();
    EXPECT_EQ(state().get(Panel::kEndpoints).selectedIndex, 0);
    EXPECT_EQ(core->eventLog().getFilterAddress(), 1);
}

TEST_F(PanelIpRequestsTest, EachButtonSendsToTheSelectedEndpoint)
{
    struct Case {
        const char* name;
        void (Panel::*handler)();
        std::vector<std::string> expected;
    };
    // Blank Device Data sends the same code 13 as Device Data, and both go to the endpoint of the
    // selected entry.
    const Case cases[] = {
        {"Device Data", &Panel::m_pButtonIpDeviceDataClick, {"2 13 127.0.0.12:4002"}},
        {"Device Modification", &Panel::m_pButtonIpDevModReqClick, {"2 10 127.0.0.12:4002"}},
        {"Extended Status", &Panel::m_pButtonIpExtStatusReqClick, {"2 11 127.0.0.12:4002"}},
        {"Outstation Control", &Panel::m_pButtonIpOutstationControlClick,
         {"2 12 127.0.0.12:4002"}},
        {"Blank Device Data", &Panel::m_pButtonIpDeviceDataResetClick, {"2 13 127.0.0.12:4002"}},
        // Every listed outstation gets its own, in list order, whatever is selected.
        {"Update Time", &Panel::m_pButtonIpUpdateTimeClick,
         {"1 01 127.0.0.11:4001", "2 01 127.0.0.12:4002"}},
    };
    for (const Case& c : cases) {
        // The two lists are deliberately put out of step; a handler has to sync the hidden list to
        // index 1 before it sends to address 2.
        state().setSelectedIndex(Panel::kEndpoints, 1, app::ChangeOrigin::User);
        state().setSelectedIndex(Panel::kNames, 0, app::ChangeOrigin::User);
        (panel().*c.handler)();
        EXPECT_EQ(requests(), c.expected) << c.name;
        if (c.handler != &Panel::m_pButtonIpUpdateTimeClick) {
            EXPECT_EQ(state().get(Panel::kNames).selectedIndex, 1) << c.name;
            // With no selection a targeted button sends nothing. Update Time is skipped because it
            // addresses every outstation.
            state().setSelectedIndex(Panel::kEndpoints, -1, app::ChangeOrigin::User);
            (panel().*c.handler)();
            EXPECT_TRUE(requests().empty()) << c.name;
        }
    }
}

TEST_F(PanelIpRequestsTest, OwnControlParametersAndTheTimeout)
{
    // Clearing the default box through its handler unlocks the control list so ticks take effect.
    state().setChecked(Panel::kDefault, false, app::ChangeOrigin::User);
    panel().m_pCheckBoxIpDefaultClick();
    EXPECT_TRUE(state().isEnabled(Panel::kControlList));
    state().setItemChecked(Panel::kControlList, 4, true);
    state().setItemChecked(Panel::kControlList, 8, true);
    panel().m_pButtonIpOutstationControlClick();
    const auto messages = sent();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].address, 1);
    // Item 4 sets 0x40 in the first site byte and item 8 sets 0x02 in the second, sent to address
    // 1, the selected entry.
    EXPECT_EQ(messages[0].hex, "12 40 02 00 00");

    EXPECT_EQ(state().get(Panel::kTimeout.upDown).value, 6);  // two outstations, 3 s each
    state().setValue(Panel::kTimeout.upDown, 12, app::ChangeOrigin::User);
    // 12 seconds on the up-down become 12000 ms on the router.
    panel().m_pEditIpMessageTimeoutChange();
    EXPECT_EQ(core->router().getMessageTimeout(), 12000);
    state().setChecked(Panel::kTimeout.enable, false, app::ChangeOrigin::User);
    panel().m_pCheckBoxEnableInstOsTimeoutClick();
    EXPECT_FALSE(core->router().areTimeoutsEnabled());
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.edit));
}

TEST_F(PanelIpRequestsTest, PanelSwitchAndLeavingTheMode)
{
    EXPECT_TRUE(state().isEnabled("m_pButtonIpUpdateTime"));
    EXPECT_TRUE(state().isEnabled(Panel::kEndpoints));
    EXPECT_EQ(state().get(Panel::kPage).caption, "Instation-Outstation");
    // The OAL form disables the request buttons but keeps both lists usable and renames the page.
    panel().enableInstationOutstationPanel(false, true);
    EXPECT_FALSE(state().isEnabled("m_pButtonIpDeviceData"));
    EXPECT_TRUE(state().isEnabled(Panel::kEndpoints));
    EXPECT_TRUE(state().isEnabled(Panel::kNames));
    EXPECT_EQ(state().get(Panel::kPage).caption, "IP OAL");
    core->updateInterface();

    state().setChecked(Panel::kDefault, false, app::ChangeOrigin::User);
    state().setItemChecked(Panel::kControlList, 2, true);
    // Toggling the mode off clears the ticks and locks the list again.
    core->actionModeIns();  // leaves
    ASSERT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(state().isEnabled("m_pButtonIpDeviceData"));
    EXPECT_FALSE(state().isEnabled(Panel::kEndpoints));
    EXPECT_FALSE(state().get(Panel::kControlList).itemChecks[2]);
    EXPECT_FALSE(state().isEnabled(Panel::kControlList));
}

// IP OAL lists the OAL address texts, reads "IP OAL" and keeps both lists usable; the script
// runtime is told the table of addresses and endpoints its statements use.
TEST_F(PanelFixture, IpOalListsTheOalAddressesAndTellsTheScriptRuntime)
{
    // A script runtime that only records the address and endpoint table it is given.
    struct Runtime : ScriptRuntimeStandIn {
        std::vector<std::uint8_t> addresses;
        std::vector<std::string> endpoints;
        void setDeviceIpAddresses(const std::vector<std::uint8_t>& a,
                                  const std::vector<std::string>& e) override
        {
            addresses = a;
            endpoints = e;
        }
    } runtime;
    start(iptest::site("site.ip"));
    core->setScriptRuntime(runtime);
    // With the OAL port set to "10011", each outstation's host is paired with that port in place
    // of the site's port.
    tools.port = "10011";
    dialogs.links.push_back(secondLink(5));
    core->actionModeOal();
    ASSERT_EQ(core->getMode(), OperatingMode::IpOal);
    const std::vector<std::string> oal{"127.0.0.11:10011", "127.0.0.12:10011"};
    EXPECT_EQ(state().get(Panel::kEndpoints).items, oal);
    EXPECT_EQ(runtime.endpoints, oal);
    EXPECT_EQ(runtime.addresses, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(state().get(Panel::kPage).caption, "IP OAL");
    EXPECT_TRUE(state().isEnabled(Panel::kEndpoints));
    EXPECT_FALSE(state().isEnabled("m_pButtonIpDeviceData"));
    // The second call toggles IpOal off again.
    core->actionModeOal();
}

}  // namespace
