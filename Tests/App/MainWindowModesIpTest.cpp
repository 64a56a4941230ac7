/*
 * Checks how MainWindowCore enters and leaves its IP modes: Instation over IP, Instation-LCC over
 * IP with gateway emulation and an NTP service, IP OAL and IP monitor. Each test starts a core
 * with or without switch E and loads a configuration, whose extension chooses the path. It then
 * queues answers in the fake dialogs and tools, calls a mode action, and inspects the router,
 * event log, window state, tools calls and fake IP helper. GatewayEmulationTest adds a scoped fake
 * IP helper with one adapter, so address additions can be read back and forced to fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "App/MainWindowIpFakes.h"
#include "Platform/IpHelper.h"

namespace {

using iptest::site;

class MainWindowModesIpTest : public ::testing::Test, public iptest::WindowFixture {
protected:
    // extended passes switch E through the options. Boxes and info calls are cleared, so each test
    // sees only what follows loading.
    std::unique_ptr<MainWindowCore> start(const std::string& configuration, bool extended = false)
    {
        auto core = std::make_unique<MainWindowCore>(options(extended), dialogs, info, splash);
        EXPECT_TRUE(core->startUp());
        if (!configuration.empty()) {
            EXPECT_TRUE(core->loadConfiguration(configuration));
        }
        dialogs.boxes.clear();
        info.calls.clear();
        return core;
    }

    bool has(const std::vector<std::string>& list, const std::string& item)
    {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
};

// A link-dialog answer for the second choice, with the transponder the test names.
DeviceChoice second(std::uint8_t transponder)
{
    return {false, transponder};
}

// A first-choice answer, whose transponder field is 0.
DeviceChoice first()
{
    return {true, 0};
}

TEST_F(MainWindowModesIpTest, FileKindsGoByTheExtensionInAnyCase)
{
    EXPECT_TRUE(MainWindowCore::isIpConfigurationFile("a/site.ip"));
    EXPECT_TRUE(MainWindowCore::isIpConfigurationFile("SITE.IP"));
    EXPECT_FALSE(MainWindowCore::isIpConfigurationFile("site.mot"));
    // An empty name has no extension, so it is not an IP file.
    EXPECT_FALSE(MainWindowCore::isIpConfigurationFile(""));
    EXPECT_TRUE(MainWindowCore::isSimulationFile("x.Msf"));
    EXPECT_TRUE(MainWindowCore::isMcfFile("x.mcf"));
    // Only the final extension counts, so ".mcf.bak" is not an mcf file.
    EXPECT_FALSE(MainWindowCore::isMcfFile("x.mcf.bak"));
}

// The Instation action's choice: the dialogs shown and the mode entered, by switch "E" and the
// kind of configuration.
TEST_F(MainWindowModesIpTest, InstationActionOffersTheLinksTheConfigurationAllows)
{
    struct Case {
        const char* name;
        const char* file;
        bool extended;
        std::vector<std::optional<DeviceChoice>> answers;
        std::vector<std::pair<int, bool>> requests;  // (setup, instation)
        OperatingMode mode;
    };
    // Each row lists the link answers queued and the (setup, instation) pair each dialog request
    // must carry. "IP LCC, E, TCP/IP" asks twice, with setup 0 and then 2, and ends in
    // InstationLccIp. Cancelling its second dialog ends in Off. Without E every IP file asks once
    // with setup 6, and serial files ask nothing.
    const Case cases[] = {
        {"serial, no E", "site.mot", false, {}, {}, OperatingMode::Off},
        {"IP, no E",
         "site.ip",
         false,
         {second(5)},
         {{6, false}},
         OperatingMode::InstationOutstation},
        {"IP, no E, Cancel", "site.ip", false, {std::nullopt}, {{6, false}}, OperatingMode::Off},
        // The serial Instation-LCC entry runs over the test adapter.
        {"serial, E", "site.mot", true, {}, {}, OperatingMode::InstationLcc},
        {"IP, E, outstations",
         "site.ip",
         true,
         {second(6)},
         {{1, true}},
         OperatingMode::InstationOutstation},
        {"IP, E, LAPB", "site.ip", true, {first()}, {{1, true}}, OperatingMode::InstationLcc},
        {"IP LCC, E, TCP/IP",
         "site.mcf",
         true,
         {first(), second(0)},
         {{0, true}, {2, true}},
         OperatingMode::InstationLccIp},
        {"IP LCC, E, Cancel second",
         "site.mcf",
         true,
         {first(), std::nullopt},
         {{0, true}, {2, true}},
         OperatingMode::Off},
        {"IP LCC, no E",
         "site.mcf",
         false,
         {second(5)},
         {{6, false}},
         OperatingMode::InstationOutstation},
    };
    // An adapter named lo with interface index 1, plus the interface answer 0, lets the gateway
    // path run. No to every yes/no question keeps NTP from starting.
    platform::ScopedFakeIpHelper helper;
    platform::AdapterRecord adapter;
    adapter.name = "lo";
    adapter.interfaceIndex = 1;
    helper.fake.setAdapters({adapter});
    tools.adapter = 0;
    dialogs.yesNoAnswer = false;
    for (const Case& c : cases) {
        auto core = start(site(c.file), c.extended);
        // Each row gets a new core, and its answers replace any left over by the previous row.
        dialogs.links.assign(c.answers.begin(), c.answers.end());
        dialogs.linkRequests.clear();
        core->actionModeIns();
        EXPECT_EQ(core->getMode(), c.mode) << c.name;
        ASSERT_EQ(dialogs.linkRequests.size(), c.requests.size()) << c.name;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            EXPECT_EQ(dialogs.linkRequests[i].setup, c.requests[i].first) << c.name;
            EXPECT_EQ(dialogs.linkRequests[i].instation, c.requests[i].second) << c.name;
            // The instation variants show no address list; mode 6's dialog loses its first link.
            EXPECT_EQ(dialogs.linkRequests[i].listEnabled, !c.requests[i].second) << c.name;
            EXPECT_EQ(dialogs.linkRequests[i].firstLinkOff, !c.requests[i].second) << c.name;
        }
        // A second use switches an instation mode off and offers nothing.
        if (c.mode != OperatingMode::Off) {
            dialogs.linkRequests.clear();
            core->actionModeIns();
            EXPECT_EQ(core->getMode(), OperatingMode::Off) << c.name;
            EXPECT_TRUE(dialogs.linkRequests.empty()) << c.name;
        }
    }
}

TEST_F(MainWindowModesIpTest, InstationOutstationEntryRunsItsStepsAndLeavesCleanly)
{
    auto core = start(site("site.ip"));
    const std::string traceBefore = core->services().trace.getFileName();
    dialogs.links.push_back(second(5));
    core->actionModeIns();

    ASSERT_EQ(core->getMode(), OperatingMode::InstationOutstation);
    EXPECT_TRUE(core->isIpLink());
    EXPECT_TRUE(core->router().isIpLink());
    EXPECT_EQ(core->router().getMode(), OperatingMode::InstationOutstation);
    EXPECT_EQ(core->router().getTransponderAddress(), 5);
    EXPECT_EQ(core->getSelectedTransponder(), 5);
    EXPECT_FALSE(core->isGatewayEmulation());  // an ".ip" configuration emulates no gateway
    // Instation-Outstation over IP calls none of the tools.
    EXPECT_TRUE(tools.calls.empty());
    EXPECT_EQ(info.calls,
              (std::vector<std::string>{"setOperatingMode 6", "showIpInstationTree 5 1"}));
    // Outstations 1 and 2 of transponder 5 fill both combos with their configured endpoints.
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(core->comboEndpoints(),
              (std::vector<std::string>{"127.0.0.11:4001", "127.0.0.12:4002"}));
    EXPECT_EQ(core->windowState().get("m_pComboBoxIpAddress").items, core->comboEndpoints());
    EXPECT_EQ(core->windowState().get("m_pComboBoxOSAddress_Ip").items.size(), 2u);
    // The mode opens its own log in place of the Off-mode log.
    EXPECT_EQ(core->eventLog().getFileName(), logName("INST_OS_M25_1240B"));
    EXPECT_EQ(core->services().trace.getFileName(), traceBefore);  // no HDLC trace opened
    EXPECT_TRUE(core->areActivityLedsArmed());
    EXPECT_TRUE(core->isStatTimerOn());
    EXPECT_TRUE(core->windowState().isChecked("m_pCheckBoxEnableInstOsTimeout"));

    // The mode record went to the Off-mode log, before the mode's own log was opened.
    const auto log = records(*core);
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log.back(), std::make_pair(std::string("INSTATION-OUTSTATION"),
                                         std::string("VESK in Instation-Outstation Mode")));

    // The same action again leaves the mode, clears the endpoints and returns to the Off log with
    // an IDLE record.
    core->actionModeIns();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_FALSE(core->isIpLink());
    EXPECT_TRUE(core->comboEndpoints().empty());
    EXPECT_EQ(core->eventLog().getFileName(), core->getOffModeLogFileName());
    EXPECT_EQ(records(*core).back().first, "IDLE");
}

// The IP application time-out is 3000 ms per configured outstation (3000 without
// any), mode 8's is 30000 ms; the up-downs show whole seconds.
TEST_F(MainWindowModesIpTest, ApplicationTimeoutsFollowTheOutstationCount)
{
    // A one-transponder file with transponder 7, written to the temporary folder.
    const std::string lone = folder.write(
        "lone.ip", "Issue 3\n001/2/000/000, M25/1234A\n1\n001/2/007/000, M25/1260A, 0\n");
    struct Case {
        std::string file;
        std::uint8_t transponder;
        std::int32_t ms;
    };
    // Transponder 5 has two outstations, so 2 × 3000 = 6000 ms. Transponder 6 and the lone file's
    // transponder 7 both give 3000.
    const Case cases[] = {{site("site.ip"), 5, 6000}, {site("site.ip"), 6, 3000}, {lone, 7, 3000}};
    for (const Case& c : cases) {
        auto core = start(c.file);
        dialogs.links.push_back(second(c.transponder));
        core->actionModeIns();
        ASSERT_EQ(core->getMode(), OperatingMode::InstationOutstation) << c.file;
        EXPECT_EQ(core->router().getMessageTimeout(), c.ms);
        // The up-down shows whole seconds: 6000 / 1000 = 6.
        EXPECT_EQ(core->windowState().get("m_pUpDownIpOSMessageTimeout").value, c.ms / 1000);
    }

    platform::ScopedFakeIpHelper helper;
    platform::AdapterRecord adapter;
    adapter.interfaceIndex = 1;
    helper.fake.setAdapters({adapter});
    tools.adapter = 0;
    dialogs.yesNoAnswer = false;
    auto core = start(site("site.mcf"), true);
    dialogs.links = {first(), second(0)};
    core->actionModeIns();
    ASSERT_EQ(core->getMode(), OperatingMode::InstationLccIp);
    // Mode 8 uses 30000 ms, shown as 30.
    EXPECT_EQ(core->router().getMessageTimeout(), 30000);
    EXPECT_EQ(core->windowState().get("m_pUpDownLccMessageTimeout").value, 30);
    EXPECT_TRUE(core->windowState().isChecked("m_pCheckBoxEnableInstLccTimeout"));
}

TEST_F(MainWindowModesIpTest, UnconfiguredTransponderEntersNothing)
{
    auto core = start(site("site.ip"));
    // Transponder 77 is not in site.ip, so both window and router stay in Off.
    dialogs.links.push_back(second(77));
    core->actionModeIns();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(core->router().getMode(), OperatingMode::Off);
}

// Installs a fake IP helper for the fixture's lifetime with one adapter, and answers the interface
// dialog with 0.
class GatewayEmulationTest : public MainWindowModesIpTest {
protected:
    void SetUp() override
    {
        platform::AdapterRecord adapter;
        adapter.name = "lo";
        adapter.interfaceIndex = 1;
        helper.fake.setAdapters({adapter});
        tools.adapter = 0;
    }

    // Loads site.mcf with switch E and answers first, then second(0), which the Instation table
    // shows leads to InstationLccIp. Callers check which mode was actually reached.
    std::unique_ptr<MainWindowCore> enterMode8()
    {
        auto core = start(site("site.mcf"), true);
        dialogs.links = {first(), second(0)};
        core->actionModeIns();
        return core;
    }

    // Every address the helper was asked to add, as dotted text in call order.
    std::vector<std::string> addedAddresses()
    {
        std::vector<std::string> texts;
        for (const auto& call : helper.fake.addCalls())
            texts.push_back(platform::ipv4Text(call.address));
        return texts;
    }

    platform::ScopedFakeIpHelper helper;
};

TEST_F(GatewayEmulationTest, NtpServerAndInstationAddressComeAndGoWithTheMode)
{
    auto core = enterMode8();
    ASSERT_EQ(core->getMode(), OperatingMode::InstationLccIp);
    EXPECT_TRUE(core->isGatewayEmulation());
    EXPECT_TRUE(core->isNtpStarted());
    ASSERT_FALSE(tools.calls.empty());
    EXPECT_EQ(tools.calls[0], "selectInterface IP Gateway Emulation Mode 10");
    EXPECT_TRUE(has(tools.calls, "configureNtpServer 5000"));
    // The NTP question is the only one asked.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0], "NTP Server|Start NTP Server?\n\nPlease ensure that the firewall "
                                "is disabled before clicking \"Yes\".\n");
    // The NTP address, then the instation's own address (mode 8), then the LCC gateway for the
    // station.
    const auto added = addedAddresses();
    ASSERT_GE(added.size(), 2u);
    EXPECT_EQ(added[0], "127.0.0.3");
    EXPECT_EQ(added[1], "127.0.0.1");
    const auto s = summaries(*core);
    EXPECT_TRUE(has(s, "Starting NTP Service..."));
    EXPECT_TRUE(has(s, "NTP Service is Started"));
    // A single endpoint, on port 5000.
    EXPECT_EQ(core->comboEndpoints(), (std::vector<std::string>{"127.0.0.2:5000"}));
    EXPECT_EQ(core->eventLog().getFileName(), logName("INST_LCC_IP_M25_1234A"));

    core->actionModeIns();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Leaving restores the NTP settings, stops the service and logs both steps.
    EXPECT_TRUE(has(tools.calls, "restoreNtpSettings 5000"));
    EXPECT_FALSE(core->isGatewayEmulation());
    EXPECT_FALSE(core->isNtpStarted());
    // Every address added on entry has been given back.
    EXPECT_EQ(helper.fake.heldCount(), 0u);
    const auto after = summaries(*core);
    EXPECT_TRUE(has(after, "Stopping NTP Service..."));
    EXPECT_TRUE(has(after, "NTP Service is Stopped"));
}

TEST_F(GatewayEmulationTest, FailuresEndTheEntryInOffAndGiveBackWhatWasTaken)
{
    {  // the interface dialog cancelled: nothing added, nothing asked
        // With no interface chosen, the entry stops before any address is added or any question
        // asked.
        tools.adapter.reset();
        auto core = enterMode8();
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        EXPECT_TRUE(helper.fake.addCalls().empty());
        EXPECT_TRUE(dialogs.asked.empty());
        tools.adapter = 0;
    }
    {  // the time service will not start
        // When NTP fails to start, an error box appears, the settings are restored and the held
        // addresses released.
        tools.ntpStarts = false;
        auto core = enterMode8();
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        EXPECT_EQ(dialogs.boxes.back(), "Error|NTP Service is Failed to Start.");
        EXPECT_TRUE(has(tools.calls, "restoreNtpSettings 5000"));
        EXPECT_EQ(helper.fake.heldCount(), 0u);
        EXPECT_FALSE(core->isNtpStarted());
        tools.ntpStarts = true;
    }
    {  // an address the adapter refuses
        // NotPermitted makes the additions fail. Only the start of the box text is checked: rfind
        // at 0 returning 0 is a prefix test.
        helper.fake.forceAddResult(platform::AddAddressResult::NotPermitted);
        auto core = enterMode8();
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().rfind(
                      "Initialisation Failed|ERROR --- Unable to add ip address to adaptor, ", 0),
                  0u);
        // nullopt returns the helper to normal additions.
        helper.fake.forceAddResult(std::nullopt);
    }
    {  // No to the NTP question: the instation address is added all the same
        dialogs.yesNoAnswer = false;
        tools.calls.clear();
        // Counted before entering, because the helper keeps the calls of the earlier blocks.
        const std::size_t before = addedAddresses().size();
        auto core = enterMode8();
        EXPECT_EQ(core->getMode(), OperatingMode::InstationLccIp);
        EXPECT_FALSE(core->isNtpStarted());
        EXPECT_FALSE(has(tools.calls, "configureNtpServer 5000"));
        const auto all = addedAddresses();
        // Slices off the earlier blocks' additions, leaving only this entry's.
        const std::vector<std::string> added(all.begin() + static_cast<long>(before), all.end());
        EXPECT_FALSE(has(added, "127.0.0.3"));
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added[0], "127.0.0.1");
    }
}

// A time service that will not stop is reported, and the mode is left all the same.
TEST_F(GatewayEmulationTest, FailedNtpStopStillLeavesTheMode)
{
    auto core = enterMode8();
    ASSERT_TRUE(core->isNtpStarted());
    // With ntpStops false, the stop fails. The error box appears, yet the window, router, held
    // addresses and log all return to Off.
    tools.ntpStops = false;
    core->actionModeOff();
    EXPECT_EQ(dialogs.boxes.back(), "Error|NTP Service is Failed to Stop.");
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    EXPECT_EQ(core->router().getMode(), OperatingMode::Off);
    EXPECT_EQ(helper.fake.heldCount(), 0u);
    EXPECT_EQ(core->eventLog().getFileName(), core->getOffModeLogFileName());
}

// The OAL port replaces what follows the first ":" (at most five characters).
TEST_F(MainWindowModesIpTest, IpOalEntryGivesEveryOutstationItsOalAddress)
{
    const std::string shortPort = folder.write(
        "short.ip", "Issue 3\n001/2/000/000, M25/1234A\n1\n001/2/005/000, M25/1240B, 1\n"
                    "001/2/005/001, M25/1241A, 127.1.2.3:80, 1\n"
                    "12, 20, 7, 60, 60, YES, 4, 4\n"
                    "Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                    "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n50, 100, 2\n127, 0, 0, 0\n"
                    "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n");
    struct Case {
        std::string file;
        std::vector<std::string> endpoints;
        std::int32_t timeout;
    };
    const Case cases[] = {
        {site("site.ip"), {"127.0.0.11:10011", "127.0.0.12:10011"}, 6000},
        {shortPort, {"127.1.2.3:10011"}, 3000},
    };
    tools.port = "10011";
    for (const Case& c : cases) {
        auto core = start(c.file);
        ASSERT_TRUE(core->isIpConfiguration()) << c.file;
        dialogs.links.push_back(second(5));
        core->actionModeOal();
        ASSERT_EQ(core->getMode(), OperatingMode::IpOal) << c.file;
        EXPECT_TRUE(core->isOalActive());
        EXPECT_EQ(core->router().getMode(), OperatingMode::IpOal);
        EXPECT_EQ(core->comboEndpoints(), c.endpoints);
        EXPECT_EQ(core->router().getMessageTimeout(), c.timeout);
        EXPECT_EQ(core->eventLog().getFileName(), logName("IP_OAL_M25_1240B"));
        // The OAL link dialog is asked with setup 11.
        EXPECT_EQ(dialogs.linkRequests.back().setup, 11);
        // The outstation is found under its OAL address and still under its configured one.
        const Transponder* transponder = core->configuration().getTransponder(5);
        ASSERT_NE(transponder, nullptr);
        EXPECT_NE(transponder->getStaticOutstationByIpAddress(c.endpoints[0]), nullptr);
        core->actionModeOal();  // the same action leaves it
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        EXPECT_FALSE(core->isOalActive());
    }
}

TEST_F(MainWindowModesIpTest, IpOalEndsOnCancelOrTakesTheSerialRoad)
{
    auto core = start(site("site.ip"));
    // Cancelling the link dialog leaves Off at once.
    dialogs.links.push_back(std::nullopt);
    core->actionModeOal();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);

    dialogs.links.push_back(second(5));  // the port dialog's stand-in answers Cancel
    core->actionModeOal();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // The last tool call shows the port selection was reached.
    EXPECT_EQ(tools.calls.back(), "selectOalPort");

    dialogs.links.push_back(first());  // "OAL Link (HDLC)": the serial entry with its dialog
    dialogs.transponders.push_back(5);
    core->actionModeOal();
    EXPECT_EQ(core->getMode(), OperatingMode::Oal);
    // The serial entry used up the queued transponder answer.
    EXPECT_TRUE(dialogs.transponders.empty());
}

TEST_F(MainWindowModesIpTest, IpMonitorRunsTheCaptureOnTheTransponderOrWithoutConfiguration)
{
    {
        auto core = start("");
        EXPECT_FALSE(core->enterIpMonitorMode(0));  // the interface dialog's stand-in: Cancel
        EXPECT_EQ(core->getMode(), OperatingMode::Off);
        tools.adapter = 0;
        ASSERT_TRUE(core->enterIpMonitorMode(0));
        EXPECT_EQ(core->getMode(), OperatingMode::IpMonitor);
        EXPECT_EQ(core->router().getMode(), OperatingMode::Off);  // no configuration
        // Without a configuration the filter is "none 0". With transponder 5 of site.ip it becomes
        // "5 1".
        EXPECT_TRUE(has(tools.calls, "setMonitorFilter none 0"));
        EXPECT_EQ(tools.calls.back(), "startMonitor");
        EXPECT_EQ(core->eventLog().getFileName(), logName("IP_MON"));
        tools.adapter.reset();
    }
    tools.calls.clear();
    tools.adapter = 0;
    auto core = start(site("site.ip"));
    ASSERT_TRUE(core->enterIpMonitorMode(5));
    EXPECT_EQ(tools.calls[0], "selectInterface IP Snoop 00");
    EXPECT_TRUE(has(tools.calls, "setMonitorFilter 5 1"));
    // Monitoring transponder 5 sets the router to Instation-Outstation and lists its outstations 1
    // and 2.
    EXPECT_EQ(core->router().getMode(), OperatingMode::InstationOutstation);
    EXPECT_EQ(core->comboAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(info.calls.front(), "setOperatingMode 15");
    EXPECT_EQ(records(*core).back().first, "IP MONITOR");

    core->actionModeOff();
    EXPECT_EQ(core->getMode(), OperatingMode::Off);
    // Leaving the monitor stops the capture.
    EXPECT_TRUE(has(tools.calls, "stopMonitor"));
}

// The IP modes cannot be resumed, so a link-rate change only sets the rate and the mode runs on.
TEST_F(MainWindowModesIpTest, LinkRateChangeInAnIpModeOnlySetsTheRate)
{
    auto core = start(site("site.ip"));
    dialogs.links.push_back(second(5));
    core->actionModeIns();
    ASSERT_EQ(core->getMode(), OperatingMode::InstationOutstation);
    core->changeLinkRate(9600);
    EXPECT_EQ(core->getLinkRate(), 9600);
    EXPECT_EQ(core->getMode(), OperatingMode::InstationOutstation);
    EXPECT_EQ(core->router().getMode(), OperatingMode::InstationOutstation);
    EXPECT_EQ(core->comboEndpoints().size(), 2u);
    EXPECT_TRUE(core->areActivityLedsArmed());

    // The monitor keeps running too, because the change does not stop the capture.
    tools.adapter = 0;
    core->actionModeOff();
    ASSERT_TRUE(core->enterIpMonitorMode(5));
    tools.calls.clear();
    core->changeLinkRate(2400);
    EXPECT_EQ(core->getMode(), OperatingMode::IpMonitor);
    EXPECT_FALSE(has(tools.calls, "stopMonitor"));
}

// A station whose gateway the adapter refuses is reported and the mode runs on (the sample
// site's LCC address left out, so that the gateway step itself adds nothing).
TEST_F(GatewayEmulationTest, StationThatCannotBeSetUpIsRecordedAndTheEntryGoesOn)
{
    // Reads site.mcf whole, in binary, so line ends stay as stored.
    std::ifstream in(site("site.mcf"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("127.0.0.2\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "0.0.0.0");
    const std::string noLccAddress = folder.write("nolcc.mcf", text);
    dialogs.yesNoAnswer = false;
    // Each address addition is refused from here on.
    helper.fake.forceAddResult(platform::AddAddressResult::NotPermitted);
    auto core = start(noLccAddress);
    dialogs.links.push_back(second(5));
    // second(5) without E gives Instation-Outstation, as in the "IP LCC, no E" row.
    core->actionModeIns();
    ASSERT_EQ(core->getMode(), OperatingMode::InstationOutstation);
    // No box is shown, because a refused station is only recorded.
    EXPECT_TRUE(dialogs.boxes.empty());
    std::vector<std::string> problems;
    for (const auto& [summary, detail] : records(*core))
        if (summary == "IP STATION NOT CREATED")
            problems.push_back(detail);
    EXPECT_EQ(problems.size(), 2u);  // one per outstation
    // Both endpoints still reach the combo even though their setup failed.
    EXPECT_EQ(core->comboEndpoints().size(), 2u);
}

}  // namespace
