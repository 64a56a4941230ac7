/*
 * Checks that each request button on the Instation LCC requests panel sends the expected message
 * to the expected address, over the serial link and over IP. The fixture enters the Instation LCC
 * mode either on the serial site or on an extended IP site with one fake adapter. It then marks
 * the log so that only messages sent by the test are read. A table pairs each handler with the
 * dialog answers it consumes, the dialogs it must show and the address and first code byte it must
 * send. PanelInstLccTable runs one case with a chosen address-list selection and reduces the log
 * to that string and its endpoint. An empty answer queue makes a dialog return nothing, and the
 * panel treats that as cancel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PanelFixture.h"
#include "Platform/IpHelper.h"

namespace {

using paneltest::lccItself;
using paneltest::PanelFixture;
using paneltest::Sent;
using paneltest::transponder;
using Panel = PanelInstLccRequests;

class PanelInstLccRequestsTest : public PanelFixture {
protected:
    // Marking after the mode change keeps the mode's own log entries out of later sent() results.
    void enterSerial()
    {
        start(iptest::site("site.mot"));
        core->enterInstationLccMode(true);
        ASSERT_EQ(core->getMode(), OperatingMode::InstationLcc);
        mark();
    }
    // One fake adapter is installed, and the tools choose index 0, which is that adapter. The
    // queued link answers are set before actionModeIns, which must land in InstationLccIp.
    void enterIp()
    {
        platform::AdapterRecord adapter;
        adapter.name = "lo";
        adapter.interfaceIndex = 1;
        helper.fake.setAdapters({adapter});
        tools.adapter = 0;
        dialogs.yesNoAnswer = false;
        start(iptest::site("site.mcf"), true);
        dialogs.links = {DeviceChoice{true, 0}, DeviceChoice{false, 0}};
        core->actionModeIns();
        ASSERT_EQ(core->getMode(), OperatingMode::InstationLccIp);
        mark();
    }
    Panel& panel() { return panels->instLccRequests(); }

    std::vector<std::string> requests()
    {
        std::vector<std::string> result;
        for (const Sent& s : sent())
            result.push_back(std::to_string(s.address) + " " + s.hex + " @" + s.place);
        return result;
    }

    // The fake adapter list that enterIp installs lives on this helper.
    platform::ScopedFakeIpHelper helper;
};

// One request as the test sets it up and what it must give: the dialogs' answers in order, the
// dialogs shown and the address and code byte sent (empty: nothing).
struct Case {
    const char* name;
    void (Panel::*handler)();
    // These four lists are copied into the dialog queues in order; an empty list makes that dialog
    // cancel.
    std::vector<std::optional<DeviceSelection>> devices;
    std::vector<std::optional<std::uint8_t>> outstations;
    std::vector<std::optional<OutstationControlSelection>> controls;
    std::vector<std::optional<SiteDataSelection>> sites;
    std::vector<std::string> shown;
    // Holds the address and the first code byte only, e.g. "5 B0"; empty means nothing may be
    // sent.
    std::string sent;
};

// The device label is expected as the first dialog entry. Outstation requests expect it with "
// transponder only", which the fake dialog appends when the setup allows only the second choice.
std::vector<Case> cases(const std::string& device)
{
    const std::string only = device + " transponder only";
    // A non-default site-data answer with two addresses, used for the transponder case.
    SiteDataSelection ticked;
    ticked.useDefault = false;
    ticked.addresses = ByteSequence{1, 2};
    ticked.count = 2;
    return {
        {"LCC Poll", &Panel::m_pButtonInsLCCPollClick, {}, {}, {}, {}, {}, "2 BE"},
        {"Device Poll", &Panel::m_pButtonInsDevicePollClick, {}, {}, {}, {}, {}, "2 BC"},
        {"Fault Report, LCC", &Panel::m_pButtonInsRequestFaultReportClick, {lccItself()}, {}, {},
         {}, {device}, "2 1B"},
        {"Fault Report, transponder", &Panel::m_pButtonInsRequestFaultReportClick,
         {transponder(5)}, {}, {}, {}, {device}, "5 1B"},
        {"Fault Report, cancel", &Panel::m_pButtonInsRequestFaultReportClick, {}, {}, {}, {},
         {device}, ""},
        {"Reset, LCC", &Panel::m_pButtonInsResetClick, {lccItself()}, {}, {}, {}, {device}, "2 36"},
        {"Reset, transponder", &Panel::m_pButtonInsResetClick, {transponder(6)}, {}, {}, {},
         {device}, "6 36"},
        {"Reset, cancel", &Panel::m_pButtonInsResetClick, {}, {}, {}, {}, {device}, ""},
        {"Station Status", &Panel::m_pButtonInsStationStatusRequestClick, {lccItself()}, {}, {},
         {}, {device}, "2 20"},
        {"Site Data, LCC", &Panel::m_pButtonInsSiteDataClick, {lccItself()}, {}, {},
         {SiteDataSelection{}}, {device, "site data of LCC"}, "2 39"},
        {"Site Data, transponder", &Panel::m_pButtonInsSiteDataClick, {transponder(5)}, {}, {},
         {ticked}, {device, "site data of transponder"}, "5 39"},
        {"Site Data, cancel", &Panel::m_pButtonInsSiteDataClick, {lccItself()}, {}, {}, {},
         {device, "site data of LCC"}, ""},
        {"Extended Status Data", &Panel::m_pButtonInsRequestExtendedStatusDataClick,
         {transponder(5)}, {255}, {}, {}, {only, "outstation of 5 all"}, "5 B0"},
        {"Extended Status Data, LCC chosen", &Panel::m_pButtonInsRequestExtendedStatusDataClick,
         {lccItself()}, {255}, {}, {}, {only}, ""},
        {"Device Software", &Panel::m_pButtonInsDeviceSoftwareRequestClick, {transponder(5)},
         {1}, {}, {}, {only, "outstation of 5 all"}, "5 23"},
        {"Device Software, cancel", &Panel::m_pButtonInsDeviceSoftwareRequestClick,
         {transponder(5)}, {}, {}, {}, {only, "outstation of 5 all"}, ""},
        {"Device Data", &Panel::m_pButtonInsDeviceDataClick, {transponder(5)}, {2}, {}, {},
         {only, "outstation of 5 one"}, "5 4A"},
        {"Control", &Panel::m_pButtonInsControlOutstationsClick, {transponder(5)}, {1},
         {OutstationControlSelection{}}, {}, {only, "outstation of 5 one", "control"}, "5 B4"},
        {"Control, cancel", &Panel::m_pButtonInsControlOutstationsClick, {transponder(5)}, {1}, {},
         {}, {only, "outstation of 5 one", "control"}, ""},
        {"Update Time", &Panel::m_pButtonInsUpdateTimeClick, {}, {}, {}, {}, {}, "255 10"},
    };
}

class PanelInstLccTable : public PanelInstLccRequestsTest {
protected:
    // Runs the case with the list's selection; the address and code sent, "" for nothing, and
    // the endpoint of everything sent.
    std::string run(const Case& c, int selection, std::string& place)
    {
        // The selection is applied as a user change before any dialog runs; -1 leaves no LCC
        // selected.
        state().setSelectedIndex(Panel::kAddress, selection, app::ChangeOrigin::User);
        dialogs.shown.clear();
        // assign replaces answers left over from the previous case, so an unused answer cannot
        // leak into the next one.
        dialogs.devices.assign(c.devices.begin(), c.devices.end());
        dialogs.outstations.assign(c.outstations.begin(), c.outstations.end());
        dialogs.controls.assign(c.controls.begin(), c.controls.end());
        dialogs.siteData.assign(c.sites.begin(), c.sites.end());
        (panel().*c.handler)();
        const auto messages = sent();
        if (messages.empty())
            return "";
        // Exactly one message is expected, and only its address and first two hex characters are
        // compared, so "B0 FF" becomes "B0".
        EXPECT_EQ(messages.size(), 1u) << c.name;
        place = messages[0].place;
        return std::to_string(messages[0].address) + " " + messages[0].hex.substr(0, 2);
    }
};

TEST_F(PanelInstLccTable, SerialLinkRequestsCarryTheSerialMarker)
{
    enterSerial();
    ASSERT_EQ(state().get(Panel::kAddress).selectedIndex, 0);
    EXPECT_FALSE(state().isEnabled(Panel::kAddress));
    for (const Case& c : cases("device 7")) {
        // Starts as "?" so that an empty endpoint is proven to be written by run.
        std::string place = "?";
        EXPECT_EQ(run(c, 0, place), c.sent) << c.name;
        EXPECT_EQ(dialogs.shown, c.shown) << c.name;
        if (!c.sent.empty()) {
            EXPECT_EQ(place, "") << c.name;  // the LAPB link: logged without an endpoint
        }
    }
}

// Without a selected LCC: the LCC's own requests send nothing (Fault Report and Site Data after
// showing their dialogs); the outstation requests and Update Time still go out on the serial
// link.
TEST_F(PanelInstLccTable, SerialLinkWithoutSelection)
{
    enterSerial();
    for (const Case& c : cases("device 7")) {
        // These handlers must still send without a selected LCC, because they do not depend on it.
        const bool stillSent = c.handler == &Panel::m_pButtonInsUpdateTimeClick ||
                               c.handler == &Panel::m_pButtonInsDeviceDataClick ||
                               c.handler == &Panel::m_pButtonInsDeviceSoftwareRequestClick ||
                               c.handler == &Panel::m_pButtonInsRequestExtendedStatusDataClick ||
                               c.handler == &Panel::m_pButtonInsControlOutstationsClick;
        const bool dialogFirst = c.handler == &Panel::m_pButtonInsRequestFaultReportClick ||
                                 c.handler == &Panel::m_pButtonInsSiteDataClick;
        std::string place;
        EXPECT_EQ(run(c, -1, place), stillSent ? c.sent : "") << c.name;
        // Cancelled cases expect no dialog, except Fault Report and Site Data, which show theirs
        // before giving up.
        EXPECT_EQ(dialogs.shown, stillSent || dialogFirst ? c.shown : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(PanelInstLccTable, IpLinkRequestsCarryTheLccEndpoint)
{
    enterIp();
    // The IP site yields exactly one endpoint, and every message must carry it.
    ASSERT_EQ(core->comboEndpoints(), (std::vector<std::string>{"127.0.0.2:5000"}));
    for (const Case& c : cases("device 8")) {
        std::string place;
        EXPECT_EQ(run(c, 0, place), c.sent) << c.name;
        EXPECT_EQ(dialogs.shown, c.shown) << c.name;
        if (!c.sent.empty()) {
            EXPECT_EQ(place, "127.0.0.2:5000") << c.name;
        }
    }
    // Over IP nothing goes out without the LCC's endpoint.
    for (const Case& c : cases("device 8")) {
        std::string place;
        EXPECT_EQ(run(c, -1, place), "") << c.name;
    }
}

TEST_F(PanelInstLccRequestsTest, DialogValuesReachTheMessage)
{
    enterSerial();
    dialogs.devices = {transponder(5)};
    dialogs.outstations = {255};
    // The outstation answer 255 must appear as the second byte, FF.
    panel().m_pButtonInsRequestExtendedStatusDataClick();
    dialogs.devices = {transponder(5)};
    dialogs.outstations = {2};
    OutstationControlSelection own;
    own.useDefault = false;
    own.ticks[5] = true;
    dialogs.controls = {own};
    // Outstation 2 becomes the second byte, 02; the third byte reflects the ticked selection
    // instead of the default.
    panel().m_pButtonInsControlOutstationsClick();
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].hex, "B0 FF");
    EXPECT_EQ(messages[1].hex.substr(0, 8), "B4 02 10");
}

// The timeout spin box starts at 30, and the value is passed to the router in milliseconds, so 45
// gives 45000. Switching the mode Off disables the buttons, the timeout controls and the address
// list.
TEST_F(PanelInstLccRequestsTest, PanelSwitchAndTimeout)
{
    enterSerial();
    EXPECT_TRUE(state().isEnabled("m_pButtonInsLCCPoll"));
    EXPECT_TRUE(state().isEnabled(Panel::kTimeout.upDown));
    EXPECT_EQ(state().get(Panel::kTimeout.upDown).value, 30);
    state().setValue(Panel::kTimeout.upDown, 45, app::ChangeOrigin::User);
    panel().m_pEditLccMessageTimeoutChange();
    EXPECT_EQ(core->router().getMessageTimeout(), 45000);
    state().setChecked(Panel::kTimeout.enable, false, app::ChangeOrigin::User);
    panel().m_pCheckBoxEnableInstLccTimeoutClick();
    EXPECT_FALSE(core->router().areTimeoutsEnabled());
    core->actionModeOff();
    EXPECT_FALSE(state().isEnabled("m_pButtonInsLCCPoll"));
    EXPECT_FALSE(state().isEnabled(Panel::kTimeout.enable));
    EXPECT_FALSE(state().isEnabled(Panel::kAddress));
}

}  // namespace
