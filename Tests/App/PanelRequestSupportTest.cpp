/*
 * Tests for the panel helpers behind the IP simulation's address list and the connection buttons
 * of simulated stations. Each test starts the fixture on a sample site and reads controls back by
 * name. The IP list is filled by the core and checked against the core's parallel endpoint and
 * address lists. The connection button is driven both by the panel call and by window messages, so
 * both routes must give it the same caption, hint and tag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "PanelFixture.h"
#include "Platform/WindowMessages.h"

namespace {

using paneltest::PanelFixture;

// The IP simulation's list shows the endpoint texts in address order, first selected, with the
// window's parallel lists.
TEST_F(PanelFixture, IpSimulationListShowsEndpointsInAddressOrder)
{
    start(iptest::site("site.ip"));
    // Transponder 5 must exist in site.ip; the ASSERT ends the test before the null pointer would
    // be dereferenced.
    const Transponder* transponder = core->configuration().getTransponder(5);
    ASSERT_NE(transponder, nullptr);
    core->fillIpSimOutstationAddresses(*transponder);
    const std::vector<std::string> endpoints{"127.0.0.11:4001", "127.0.0.12:4002"};
    EXPECT_EQ(state().get("m_pComboBoxIPOsSimAddress").items, endpoints);
    EXPECT_EQ(state().get("m_pComboBoxIPOsSimAddress").selectedIndex, 0);
    EXPECT_EQ(core->comboEndpoints(), endpoints);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
}

// The window messages of the simulated IP stations reach the connection button through the
// panels.
TEST_F(PanelFixture, IpSimulationConnectionButtonFollowsTheStations)
{
    start(iptest::site("site.ip"));
    constexpr const char* button = "m_pButtonIPOsSimConnection";
    // Each row gives the two inputs to showIpSimConnectionState and the button look they must
    // produce.
    struct Case {
        bool enabled;
        bool disconnected;
        const char* caption;
        const char* hint;
        int tag;
    };
    // The tag is 1 whenever the button offers Disconnect and 0 when it offers Connect. The last
    // row shows that a disabled, disconnected station still gets the Connect caption and hint.
    const Case cases[] = {{true, false, "&Disconnect", "Disconnect Outstation", 1},
                          {true, true, "&Connect", "Connect Outstation", 0},
                          {false, true, "&Connect", "Connect Outstation", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(panels->showIpSimConnectionState(c.enabled, c.disconnected));
        EXPECT_EQ(state().isEnabled(button), c.enabled);
        EXPECT_EQ(state().get(button).caption, c.caption);
        EXPECT_EQ(state().get(button).hint, c.hint);
        EXPECT_EQ(state().get(button).tag, c.tag);
    }
    // Going through handleWindowMessage checks that the core routes these messages to the panel;
    // CONNECTING alone must raise the tag to 1.
    core->handleWindowMessage({WM_VESK_IP_SIM_CONNECTING, 0, 0});
    EXPECT_EQ(state().get(button).tag, 1);
    core->handleWindowMessage({WM_VESK_IP_SIM_DISCONNECTED, 0, 0});
    EXPECT_EQ(state().get(button).caption, "&Connect");
    EXPECT_FALSE(state().isEnabled(button));  // the mode is Off
}

TEST_F(PanelFixture, SimulatedDeviceConnectionButtonsFollowTheModel)
{
    start(iptest::site("site.mot"));
    Transponder* transponder = core->configuration().getTransponder(5);
    ASSERT_NE(transponder, nullptr);
    // The free helper writes the transponder's button straight into the state; a transponder just
    // loaded from site data shows Connect with tag 0.
    panels::showTransponderConnection(state(), *transponder);
    EXPECT_EQ(state().get("m_pButtonTprConnection").caption, "&Connect");
    EXPECT_EQ(state().get("m_pButtonTprConnection").hint, "Connect Transponder");
    EXPECT_EQ(state().get("m_pButtonTprConnection").tag, 0);
    // Passing true gives the Disconnect look, and the noun passed last ends the hint, as in
    // "Disconnect Outstation".
    panels::showConnectionButton(state(), "m_pButtonOsConnection", true, "Outstation");
    EXPECT_EQ(state().get("m_pButtonOsConnection").caption, "&Disconnect");
    EXPECT_EQ(state().get("m_pButtonOsConnection").hint, "Disconnect Outstation");
    EXPECT_EQ(state().get("m_pButtonOsConnection").tag, 1);
}

}  // namespace
