// The simulated devices' side of the router: the station operations of the simulation modes, the
// simulators' steps on fake time, the status sent when a master sets a link up, the replies a
// simulated IP outstation holds back, and the panel senders, against the sample site of Data/
// read by the real station model.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpStationTestSupport.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/PolledStationFixture.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Platform/Clock.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

using polledtest::bytesOf;

namespace {

std::string dataFile(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data" /
            name)
        .string();
}

// The script processor's hooks, recorded.
class RecordingHooks : public ScriptHooks {
public:
    struct Note {
        std::uint8_t address;
        MessageTag tag;
        ByteSequence bytes;
    };
    void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                const ByteSequence& message) override
    {
        notes.push_back({address, tag, message});
    }
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    void receiveMessage(std::uint8_t, const ByteSequence&) override {}
    void deviceNotResponding(std::uint8_t) override {}
    bool usesConfiguration() const override { return true; }
    std::uint8_t getTransponderAddress() const override { return 0; }

    std::vector<Note> notes;
};

// The LAPB driver's queue, recorded.
class RecordingLapb : public LapbMessageQueue {
public:
    struct Queued {
        MessageTag tag;
        std::uint8_t header0;
        std::uint8_t header1;
        std::uint8_t header3;
        ByteSequence bytes;
    };
    void queueMessage(MessageTag tag, std::uint8_t header0, std::uint8_t header1,
                      std::uint8_t header3, const ByteSequence& message) override
    {
        queued.push_back({tag, header0, header1, header3, message});
    }
    void queueRawMessage(const ByteSequence&, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    std::vector<Queued> queued;
};

constexpr std::uint8_t kTransponder = 5;  // two outstations, 1 and 2, in Data/site.mot
constexpr std::uint8_t kOutstation = 1;

class SimServiceTest : public ::testing::Test {
protected:
    SimServiceTest()
        : services(polledtest::servicesOptions("vesk-sim-service-test")),
          adapter(services),
          simLookup(services.statistics()),
          ipSimLookup(services)
    {
        services.eventLog().setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
        FileTokenizer tokenizer(dataFile("site.mot"), ',', '!');
        std::string error;
        EXPECT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
        lcc.setNormalMessageQueueSize(30);
        lcc.setPriorityMessageQueueSize(30);
        simLookup.createStations(router);
        simLookup.setSccDevice(&adapter);
        router.setProcessor(&hooks);
    }
    ~SimServiceTest() override { router.setProcessor(nullptr); }

    Transponder& transponder() { return *lcc.getTransponder(kTransponder); }
    DynamicOutstation& outstation(std::uint8_t address = kOutstation)
    {
        return *transponder().getOutstation(address);
    }
    SimSecondaryStation* activate(std::uint8_t address, std::int32_t kind)
    {
        simLookup.activate(address, kind);
        SimSecondaryStation* station = simLookup.getStation(address);
        station->activate();
        return station;
    }
    // The entries of the event log with this summary.
    std::vector<std::shared_ptr<const LogEntry>> logged(const std::string& summary)
    {
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                found.push_back(entry);
        return found;
    }
    std::size_t logCount() { return services.eventLog().cachedEntries().size(); }
    // A continuous alert due on the outstation after its interval.
    static void arrangeContinuousAlert(DynamicOutstation& device)
    {
        device.setContinuousAlertInterval(10);
        device.setRepeatAlert(0, 1, DynamicOutstation::kAlertHiocc1, 3);
        device.setAlertRepeatEnabled(true);
    }

