/*
 * Tests the Engineer's Terminal panel against a recording link that turns each driver call into a
 * string, so each test can compare the exact sequence of calls the panel makes. The fixture builds
 * the window core with that link as its terminal, loads the sample site and clears any start-up
 * boxes. The tests then call the panel's click handlers directly and read captions and enabled,
 * visible and checked states back through the shared window state. The fixture dialogs steer the
 * connect path: a manufacturer answer of false takes the serial route, true takes the IP route,
 * and no answer cancels. A disconnect completes only when the closure window message arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PanelFixture.h"
#include "Platform/WindowMessages.h"
#include "Script/GlobalParaSetting.h"

namespace {

using paneltest::PanelFixture;
using Panel = PanelEngineersTerminal;

// Records what the panel asks of the terminal's drivers.
struct RecordingLink : EngineersTerminalLink {
    // One entry per recorded driver call, in call order, with its arguments formatted in; tests
    // clear it right before the step they check.
    std::vector<std::string> calls;
    // These three flags are the return values of startSerial, startIp and addLocalAddress; a test
    // sets one false to make that driver step fail.
    bool serialStarts = true;
    bool ipStarts = true;
    bool addressAdded = true;

    // Status and baud-rate members answer with defaults and record nothing, so they never appear
    // in calls.
    HostStatusSnapshot hostStatus() const override { return {}; }
    std::array<int, 5> baudRates() const override { return {}; }
    void setBaudRates(const std::array<int, 5>&) override {}
    void requestBaudRateSet() override {}
    // Stores the line instead of recording a call, so the later startSerial entry shows the line
    // in force, e.g. "startSerial 4800 COM3" after 4800 baud and port 3 were chosen.
    void setSerialLine(std::int32_t baud, std::int32_t port) override
    {
        line = std::to_string(baud) + " COM" + std::to_string(port);
    }
    bool startSerial() override
    {
        calls.push_back("startSerial " + line);
        return serialStarts;
    }
    void signalSerialRequest(std::size_t event) override
    {
        calls.push_back("serial " + std::to_string(event));
    }
    void signalIpRequest(std::size_t event) override
    {
        calls.push_back("ip " + std::to_string(event));
    }
    void requestSerialLoggingControl(bool alerts, bool vehicle) override
    {
        // The two flags are written as digits, alerts first, so "01" means only vehicle data was
        // ticked.
        calls.push_back(std::string("serial logging ") + (alerts ? "1" : "0") + (vehicle ? "1" : "0"));
    }
    void requestIpLoggingControl(bool alerts, bool vehicle) override
    {
        calls.push_back(std::string("ip logging ") + (alerts ? "1" : "0") + (vehicle ? "1" : "0"));
    }
    void connectIp(const std::string& server, IpRouterLink&) override
    {
        calls.push_back("connectIp " + server);
    }
    // On refusal the error text is filled in too; the panel shows it in the "Initialisation
    // Failed" box.
    bool addLocalAddress(std::int32_t adapter, const std::string& address,
                         const std::string& mask, std::string& error) override
    {
        calls.push_back("addLocalAddress " + std::to_string(adapter) + " " + address + " " + mask);
        if (!addressAdded)
            error = "Address refused";
        return addressAdded;
    }
    void closeIp() override { calls.push_back("closeIp"); }
    bool startIp() override
    {
        calls.push_back("startIp");
        return ipStarts;
    }
    void stopDrivers() override { calls.push_back("stopDrivers"); }

    std::string line;
};

class PanelEngineersTerminalTest : public PanelFixture {
protected:
    void SetUp() override
    {
        // start() cannot be used here because it leaves the terminal unset; the copied options
        // point it at the recorder instead.
        MainWindowCore::Options o = options();
        o.terminal = &link;
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        panels = std::make_unique<PanelSet>(*core);
        ASSERT_TRUE(core->startUp());
        ASSERT_TRUE(core->loadConfiguration(iptest::site("site.mot")));
        // Boxes raised during start-up are dropped so tests see only those from their own steps.
        dialogs.boxes.clear();
    }
    Panel& panel() { return panels->engineersTerminal(); }

    // True only when every named control is enabled; an empty list gives true.
    bool allEnabled(std::initializer_list<std::string_view> names)
    {
        return std::all_of(names.begin(), names.end(),
                           [this](std::string_view n) { return state().isEnabled(n); });
    }
    // Takes a fixed array so the panel's control groups such as kSerialButtons can be passed
    // directly; an empty array gives false.
    template <std::size_t N>
    bool anyEnabled(const std::array<std::string_view, N>& names)
    {
        return std::any_of(names.begin(), names.end(),
                           [this](std::string_view n) { return state().isEnabled(n); });
    }
    // Counts log summaries equal to "IDLE", which lets a test prove that a failed connect wrote no
    // mode record.
    int idleRecords()
    {
        const auto s = summaries(*core);
        return static_cast<int>(std::count(s.begin(), s.end(), "IDLE"));
    }

    RecordingLink link;
};

TEST_F(PanelEngineersTerminalTest, StartsDisconnectedWithTheRequestsLocked)
{
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Co&nnect");
    EXPECT_TRUE(state().isEnabled(Panel::kConnect));
    EXPECT_FALSE(state().isEnabled(Panel::kLogControl));
    EXPECT_FALSE(anyEnabled(Panel::kSerialButtons));
    EXPECT_FALSE(anyEnabled(Panel::kSiemensButtons));
    EXPECT_FALSE(anyEnabled(Panel::kTolvarCostainButtons));
    EXPECT_TRUE(state().isVisible(Panel::kTolvarCostainGroup));
    EXPECT_FALSE(state().isVisible(Panel::kSiemensGroup));
    EXPECT_TRUE(state().isChecked("m_pET9600Baud"));
    EXPECT_TRUE(state().isChecked("m_pCOM1"));
}

// Each request button signals its event to its driver.
TEST_F(PanelEngineersTerminalTest, EachButtonSignalsItsRequestEvent)
{
    // Pairs a handler with the single call string it must produce.
    struct Case {
        void (Panel::*handler)();
        const char* call;
    };
    const Case cases[] = {
        {&Panel::m_pButtonEtDeviceModificationClick, "serial 1"},
        {&Panel::m_pButtonEtExtendedStatusClick, "serial 2"},
        {&Panel::ButtonEtStationStatusClick, "serial 3"},
        {&Panel::ButtonSiemensDMRClick, "serial 1"},
        {&Panel::ButtonSiemensESRClick, "serial 2"},
        {&Panel::ButtonSiemensSSRClick, "serial 3"},
        {&Panel::ButtonSiemensFRRClick, "serial 6"},
        {&Panel::ButtonSiemensSBRClick, "serial 4"},  // asks for the rates, sets nothing
        {&Panel::ButtonSiemensLSRClick, "serial 7"},
        {&Panel::m_pButtonTolvarCostainDevModRequestClick, "ip 1"},
        {&Panel::m_pButtonTolvarCostainExtendedStatusRequestClick, "ip 2"},
    };
    // Calls are cleared per case so each button must produce exactly one call; the Siemens and
    // generic serial buttons are expected to share serial events 1 to 3.
    for (const Case& c : cases) {
        link.calls.clear();
        (panel().*c.handler)();
        // Streaming the expected call names the failing case in the report.
        EXPECT_EQ(link.calls, std::vector<std::string>{c.call}) << c.call;
    }
}

// Port and rate items behave as radio groups: ticking COM3 unticks COM1. The choice must also
// reach the core's terminal setting.
TEST_F(PanelEngineersTerminalTest, SerialConnectOpensTheChosenLineAndLocksTheMenu)
{
    panel().COM3Click();
    panel().ET4800BaudClick();
    EXPECT_TRUE(state().isChecked("m_pCOM3"));
    EXPECT_FALSE(state().isChecked("m_pCOM1"));
    EXPECT_TRUE(state().isChecked("m_pET4800Baud"));
    EXPECT_FALSE(state().isChecked("m_pET9600Baud"));
    // The script's terminal driver opens the same line.
    EXPECT_EQ(core->terminalSetting().getComPort(), 3);
    EXPECT_EQ(core->terminalSetting().getBaudRate(), 4800);
    panel().COM1Click();
    panel().ET9600BaudClick();
    EXPECT_EQ(core->terminalSetting().getComPort(), 1);
    EXPECT_EQ(core->terminalSetting().getBaudRate(), 9600);
    // The line is set back to 4800 on COM3 so the connect below must open exactly that line.
    panel().COM3Click();
    panel().ET4800BaudClick();

    dialogs.manufacturer = false;
    // The recorded clicks are replayed through the dialog's callback before it answers, so
    // choosing EtSiemens swaps the visible group to the Siemens one.
    dialogs.manufacturerClicks = {EtSiemens};
    panel().ButtonConnectClick();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"manufacturer"});
    EXPECT_TRUE(state().isVisible(Panel::kSiemensGroup));
    EXPECT_FALSE(state().isVisible(Panel::kTolvarCostainGroup));
    EXPECT_EQ(link.calls, std::vector<std::string>{"startSerial 4800 COM3"});
    EXPECT_TRUE(core->isEtConnected());
    EXPECT_FALSE(panel().isOverIp());
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Disco&nnect");
    EXPECT_TRUE(allEnabled({Panel::kLogControl, "ButtonSiemensLSR", "m_pButtonEtStationStatus"}));
    EXPECT_FALSE(anyEnabled(Panel::kTolvarCostainButtons));
    EXPECT_FALSE(anyEnabled(Panel::kRateItems));
    EXPECT_FALSE(anyEnabled(Panel::kPortItems));
    // While connected no mode can be chosen.
    EXPECT_FALSE(state().isEnabled("m_pActionModeTpr"));

    // Vehicle data is ticked and alerts are not, giving the "01" logging request.
    state().setChecked(Panel::kVehicleData, true, app::ChangeOrigin::User);
    link.calls.clear();
    panel().ButtonEtLogControlClick();
    EXPECT_EQ(link.calls, std::vector<std::string>{"serial logging 01"});

    // Disconnect stops the drivers; the closure message gives the button back.
    state().setText("m_pEditHostType", "Outstation");
    link.calls.clear();
    // While connected, the Connect button disconnects. It only stops the drivers and disables
    // itself with the Disconnect caption still shown until the closure message arrives.
    panel().ButtonConnectClick();
    EXPECT_EQ(link.calls, std::vector<std::string>{"stopDrivers"});
    EXPECT_FALSE(state().isEnabled(Panel::kConnect));
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Disco&nnect");
    EXPECT_EQ(state().get("m_pEditHostType").text, "");
    EXPECT_FALSE(anyEnabled(Panel::kSiemensButtons));
    EXPECT_FALSE(state().isEnabled(Panel::kLogControl));
    // Only this message gives the caption back and re-enables the port and mode items.
    core->handleWindowMessage({WM_VESK_ET_SERIAL_CLOSED, 0, 0});
    EXPECT_FALSE(core->isEtConnected());
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Co&nnect");
    EXPECT_TRUE(state().isEnabled(Panel::kConnect));
    EXPECT_TRUE(state().isEnabled("m_pCOM2"));
    EXPECT_TRUE(state().isEnabled("m_pActionModeTpr"));
}

TEST_F(PanelEngineersTerminalTest, CancelOrADriverThatDoesNotStartLeavesItDisconnected)
{
    // No manufacturer answer is queued, so the dialog returns nothing and no driver is touched.
    panel().ButtonConnectClick();  // manufacturer dialog cancelled
    EXPECT_TRUE(link.calls.empty());
    EXPECT_FALSE(core->isEtConnected());

    // The serial driver is made to fail; it is still asked to start on the default 9600 baud COM1
    // line, and the panel must stay disconnected.
    link.serialStarts = false;
    dialogs.manufacturer = false;
    panel().ButtonConnectClick();
    EXPECT_EQ(link.calls, std::vector<std::string>{"startSerial 9600 COM1"});
    EXPECT_FALSE(core->isEtConnected());
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Co&nnect");
    EXPECT_FALSE(anyEnabled(Panel::kSerialButtons));

    // The network dialog cancelled: nothing is opened.
    dialogs.manufacturer = true;
    link.calls.clear();
    panel().ButtonConnectClick();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_FALSE(core->isEtConnected());
}

TEST_F(PanelEngineersTerminalTest, IpConnectUsesTheTolvarCostainSet)
{
    dialogs.manufacturer = true;
    // The settings carry the adapter index, server endpoint, local address and mask, in the same
    // order as the recorded connectIp and addLocalAddress arguments.
    dialogs.network = Dialogs::EtNetworkSettings{1, "127.0.0.5:10001", "127.0.0.6", "255.0.0.0"};
    panel().ButtonConnectClick();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"manufacturer", "network"}));
    // The order is fixed: server connection, then local address, then driver start.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"connectIp 127.0.0.5:10001",
                                                    "addLocalAddress 1 127.0.0.6 255.0.0.0",
                                                    "startIp"}));
    EXPECT_TRUE(core->isEtConnected());
    EXPECT_TRUE(panel().isOverIp());
    EXPECT_EQ(core->router().getMode(), OperatingMode::EngineersTerminalIp);
    EXPECT_TRUE(allEnabled({"m_pButtonTolvarCostainDevModRequest",
                            "m_pButtonTolvarCostainExtendedStatusRequest"}));
    EXPECT_FALSE(anyEnabled(Panel::kSiemensButtons));
    // Log control stays disabled over IP because this test never brings the link up.
    EXPECT_FALSE(state().isEnabled(Panel::kLogControl));  // until the link comes up
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Disco&nnect");

    // Only alerts are ticked, giving "10".
    state().setChecked(Panel::kAlerts, true, app::ChangeOrigin::User);
    link.calls.clear();
    panel().ButtonEtLogControlClick();
    EXPECT_EQ(link.calls, std::vector<std::string>{"ip logging 10"});

    // The IP closure message disconnects and locks the Tolvar Costain requests again.
    core->handleWindowMessage({WM_VESK_ET_IP_CLOSED, 0, 0});
    EXPECT_FALSE(core->isEtConnected());
    EXPECT_FALSE(anyEnabled(Panel::kTolvarCostainButtons));
}

// A local address that cannot be added: the box, the station closed again, no mode record
// from Off, and the panel stays disconnected.
TEST_F(PanelEngineersTerminalTest, FailedLocalAddressClosesTheStationAndWritesNoIdleRecord)
{
    // The local address is refused, so addLocalAddress returns false with "Address refused".
    link.addressAdded = false;
    dialogs.manufacturer = true;
    dialogs.network = Dialogs::EtNetworkSettings{0, "127.0.0.5:10001", "127.0.0.6", "255.0.0.0"};
    // Taken before connecting so the later count can prove that nothing was added.
    const int idleBefore = idleRecords();
    panel().ButtonConnectClick();
    // After the refusal the station is closed and startIp is never called.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"connectIp 127.0.0.5:10001",
                                                    "addLocalAddress 0 127.0.0.6 255.0.0.0",
                                                    "closeIp"}));
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Initialisation Failed|Address refused"});
    EXPECT_EQ(idleRecords(), idleBefore);
    // The mode stays Off, which is why no IDLE record is written.
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->isEtConnected());
    EXPECT_EQ(state().get(Panel::kConnect).caption, "Co&nnect");
    EXPECT_FALSE(anyEnabled(Panel::kTolvarCostainButtons));
}

}  // namespace
