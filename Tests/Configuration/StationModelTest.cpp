/*
 * Tests the station model, an LCC with its Transponder, StaticOutstation and DynamicOutstation
 * objects, against configurations built by siteText. A RecordingQueue stands in for the window
 * that takes notifications. The fixture's load reads the text through readConfiguration and drains
 * the queue, so each take returns only what the step under test posted or sent. The cases cover
 * address look-ups, the outstation cycles, connection flags and their notifications, simulation
 * preparation with and without the auto-simulate switch, and options handed to outstations. They
 * also cover LCC and NTP addresses added to and removed from a faked host adapter, including
 * removal from two threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/LCC.h"
#include "Configuration/LoadingProgress.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Platform/IpHelper.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::posted;
using configuration_test::RecordingQueue;
using configuration_test::ScratchFolder;
using configuration_test::sent;
using Entry = RecordingQueue::Entry;

namespace {

// One outstation entry of a configuration file with the given address text and algorithm
// parameter line.
std::string outstationText(const std::string& address, const std::string& algorithms)
{
    // The entry is an address line with one site, a line of eight settings, Loops with its values,
    // one site of two lanes, and then the algorithm parameter line.
    std::string text = address + ", M25/1241A, 1\n12, 20, 7, 60, 60, YES, 4, 4\nLoops";
    // 32 loop values, the size of the loop configuration a StaticOutstation starts with.
    for (int loop = 0; loop < 32; ++loop) {
        text += ", 0";
    }
    return text + "\n50, 100, 2\n127, 0, 0, 0\n" + algorithms + "\n";
}

// The default algorithm line, eight zero fields; with it an outstation has one entry per group.
const char* const kNoAlgorithms = "0, 0, 0, 0, 0, 0, 0, 0";

// transponders: the outstation bytes of each transponder 005, 006, ...
std::string siteText(const std::vector<std::vector<int>>& transponders,
                     const std::string& algorithms = kNoAlgorithms)
{
    // siteText({{1, 2}, {3}}) makes transponder 005 with outstations 001 and 002, and transponder
    // 006 with outstation 003, under LCC address 001/2/000/000.
    std::string text =
        "Issue 1\n001/2/000/000, M25/1234A\n" + std::to_string(transponders.size()) + "\n";
    for (std::size_t index = 0; index < transponders.size(); ++index) {
        // The 00 prefix gives three digits only for 005 to 009, so at most five transponders, and
        // outstation numbers 1 to 9, keep that form.
        const std::string transponder = "00" + std::to_string(5 + index);
        text += "001/2/" + transponder + "/000, M25/1240B, " +
                std::to_string(transponders[index].size()) + "\n";
        for (int outstation : transponders[index]) {
            text += outstationText("001/2/" + transponder + "/00" + std::to_string(outstation),
                                   algorithms);
        }
    }
    return text;
}

class StationModelTest : public ::testing::Test {
protected:
    void load(const std::string& text)
    {
        const std::string path = m_folder.write("site.mot", text);
        FileTokenizer tokenizer(path, ',', '!');
        std::string error;
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
        // Drains the notifications of loading, so a test's take sees only what the test itself
        // caused.
        m_window.take();
    }

    ScratchFolder m_folder;
    RecordingQueue m_window;
    // Declared after m_window, which is therefore built first, so the queue exists when the LCC is
    // constructed with it.
    LCC m_lcc{m_window.queue()};
};

// Records every position the LCC reports while preparing a simulation.
class RecordingProgress : public LoadingProgress {
public:
    void showLoadingConfiguration(std::int32_t position) override { positions.push_back(position); }
    std::vector<std::int32_t> positions;
};

}  // namespace

TEST_F(StationModelTest, LookupsOfConfiguredAndSimulatedTransponders)
{
    // Before any load there are no transponders, so even address 0 finds none.
    EXPECT_EQ(m_lcc.getTransponder(0), nullptr);
    load(siteText({{1, 2}, {3}}));
    ASSERT_NE(m_lcc.getTransponder(5), nullptr);
    ASSERT_NE(m_lcc.getTransponder(6), nullptr);
    // Configured transponders are not in the simulated set.
    EXPECT_EQ(m_lcc.getSimTransponder(5), nullptr);
    EXPECT_EQ(m_lcc.getNumberOfTransponders(), 2);

    // The decoder's look-ups reach the same objects.
    const LccLookup& lookup = m_lcc;
    // 2 is the second byte of the LCC address 001/2/000/000.
    EXPECT_EQ(lookup.getLccAddress(), 2);
    ASSERT_EQ(lookup.findTransponder(5), m_lcc.getTransponder(5));
    EXPECT_EQ(lookup.findTransponder(5)->findStaticOutstation(2),
              m_lcc.getTransponder(5)->getStaticOutstation(2));
    EXPECT_EQ(lookup.findSimTransponder(5), nullptr);

    // A simulated transponder of the simulated LCC takes the LCC's first two address bytes.
    auto simulated = std::make_shared<Transponder>(&m_lcc, m_window.queue(), 5, "M1/0001A");
    EXPECT_EQ(simulated->getElectronicAddress().toString(), "001/2/005/000");
    m_lcc.addSimTransponder(simulated);
    EXPECT_EQ(m_lcc.getSimTransponder(5), simulated);
    EXPECT_EQ(lookup.findSimTransponder(5), simulated.get());
    // A transponder a look-up returned outlives its removal.
    const LCC::TransponderPointer held = m_lcc.getSimTransponder(5);
    m_lcc.removeSimTransponder(5);
    simulated.reset();
    EXPECT_EQ(m_lcc.getSimTransponder(5), nullptr);
    EXPECT_EQ(held->getAddress(), 5);
}

TEST_F(StationModelTest, CyclesGoRoundTheOutstations)
{
    load(siteText({{1, 2, 4}}));
    Transponder& transponder = *m_lcc.getTransponder(5);
    std::vector<int> seen;
    for (int call = 0; call < 5; ++call) {
        const DynamicOutstation* outstation = transponder.getNextOutstation();
        seen.push_back(outstation ? outstation->getAddress() : 0);
    }
    // Three outstations take five calls: each pass ends with one null, and then the cycle starts
    // again at the first address.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 0, 1}));

    // Simulated outstations cycle only once site data was received.
    transponder.addSimOutstation(std::make_shared<DynamicOutstation>(
        &transponder, 7, m_window.queue(), 60, 0, 30, 30, &m_lcc));
    EXPECT_EQ(transponder.getNextSimOutstation(), nullptr);
    transponder.setSiteDataReceived(true);
    ASSERT_NE(transponder.getNextSimOutstation(), nullptr);
    // With one simulated outstation the cycle alternates: a pass returns it, then null marks the
    // end of the pass.
    EXPECT_EQ(transponder.getNextSimOutstation(), nullptr);
    EXPECT_NE(transponder.getNextSimOutstation(), nullptr);
}

TEST_F(StationModelTest, IpAddressLookups)
{
    Transponder transponder(&m_lcc, m_window.queue());
    auto outstation = std::make_unique<StaticOutstation>(&transponder);
    outstation->setElectronicAddress(ElectronicAddress(1, 2, 0, 9));
    outstation->setIpAddress("10.0.0.5:4000");
    StaticOutstation* added = outstation.get();
    transponder.addOutstation(std::move(outstation));
    transponder.addIpAddress(added);
    // A null entry is accepted; the look-ups below still find only the outstation that was added.
    transponder.addIpAddress(nullptr);

    EXPECT_EQ(transponder.getStaticOutstationByIpAddress("10.0.0.5:4000"), added);
    // Addresses are matched as text, so an equal address written differently finds nothing.
    EXPECT_EQ(transponder.getStaticOutstationByIpAddress("10.0.0.05:4000"), nullptr);
    // The same text also reaches the dynamic outstation of the matching address, 9.
    EXPECT_EQ(transponder.getOutstationByIpAddress("10.0.0.5:4000"), transponder.getOutstation(9));

    added->setOalAddress("127.0.0.9:4100");
    // replaceIpAddress drops the entry under the old text and files the outstation under its OAL
    // address.
    transponder.replaceIpAddress(added, "10.0.0.5:4000");
    EXPECT_EQ(transponder.getStaticOutstationByIpAddress("10.0.0.5:4000"), nullptr);
    EXPECT_EQ(transponder.getStaticOutstationByIpAddress("127.0.0.9:4100"), added);
}

TEST_F(StationModelTest, ConnectionFlagsAndTheirNotifications)
{
    load(siteText({{1, 2}}));
    Transponder& transponder = *m_lcc.getTransponder(5);
    auto simulated = std::make_shared<DynamicOutstation>(&transponder, 7, m_window.queue(), 60, 0,
                                                         30, 30, &m_lcc);
    transponder.addSimOutstation(simulated);
    m_window.take();

    m_lcc.setResponding(true);
    m_lcc.setResponding(true);
    m_lcc.setConnected(true);
    m_lcc.setConnected(true);
    // Four calls give three posts, so one repeated value posts nothing; each LCC entry carries 0
    // and the LCC address 2.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 0, 2),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 0, 2),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 0, 2),
                               }));

    transponder.setResponding(false);
    // The transponder starts not responding, so clearing the flag posts nothing.
    EXPECT_TRUE(m_window.take().empty());
    transponder.setConnected(true);
    transponder.setResponding(true);
    transponder.getOutstation(1)->setConnected(true);
    transponder.getOutstation(1)->setResponding(true);
    simulated->setConnected(true);
    simulated->setResponding(true);
    m_window.take();

    // Disconnecting the LCC disconnects every transponder and outstation below it.
    m_lcc.setConnected(false);
    // Children come before parents: configured outstations 1 and 2, then the simulated 7, then
    // transponder 5 as (5, 0), then the LCC as (0, 2).
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 1, 5),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 2, 5),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 7, 5),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 5, 0),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 0, 2),
                               }));
    bool connected = true;
    bool responding = true;
    // Both of the LCC's own flags are cleared, not only connected.
    m_lcc.getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(responding);
    transponder.getConnectionState(connected, responding);
    EXPECT_FALSE(responding);
    simulated->getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(responding);

    // Recording a frame stores its time, shown to hundredths (130 ms appears as .13), and posts
    // one transponder status change.
    transponder.noteFrameReceived(nullptr, PrecisionTimestamp(10, 11, 12, 130));
    EXPECT_EQ(transponder.getLastReceived().toString(), "10:11:12.13");
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{posted(WM_VESK_COMMS_STATUS_CHANGED, 5, 0)}));
}

TEST_F(StationModelTest, ResetConnectionStateSendsWithoutTheSwitch)
{
    load(siteText({{1, 2}}));
    Transponder& transponder = *m_lcc.getTransponder(5);
    transponder.addSimOutstation(std::make_shared<DynamicOutstation>(
        &transponder, 7, m_window.queue(), 60, 0, 30, 30, &m_lcc));
    m_lcc.setConnected(true);
    m_window.take();

    m_lcc.resetConnectionState();
    // These are sent, not posted, in the same child-first order; the LCC's entry here is (2, 0)
    // rather than the (0, 2) of its posts.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   sent(WM_VESK_COMMS_STATUS_CHANGED, 1, 5),
                                   sent(WM_VESK_COMMS_STATUS_CHANGED, 2, 5),
                                   sent(WM_VESK_COMMS_STATUS_CHANGED, 7, 5),
                                   sent(WM_VESK_COMMS_STATUS_CHANGED, 5, 0),
                                   sent(WM_VESK_COMMS_STATUS_CHANGED, 2, 0),
                               }));
    // Without the switch "S" the simulated outstations stay.
    EXPECT_EQ(transponder.getNumberOfSimOutstations(), 1);
}

TEST_F(StationModelTest, PrepareSimulationShowsProgressWithTheSwitch)
{
    RecordingProgress progress;
    m_lcc.setAutoSimulateOutstations(true);
    m_lcc.setImportForm(&progress);
    load(siteText({{1}, {1, 2}, {3}}));
    m_lcc.prepareSimulation();
    // One position per transponder, stepping by 10 from 0, for the three transponders.
    EXPECT_EQ(progress.positions, (std::vector<std::int32_t>{0, 10, 20}));
    // Transponder 006 has outstations 001 and 002, so two are prepared.
    EXPECT_EQ(m_lcc.getTransponder(6)->getNumberOfPreparedOutstations(), 2);
    const auto prepared = m_lcc.getTransponder(6)->getPreparedOutstation(2);
    ASSERT_NE(prepared, nullptr);
    // Prepared outstations start as a freshly started outstation of the configuration.
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    prepared->getDeviceModification(modification, storesType);
    EXPECT_EQ(modification, 1);
    EXPECT_EQ(storesType, 206);
    // Prepared outstations repeat alerts every 6000 ms, where an unconfigured DynamicOutstation
    // uses 30000.
    EXPECT_EQ(prepared->getAlertRepeatMs(), 6000u);

    const auto notifications = m_window.take();
    // Assumes at least three notifications; the last three are the LCC's, and the first two belong
    // to transponder 5.
    const std::vector<Entry> tail(notifications.end() - 3, notifications.end());
    EXPECT_EQ(tail, (std::vector<Entry>{
                        posted(WM_VESK_STATION_STATUS_CHANGED, 0, 2),
                        posted(WM_VESK_LCC_MODE_CHANGED, 0, 2),
                        posted(WM_VESK_DEVICE_TREE_RESET, 0, 2),
                    }));
    EXPECT_EQ(notifications.front(), posted(WM_VESK_STATION_STATUS_CHANGED, 0, 5));
    EXPECT_EQ(notifications[1], posted(WM_VESK_DEVICE_TREE_RESET, 0, 5));

    // With the switch the end of the mode removes them.
    m_lcc.getTransponder(6)->addSimOutstation(prepared);
    m_lcc.resetConnectionState();
    EXPECT_EQ(m_lcc.getTransponder(6)->getNumberOfPreparedOutstations(), 0);
    EXPECT_EQ(m_lcc.getTransponder(6)->getNumberOfSimOutstations(), 0);
    EXPECT_EQ(m_lcc.getTransponder(6)->getPreparedOutstation(2), nullptr);
    // The holder of the pointer still has its object.
    EXPECT_EQ(prepared->getAddress(), 2);
}

TEST_F(StationModelTest, PrepareSimulationWithoutTheSwitchOrDisplay)
{
    RecordingProgress progress;
    m_lcc.setImportForm(&progress);
    load(siteText({{1}, {1, 2}}));
    m_lcc.prepareSimulation();
    // Without the switch nothing is prepared, and the progress form is never called.
    EXPECT_TRUE(progress.positions.empty());
    EXPECT_EQ(m_lcc.getTransponder(5)->getNumberOfPreparedOutstations(), 0);

    m_lcc.setImportForm(nullptr);
    m_lcc.setAutoSimulateOutstations(true);
    // A second load replaces the configuration; with the switch set and no form, preparation still
    // runs.
    load(siteText({{1}, {1, 2}}));
    m_lcc.prepareSimulation();
    EXPECT_EQ(m_lcc.getTransponder(6)->getNumberOfPreparedOutstations(), 2);
}

TEST_F(StationModelTest, OptionsReachConfiguredOutstationsOnly)
{
    m_lcc.setContinuousAlertInterval(12);
    load(siteText({{1, 2}, {3}}));
    // Read after the option was set: the reader hands it on.
    EXPECT_EQ(m_lcc.getTransponder(6)->getOutstation(3)->getContinuousAlertInterval(), 12);

    // A simulated transponder and a simulated outstation are added so the setters below can be
    // seen to pass them by.
    auto simulatedTransponder =
        std::make_shared<Transponder>(&m_lcc, m_window.queue(), 9, "M1/0001A");
    m_lcc.addSimTransponder(simulatedTransponder);
    Transponder& transponder = *m_lcc.getTransponder(5);
    auto simulated = std::make_shared<DynamicOutstation>(&transponder, 7, m_window.queue(), 60, 0,
                                                         30, 30, &m_lcc);
    transponder.addSimOutstation(simulated);

    m_lcc.setContinuousAlertInterval(45);
    m_lcc.setTrafficDataInterval(90);
    m_lcc.setNormalMessageQueueSize(11);
    m_lcc.setPriorityMessageQueueSize(12);
    for (std::uint8_t transponderAddress : {5, 6}) {
        Transponder& configured = *m_lcc.getTransponder(transponderAddress);
        for (std::uint8_t address : configured.getOutstationAddresses()) {
            const DynamicOutstation& outstation = *configured.getOutstation(address);
            EXPECT_EQ(outstation.getContinuousAlertInterval(), 45);
            EXPECT_EQ(outstation.getTrafficDataInterval(), 90);
            EXPECT_EQ(outstation.getNormalMessageQueueSize(), 11);
            EXPECT_EQ(outstation.getPriorityMessageQueueSize(), 12);
        }
    }
    // The simulated outstation keeps the 0 it was constructed with, while the LCC keeps the new
    // value for outstations made later.
    EXPECT_EQ(simulated->getContinuousAlertInterval(), 0);
    EXPECT_EQ(m_lcc.getContinuousAlertInterval(), 45);

    // A simulated outstation takes the LCC's options when it is made.
    m_lcc.setAutoSimulateOutstations(false);
    // The switch is off, yet createOutstationsFromConfiguration still prepares outstation 1 with
    // the current options.
    transponder.createOutstationsFromConfiguration();
    EXPECT_EQ(transponder.getPreparedOutstation(1)->getContinuousAlertInterval(), 45);
    EXPECT_EQ(transponder.getPreparedOutstation(1)->getNormalMessageQueueSize(), 11);
}

TEST_F(StationModelTest, ResetDynamicDataRefreshesEveryOutstation)
{
    load(siteText({{1}}));
    m_lcc.resetDynamicData();
    // Nine notifications, each for outstation 1 of transponder 5, in this order.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_TRAFFIC_DATA_CHANGED, 1, 5),
                                   posted(WM_VESK_VEHICLE_DATA_CHANGED, 1, 5),
                                   posted(WM_VESK_ALERT_DATA_CHANGED, 1, 5),
                                   posted(WM_VESK_EXTENDED_STATUS_CHANGED, 1, 5),
                                   posted(WM_VESK_DEVICE_MODIFICATION_CHANGED, 1, 5),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 1, 5),
                                   posted(WM_VESK_DEVICE_DATA_CHANGED, 1, 5),
                                   posted(WM_VESK_OUTSTATION_CONTROL_CHANGED, 1, 5),
                                   posted(WM_VESK_OUTSTATION_TIME_CHANGED, 1, 5),
                               }));
}

TEST_F(StationModelTest, ResetOutstationsStartsThemAfresh)
{
    load(siteText({{1, 2}}));
    Transponder& transponder = *m_lcc.getTransponder(5);
    transponder.getNextOutstation();
    // After one step of the cycle, the reset puts it back at the first outstation and gives each
    // outstation a known extended status.
    transponder.resetOutstations();
    EXPECT_EQ(transponder.getNextOutstation()->getAddress(), 1);
    EXPECT_TRUE(transponder.getOutstation(2)->isExtendedStatusKnown());
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    // Outstation 2 reports status bytes 0x22 and 0x01 after the reset.
    transponder.getOutstation(2)->getExtendedStatus().getStatusBytes(flags, mode);
    EXPECT_EQ(flags, 0x22);
    EXPECT_EQ(mode, 0x01);
}

TEST_F(StationModelTest, LccEndpointAndClearKeepsIpSettings)
{
    // An IP configuration text; after the LCC line come the LCC's address, mask, gateway and port,
    // which getLccEndpointText joins as address:port.
    const std::string text = "1.1.2\n001/0/000/000\nSite\nIssue 1\n10.0.0.1\n255.0.0.0\n1\n"
                             "001/2/000/000, M25/1234A\n192.168.0.2\n255.255.255.0\n0.0.0.0\n"
                             "30000\n10.0.0.3\n0\n";
    const std::string path = m_folder.write("a.mcf", text);
    FileTokenizer tokenizer(path, ',', '!');
    std::string error;
    ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
    EXPECT_EQ(m_lcc.getLccEndpointText(), "192.168.0.2:30000");
    // clear drops the configuration and the IP flag and sets the version to 0, but the LCC
    // endpoint stays.
    m_lcc.clear();
    EXPECT_FALSE(m_lcc.isLoaded());
    EXPECT_FALSE(m_lcc.isIpConfiguration());
    EXPECT_EQ(m_lcc.getLccEndpointText(), "192.168.0.2:30000");
    EXPECT_EQ(m_lcc.getMcfVersion(), 0);
}

TEST_F(StationModelTest, ConfiguredIpSettingsReadThroughTheIpDeviceInterfaces)
{
    const std::string text = "1.1.2\n001/0/000/000\nSite\nIssue 1\n10.0.0.1\n255.0.0.0\n1\n"
                             "001/2/000/000, M25/1234A\n192.168.0.2\n255.255.255.0\n0.0.0.0\n"
                             "30000\n10.0.0.3\n0\n";
    const std::string path = m_folder.write("a.mcf", text);
    FileTokenizer tokenizer(path, ',', '!');
    std::string error;
    ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
    // The same settings, read through the LccIpSettings interface that the LCC implements.
    const LccIpSettings& settings = m_lcc;
    EXPECT_EQ(settings.getAddress(), 2);
    EXPECT_EQ(settings.getLccEndpointText(), "192.168.0.2:30000");
    EXPECT_EQ(settings.getLccGateway(), "0.0.0.0");
    EXPECT_EQ(settings.getLccSubnetMask(), "255.255.255.0");

    Transponder transponder(&m_lcc, m_window.queue());
    auto outstation = std::make_unique<StaticOutstation>(&transponder);
    outstation->setElectronicAddress(ElectronicAddress(1, 2, 0, 9));
    outstation->setIpAddress("10.0.0.5:4000");
    StaticOutstation* added = outstation.get();
    transponder.addOutstation(std::move(outstation));
    transponder.addIpAddress(added);
    const ConfiguredOutstations& outstations = transponder;
    EXPECT_EQ(outstations.getStaticOutstation(9), added);
    EXPECT_EQ(outstations.getStaticOutstation(10), nullptr);
    EXPECT_EQ(outstations.getStaticOutstationByIpAddress("10.0.0.5:4000"), added);
    // Without its port the text matches no entry.
    EXPECT_EQ(outstations.getStaticOutstationByIpAddress("10.0.0.5"), nullptr);
}

namespace {

// Error text that begins each refused add; the host's reason follows it.
const std::string kAddErrorPrefix = "ERROR --- Unable to add ip address to adaptor, ";

// A host with a loopback and one network adapter in place of the system's.
class LccIpAddressTest : public StationModelTest {
protected:
    // Adapter 0 is the loopback and adapter 1 the LAN, with interface index 2 and one address of
    // its own.
    LccIpAddressTest()
    {
        platform::AdapterRecord loopback;
        loopback.name = "lo";
        loopback.interfaceIndex = 1;
        loopback.type = platform::kAdapterLoopback;
        platform::AdapterRecord lan;
        lan.name = "eth0";
        lan.interfaceIndex = 2;
        lan.addresses = {{"192.168.0.10", "255.255.255.0"}};
        m_host.fake.setAdapters({loopback, lan});
    }

    // Addresses on the LAN adapter, read from position 1 of the fake's list as the constructor set
    // it.
    std::vector<std::string> lanAddresses() const
    {
        std::vector<std::string> texts;
        const auto adapters = m_host.fake.adapters();
        for (const auto& address : adapters[1].addresses) {
            texts.push_back(address.address);
        }
        return texts;
    }

    platform::ScopedFakeIpHelper m_host;
};

}  // namespace

TEST_F(LccIpAddressTest, LccAndNtpAddressesComeAndGoOnTheChosenAdapter)
{
    std::string error = "left over";
    ASSERT_TRUE(m_lcc.addLccIpAddress(1, "192.168.0.2", "255.255.255.0", error));
    EXPECT_EQ(error, "");
    // The NTP address is given with a port, :123, and is added without it.
    ASSERT_TRUE(m_lcc.addNtpIpAddress(1, "192.168.0.3:123", "255.255.255.0", error));
    EXPECT_EQ(lanAddresses(),
              (std::vector<std::string>{"192.168.0.10", "192.168.0.2", "192.168.0.3"}));
    ASSERT_EQ(m_host.fake.addCalls().size(), 2u);
    EXPECT_EQ(m_host.fake.addCalls()[0].interfaceIndex, 2u);
    EXPECT_EQ(m_host.fake.addCalls()[0].mask, 0xFFFFFF00u);

    EXPECT_TRUE(m_lcc.removeLccIpAddress());
    EXPECT_FALSE(m_lcc.removeLccIpAddress());  // the second removal removes nothing
    EXPECT_EQ(lanAddresses(), (std::vector<std::string>{"192.168.0.10", "192.168.0.3"}));
    EXPECT_TRUE(m_lcc.removeNtpIpAddress());
    EXPECT_FALSE(m_lcc.removeNtpIpAddress());
    EXPECT_EQ(lanAddresses(), (std::vector<std::string>{"192.168.0.10"}));
    // Two removals make one delete call each; the repeated removals make none.
    EXPECT_EQ(m_host.fake.deleteCalls().size(), 2u);
}

TEST_F(LccIpAddressTest, NothingToRemoveAfterAFailedAddOrOneTheHostHadAlready)
{
    std::string error;
    // Before any add there is nothing to remove.
    EXPECT_FALSE(m_lcc.removeLccIpAddress());
    EXPECT_FALSE(m_lcc.removeNtpIpAddress());

    m_host.fake.forceAddResult(platform::AddAddressResult::NotPermitted);
    EXPECT_FALSE(m_lcc.addLccIpAddress(1, "192.168.0.2", "255.255.255.0", error));
    EXPECT_EQ(error, kAddErrorPrefix +
                         "The user attempting to make the function call is not an administrator");
    EXPECT_FALSE(m_lcc.removeLccIpAddress());
    // Adapter 5 is beyond the two adapters the fake host has.
    EXPECT_FALSE(m_lcc.addNtpIpAddress(5, "192.168.0.3", "255.255.255.0", error));
    EXPECT_EQ(error, kAddErrorPrefix + "The adapter does not exist");
    EXPECT_FALSE(m_lcc.removeNtpIpAddress());

    // The host's own address stays when the mode ends.
    m_host.fake.forceAddResult(std::nullopt);
    EXPECT_TRUE(m_lcc.addLccIpAddress(1, "192.168.0.10", "255.255.255.0", error));
    EXPECT_FALSE(m_lcc.removeLccIpAddress());
    EXPECT_EQ(lanAddresses(), (std::vector<std::string>{"192.168.0.10"}));
    // Adding an address the adapter already has succeeds, but it leaves nothing to remove and
    // causes no delete call.
    EXPECT_TRUE(m_host.fake.deleteCalls().empty());
}

TEST_F(LccIpAddressTest, AnotherAddRemovesTheAddressStillHeld)
{
    std::string error;
    ASSERT_TRUE(m_lcc.addLccIpAddress(1, "192.168.0.2", "255.255.255.0", error));
    // The second add takes away the first address, so only one is held at a time.
    ASSERT_TRUE(m_lcc.addLccIpAddress(1, "192.168.0.4", "255.255.255.0", error));
    EXPECT_EQ(lanAddresses(), (std::vector<std::string>{"192.168.0.10", "192.168.0.4"}));
    EXPECT_EQ(m_host.fake.heldCount(), 1u);
    EXPECT_TRUE(m_lcc.removeLccIpAddress());
    EXPECT_EQ(m_host.fake.heldCount(), 0u);
}

TEST_F(LccIpAddressTest, RemovalsFromTwoThreadsRemoveOnce)
{
    std::string error;
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(m_lcc.addLccIpAddress(1, "192.168.0.2", "255.255.255.0", error));
        bool first = false;
        bool second = false;
        // Two removals race for one held address; exactly one of them reports the removal.
        std::thread script([&] { first = m_lcc.removeLccIpAddress(); });
        second = m_lcc.removeLccIpAddress();
        // Joined before first is read, since the thread writes it through the reference capture.
        script.join();
        EXPECT_NE(first, second);
    }
    // One delete per round: no round removes the address twice or leaves it in place.
    EXPECT_EQ(m_host.fake.deleteCalls().size(), 50u);
    EXPECT_EQ(lanAddresses(), (std::vector<std::string>{"192.168.0.10"}));
}

// ---- The outstation's own state.

TEST_F(StationModelTest, EntriesPerGroupComeFromTheConfiguredTrafficAlgorithm)
{
    struct Case {
        const char* algorithms;
        std::int32_t entries;
    };
    // Algorithm lines: only the first, with 3 in the third field and 4 in the fifth, gives four
    // entries. With 2 in the third field, or 0 in the fifth, the result is one entry.
    const Case cases[] = {
        {"0, 0, 3, 0FH, 4, 0, 0, 0, 0, 0, 0", 4},
        {"0, 0, 2, 0FH, 4, 0, 0, 0, 0, 0", 1},
        {"0, 0, 3, 0FH, 0, 0, 0, 0, 0, 0, 0", 1},
        {kNoAlgorithms, 1},
    };
    for (const Case& c : cases) {
        load(siteText({{1}}, c.algorithms));
        EXPECT_EQ(m_lcc.getTransponder(5)->getOutstation(1)->getEntriesPerGroup(), c.entries)
            << c.algorithms;
    }
    // Not in the configuration: one lane entry.
    DynamicOutstation unconfigured(m_lcc.getTransponder(5), 9, m_window.queue(), &m_lcc);
    EXPECT_EQ(unconfigured.getEntriesPerGroup(), 1);
    // Every configured outstation repeats its alerts after 30 s.
    EXPECT_EQ(unconfigured.getAlertRepeatMs(), 30000u);
}

TEST_F(StationModelTest, OutstationResetWithoutConfiguration)
{
    load(siteText({{1}}));
    DynamicOutstation unconfigured(m_lcc.getTransponder(5), 9, m_window.queue(), &m_lcc);
    unconfigured.reset();
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    unconfigured.getDeviceModification(modification, storesType);
    // Without configuration a reset gives 255 for both values, where prepared and cleared
    // outstations have 1 and 206, and still marks them known.
    EXPECT_EQ(modification, 255);
    EXPECT_EQ(storesType, 255);
    EXPECT_TRUE(unconfigured.isDeviceModificationKnown());
    EXPECT_EQ(unconfigured.getExtendedStatus().getMode(), 1);
}

TEST_F(StationModelTest, OutstationFlagsPostAsTheyChange)
{
    // No transponder or LCC, so its posts carry 0 as the second value.
    DynamicOutstation outstation(nullptr, 3, m_window.queue(), nullptr);
    outstation.setResponding(true);
    outstation.setResponding(true);
    outstation.setConnected(false);
    outstation.setConnected(false);
    // Four calls give three posts: one repeated value posts nothing.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 3, 0),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 3, 0),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 3, 0),
                               }));
    bool connected = true;
    bool responding = true;
    outstation.getConnectionState(connected, responding);
    // Setting connected to false also leaves the outstation not responding.
    EXPECT_FALSE(responding);

    outstation.setConnected(true);
    m_window.take();
    outstation.disconnect();
    // disconnect sends its change rather than posting it.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{sent(WM_VESK_COMMS_STATUS_CHANGED, 3, 0)}));
}

TEST_F(StationModelTest, TrafficDataAccessors)
{
    DynamicOutstation outstation(nullptr, 3, m_window.queue(), nullptr);
    // Entries per group of the received algorithm parameters: none yet, so nothing is set.
    outstation.setTrafficData(0, 0x0F, 0, 1, 2, 100, 1, 2, 3, 4, 50, 7, true);
    // The header sets a group count of 1, so group 0 can be read, and it reads as zeros because
    // nothing was stored.
    outstation.setTrafficDataHeader(0x0F, 0x1234, 1, true);
    std::int32_t site = -1;
    std::int32_t lane = -1;
    std::uint8_t values[7] = {9, 9, 9, 9, 9, 9, 9};
    outstation.getTrafficData(0, 0, site, lane, values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6]);
    EXPECT_EQ(site, 0);
    EXPECT_EQ(values[0], 0);

    ByteSequence lengths(16, 0);
    lengths[5] = 2;
    // Once algorithm parameters are in place, the same set call stores its values.
    outstation.getAlgorithmParameters() = AlgorithmParameters(lengths, ByteSequence({0x0F, 0}));
    outstation.setTrafficData(0, 0x0F, 0, 1, 2, 100, 1, 2, 3, 4, 50, 7, true);
    // The second call, with selection 0x01 and false last, changes only the first value, 100 to
    // 80; its other values, the 9s, are not stored.
    outstation.setTrafficData(0, 0x01, 0, 1, 2, 80, 9, 9, 9, 9, 9, 9, false);
    outstation.getTrafficData(0, 0, site, lane, values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6]);
    EXPECT_EQ(site, 1);
    EXPECT_EQ(lane, 2);
    EXPECT_EQ((std::vector<int>(values, values + 7)), (std::vector<int>{80, 1, 2, 3, 4, 50, 7}));

    // A group index equal to the count leaves the outputs untouched.
    site = -1;
    outstation.getTrafficData(1, 0, site, lane, values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6]);
    EXPECT_EQ(site, -1);
    // Groups outside the arrays change nothing.
    outstation.setTrafficData(0, 0x0F, 16, 1, 2, 100, 1, 2, 3, 4, 50, 7, true);
    outstation.setTrafficData(0, 0x0F, -1, 1, 2, 100, 1, 2, 3, 4, 50, 7, true);

    Timestamp time;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t groups = 0;
    outstation.getTrafficDataHeader(time, selection, crc, groups);
    EXPECT_EQ(selection, 0x0F);
    EXPECT_EQ(crc, 0x1234);
    EXPECT_EQ(groups, 1);
    // Nothing set the header time, so it reads as midnight.
    EXPECT_EQ(time.toString(), "00:00:00");
}

TEST_F(StationModelTest, ClearDynamicStateKeepsSettingsAndLaneCounts)
{
    // The second number, 5, is the continuous alert interval that clearDynamicState keeps.
    DynamicOutstation outstation(nullptr, 3, m_window.queue(), 60, 5, 10, 10, nullptr);
    outstation.setEntriesPerGroup(4);
    outstation.setDeviceModification(3, 4);
    outstation.setConnected(true);
    outstation.clearDynamicState();
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    outstation.getDeviceModification(modification, storesType);
    // Modification and stores type return to 1 and 206, and the alert repeat to 6000 ms, while
    // entries per group and the interval stay.
    EXPECT_EQ(modification, 1);
    EXPECT_EQ(storesType, 206);
    EXPECT_EQ(outstation.getEntriesPerGroup(), 4);
    EXPECT_EQ(outstation.getContinuousAlertInterval(), 5);
    EXPECT_EQ(outstation.getAlertRepeatMs(), 6000u);
    bool connected = true;
    bool responding = true;
    outstation.getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    // clearLaneCount is what sets entries per group back to 0.
    outstation.clearLaneCount();
    EXPECT_EQ(outstation.getEntriesPerGroup(), 0);
}