    platform::ScopedFakeTicks ticks{100000u};
    OwnedServices services;
    polledtest::ScriptedAdapter adapter;
    LCC lcc{nullptr};
    SimSlaveLookup simLookup;
    IpSimSlaveLookup ipSimLookup;
    RecordingLapb lapb;
    RecordingHooks hooks;
    MessageRouter router{services, &lcc,         nullptr, &simLookup,
                         nullptr,  &ipSimLookup, &lapb,   nullptr};
};

// ---- Station operations.

TEST_F(SimServiceTest, StationOperationsRejectWithoutTakingATag)
{
    activate(7, SimSlaveLookup::kOutstationKind);
    const SimExtendedStatusReply message{ExtendedStatus()};
    struct Case {
        const char* name;
        std::function<MessageTag()> call;
    };
    const std::vector<Case> cases = {
        {"outstation 0", [&] { return router.sendFromSimOutstation(0, message); }},
        {"outstation 255", [&] { return router.sendFromSimOutstation(255, message); }},
        {"outstation without station", [&] { return router.sendFromSimOutstation(8, message); }},
        {"transponder 0", [&] { return router.sendFromSimTransponder(0, message, false); }},
        {"transponder 255", [&] { return router.sendFromSimTransponder(255, message, true); }},
        {"transponder without station",
         [&] { return router.sendFromSimTransponder(9, message, false); }},
        {"LCC 0", [&] { return router.sendFromSimLcc(0, message, true); }},
        {"LCC 255", [&] { return router.sendFromSimLcc(255, message, false); }},
        {"IP 0", [&] { return router.sendFromIpSimOutstation(0, message, "127.0.0.1:1"); }},
        {"IP 255", [&] { return router.sendFromIpSimOutstation(255, message, "127.0.0.1:1"); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(router.getLastTag(), 0) << c.name;
    }
    EXPECT_TRUE(hooks.notes.empty());
    EXPECT_TRUE(lapb.queued.empty());
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(SimServiceTest, SimulatedOutstationQueuesTheMessageUnderItsTagAndTellsTheScript)
{
    SimSecondaryStation* station = activate(7, SimSlaveLookup::kOutstationKind);
    const SimExtendedStatusReply message{ExtendedStatus()};
    EXPECT_EQ(router.sendFromSimOutstation(7, message), 1);
    EXPECT_EQ(router.sendFromSimOutstation(7, message), 2);
    EXPECT_EQ(station->getQueuedMessages(), 2u);
    ASSERT_EQ(hooks.notes.size(), 2u);
    EXPECT_EQ(hooks.notes[1].address, 7);
    EXPECT_EQ(hooks.notes[1].tag, 2);
    EXPECT_EQ(hooks.notes[1].bytes, message.getBytes());
}

// Header byte 3 of what the simulated transponder queues, read back from the I-frame it answers
// the master's poll with: [1, own address, packet number, message number] + message.
TEST_F(SimServiceTest, SimulatedTransponderEchoesTheStoredNumberUnlessReplying)
{
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    station->handleFrame(polledtest::frameOf("05 93"));  // SNRM: the link comes up
    adapter.sent();
    router.setMessageNumber(12);
    const SimExtendedStatusReply message{ExtendedStatus()};
    struct Case {
        bool reply;
        const char* header;
    };
    const Case cases[] = {{false, "01 05 00 0C 21"}, {true, "01 05 00 00 21"}};
    std::uint32_t nr = 0;
    for (const Case& c : cases) {
        ASSERT_NE(router.sendFromSimTransponder(kTransponder, message, c.reply), 0);
        station->handleFrame(SDLCFrame(kTransponder, true, FrameType::RR, nr, 0));
        const std::vector<std::string> sent = adapter.sent();
        ASSERT_EQ(sent.size(), 1u);
        // Address and control byte, then the packet.
        EXPECT_EQ(sent[0].substr(6, 14), c.header) << sent[0];
        ++nr;
    }
    // The simulated side never changes the stored number.
    EXPECT_EQ(router.getMessageNumber(), 12);
}

TEST_F(SimServiceTest, SimulatedLccHandsTheMessageToTheLapbDriverWithoutTheScriptHook)
{
    router.setMessageNumber(9);
    const SimExtendedStatusReply message{ExtendedStatus()};
    EXPECT_EQ(router.sendFromSimLcc(3, message, false), 1);
    EXPECT_EQ(router.sendFromSimLcc(3, message, true), 2);
    ASSERT_EQ(lapb.queued.size(), 2u);
    EXPECT_EQ(lapb.queued[0].tag, 1);
    EXPECT_EQ(lapb.queued[0].header0, 1);
    EXPECT_EQ(lapb.queued[0].header1, 3);
    EXPECT_EQ(lapb.queued[0].header3, 9);
    EXPECT_EQ(lapb.queued[1].header3, 0);
    EXPECT_EQ(lapb.queued[1].bytes, message.getBytes());
    EXPECT_TRUE(hooks.notes.empty());
}

TEST_F(SimServiceTest, SimulatedIpOutstationWithoutStationWritesTheNullRecord)
{
    const SimExtendedStatusReply message{ExtendedStatus()};
    EXPECT_EQ(router.sendFromIpSimOutstation(7, message, "127.0.0.1:1"), 0);
    const auto records = logged("pIpSimSecondaryStation");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getDetail(), "=Null");
    EXPECT_EQ(logCount(), 1u);
    EXPECT_EQ(router.getLastTag(), 0);
}

TEST_F(SimServiceTest, SimulatedIpOutstationWithoutClientSaysTheMessageWasNotSent)
{
    ASSERT_TRUE(ipSimLookup.add(7, "127.0.0.1:1", &router));
    const SimExtendedStatusReply message{ExtendedStatus()};
    EXPECT_EQ(router.sendFromIpSimOutstation(7, message, "127.0.0.1:1"), 1);
    const auto records = logged("MESSAGE NOT SENT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0]->getDetail().find("EXTENDED STATUS REPLY"), std::string::npos);
    EXPECT_NE(records[0]->getDetail().find("127.0.0.1:1"), std::string::npos);
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Transmitted, 7), 0u);
}

// ---- Delayed replies of a simulated IP outstation.

class IpSimServiceTest : public SimServiceTest {
protected:
    IpSimServiceTest()
    {
        IpSimSecondaryStation::Timings timings;
        timings.listenRetryMs = 0;
        station = std::make_shared<IpSimSecondaryStation>(endpoint, kOutstation, &router,
                                                          services.services(), timings);
        ipSimLookup.insert(endpoint, station);
        router.setIpOutstationSimulationMode(kTransponder, false);
        router.setIpLink(true);
    }
    void connectMaster()
    {
        station->restartListening();
        ASSERT_TRUE(
            cycleUntil([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
        ASSERT_TRUE(master.connectTo(endpoint));
        ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
    }
    bool cycleUntil(const std::function<bool()>& outcome)
    {
        return testsupport::waitFor([&] {
            station->cycle();
            return outcome();
        });
    }

    std::string endpoint = iptest::freeEndpoint(2);
    iptest::TestPeer master;
    std::shared_ptr<IpSimSecondaryStation> station;
};

TEST_F(IpSimServiceTest, DelayedReplyIsLoggedOnceWhenReleased)
{
    connectMaster();
    const std::size_t before = logCount();
    router.setReplyDelay(kOutstation, 500);
    const SimExtendedStatusReply message{ExtendedStatus()};
    ASSERT_NE(router.sendFromIpSimOutstation(kOutstation, message, endpoint), 0);
    station->cycle();
    ticks.fake.advance(499);
    station->cycle();
    EXPECT_TRUE(logged("EXTENDED STATUS REPLY").empty());
    ticks.fake.advance(1);
    station->cycle();
    const auto records = logged("EXTENDED STATUS REPLY");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getAddress(), kOutstation);
    EXPECT_EQ(records[0]->getPlaceName(), endpoint);
    EXPECT_EQ(logCount(), before + 1);
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Transmitted, kOutstation), 1u);
}

TEST(SimServiceReleasedReply, RebuildsTheTwoRepliesItKnowsAndPassesTheRestThrough)
{
    OwnedServices services(polledtest::servicesOptions("vesk-sim-released-test"));
    services.eventLog().setFileLoggingSuspended(true);
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    struct Case {
        const char* bytes;
        const char* summary;
    };
    const Case cases[] = {
        {"20 01 CE", "DEVICE MODIFICATION REPLY"},
        {"21 00 00 00 00 00 00 00 00 00 00", "EXTENDED STATUS REPLY"},
        {"31 01 02", "SCRIPT-DEFINED MESSAGE"},
        {"21 00", "SCRIPT-DEFINED MESSAGE"},  // too short to read back: logged as it went
        {"", "SCRIPT-DEFINED MESSAGE"},
    };
    for (const Case& c : cases) {
        router.logReleasedReply(4, "10.0.0.4:10001", bytesOf(c.bytes), true);
        const auto entries = services.eventLog().cachedEntries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back()->getSummaryText(), c.summary) << c.bytes;
        EXPECT_EQ(entries.back()->getPlaceName(), "10.0.0.4:10001");
        EXPECT_EQ(entries.back()->getBytes(), bytesOf(c.bytes));
        EXPECT_EQ(entries.back()->getAddress(), 4);
    }
}

// ---- Simulation steps on fake time.

TEST_F(SimServiceTest, OutstationStepTakesOneOutstationPerCallAndANullAtTheEndOfACycle)
{
    router.setOutstationSimulationMode(kTransponder, false);
    arrangeContinuousAlert(outstation(1));
    arrangeContinuousAlert(outstation(2));
    ticks.fake.advance(10000);
    auto counts = [&] {
        return std::make_pair(outstation(1).getQueuedMessageCount(),
                              outstation(2).getQueuedMessageCount());
    };
    router.process();
    EXPECT_EQ(counts(), std::make_pair(1, 0));
    router.process();
    EXPECT_EQ(counts(), std::make_pair(1, 1));
    router.process();  // the end of the cycle steps none
    ticks.fake.advance(10000);
    router.process();
    EXPECT_EQ(counts(), std::make_pair(2, 1));
}

TEST_F(SimServiceTest, TransponderStepSkipsATransponderOutOfNormalMode)
{
    router.setTransponderSimulationMode(false);
    auto device =
        std::make_shared<DynamicOutstation>(&transponder(), 3, nullptr, 60, 10, 30, 30, &lcc);
    transponder().addSimOutstation(device);
    transponder().setSiteDataReceived(true);
    device->setSimTransponderConnected(true);
    arrangeContinuousAlert(*device);
    ticks.fake.advance(10000);
    router.process();
    EXPECT_EQ(transponder().getQueuedMessageCount(), 0);

    StationStatus status;
    transponder().getStationStatus(status);
    status.setStatusByte2(0x01);
    transponder().setStationStatus(status);
    router.process();
    EXPECT_EQ(transponder().getQueuedMessageCount(), 1);
}

TEST_F(SimServiceTest, LccStepQueuesOnTheLccUnderTheTransponderAddress)
{
    router.setLccSimulationMode(lcc.getAddress());
    auto simulated = std::make_shared<Transponder>(&lcc, nullptr, 6, "[UNDEFINED]");
    lcc.addSimTransponder(simulated);
    auto device =
        std::make_shared<DynamicOutstation>(simulated.get(), 3, nullptr, 60, 10, 30, 30, &lcc);
    simulated->addSimOutstation(device);
    simulated->setSiteDataReceived(true);
    device->setSimLccConnected(true);
    arrangeContinuousAlert(*device);
    ticks.fake.advance(10000);
    router.sendSimLccQueuedTrafficData();
    EXPECT_EQ(lcc.getQueuedMessageCount(), 1);
    lcc.setSimConnected(true);
    std::uint8_t address = 0;
    ASSERT_NE(lcc.takeNextMessage(address), nullptr);
    EXPECT_EQ(address, 6);
}

}  // namespace
