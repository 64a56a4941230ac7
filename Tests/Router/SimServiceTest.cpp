// The simulated devices' side of the router: the station operations of the simulation modes, the
// simulators' steps on fake time, the status sent when a master sets a link up, the replies a
// simulated IP outstation holds back, and the panel senders, against the sample site of Data/
// read by the real station model.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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
#include "Protocol/LogType.h"
#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimTrafficData.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"
#include "Support/SourceTree.h"

using polledtest::bytesOf;

namespace {

// Builds the path of a file in the source tree's Data directory and returns it as a string for
// FileTokenizer, so the sample site is found however the test binary is started.
std::string dataFile(const char* name)
{
    return (testsupport::sourceRoot() / "Data" /
            name)
        .string();
}

// The script processor's hooks, recorded.
class RecordingHooks : public ScriptHooks {
public:
    // One message as the router reported it to the script hooks: the station address, the tag the
    // router gave the send, and the bytes.
    struct Note {
        std::uint8_t address;
        MessageTag tag;
        ByteSequence bytes;
    };
    // Only this hook records anything; the others discard their calls. Tests therefore read notes
    // to see whether a send went through the script hook at all.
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
    // What the router handed the LAPB driver. Header byte 1 is checked as the addressee and header
    // byte 3 as the message number; byte 2 is not captured.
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
    // Raw queueing is ignored, so queued holds only what came through queueMessage.
    void queueRawMessage(const ByteSequence&, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    std::vector<Queued> queued;
};

// The transponder of the sample site. The outstation helpers look their outstations up under it.
constexpr std::uint8_t kTransponder = 5;  // two outstations, 1 and 2, in Data/site.mot
constexpr std::uint8_t kOutstation = 1;

// Members are built in declaration order, not in the order of the initializer list. The fake clock
// starts at 100000 before anything else exists. The router comes last because it keeps pointers to
// lcc, both lookups, lapb and the services. The constructor loads the sample site, creates the
// polled simulated stations and installs the recording hooks.
class SimServiceTest : public ::testing::Test {
protected:
    SimServiceTest()
        : services(polledtest::servicesOptions("vesk-sim-service-test")),
          adapter(services),
          simLookup(services.statistics()),
          ipSimLookup(services)
    {
        // Suspending file logging leaves the event log's cached entries as the only record, and
        // those are what the tests read. Unpausing statistics lets the Transmitted count rise.
        services.eventLog().setFileLoggingSuspended(true);
        services.statistics().setPaused(false);
        FileTokenizer tokenizer(dataFile("site.mot"), ',', '!');
        std::string error;
        // EXPECT rather than ASSERT: if the site file is unreadable, the failure is reported and
        // the test still runs, and later lookups of its transponder fail with it.
        EXPECT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
        // Both queue capacities are set to 30 on the LCC before any station is created or any
        // message queued.
        lcc.setNormalMessageQueueSize(30);
        lcc.setPriorityMessageQueueSize(30);
        // Stations are created for the router. The adapter then becomes their serial device, so
        // every frame a station sends can be read back as hex text from adapter.sent().
        simLookup.createStations(router);
        simLookup.setSccDevice(&adapter);
        router.setProcessor(&hooks);
    }
    // Clears the router's processor pointer before the members, the recording hooks among them,
    // are torn down.
    ~SimServiceTest() override { router.setProcessor(nullptr); }

    // Dereferences the lookup without a check; every caller relies on the sample site defining the
    // transponder at kTransponder.
    Transponder& transponder() { return *lcc.getTransponder(kTransponder); }
    DynamicOutstation& outstation(std::uint8_t address = kOutstation)
    {
        return *transponder().getOutstation(address);
    }
    // Marks the address active with the given kind, fetches its station and activates it. The
    // station is returned so tests can feed it frames and count what it has queued.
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
        // Matches the summary text exactly and keeps log order, so back() is the most recent
        // match.
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getSummaryText() == summary)
                found.push_back(entry);
        return found;
    }
    // Tests take this before an action and compare after it, to count only what the action logged.
    std::size_t logCount() { return services.eventLog().cachedEntries().size(); }
    // A continuous alert due on the outstation after its interval.
    static void arrangeContinuousAlert(DynamicOutstation& device)
    {
        // Together with the 10000-tick advances in the step tests, this makes an alert due on the
        // device's next simulation step. Each visited device then queues one message.
        device.setContinuousAlertInterval(10);
        device.setRepeatAlert(0, 1, DynamicOutstation::kAlertHiocc1, 3);
        device.setAlertRepeatEnabled(true);
    }

    // The packet the station answers the master's next poll with, as hex: the header and the
    // message (transponder kind) or the message alone.
    std::string nextPacket(SimSecondaryStation& station)
    {
        // Polls with the fixture's receive count, which acknowledges every I-frame received so
        // far. Anything other than exactly one answer frame yields "none".
        station.handleFrame(SDLCFrame(station.getAddress(), true, FrameType::RR, m_nr, 0));
        const std::vector<std::string> sent = adapter.sent();
        if (sent.size() != 1 || sent[0].size() < 6)
            return "none";
        // SDLC counts are three bits, so the count wraps: after a packet acknowledged with 7, the
        // next poll carries 0.
        m_nr = (m_nr + 1) & 7;
        // Each byte is two hex digits and a space. Dropping six characters skips the first two
        // bytes, so "AA CC 01 05…" becomes "01 05…".
        return sent[0].substr(6);  // without address and control byte
    }
    void connectStation(SimSecondaryStation& station)
    {
        // An SNRM brings the link up and makes the station report it. The following sent() call
        // takes the answer to the SNRM so it is not mistaken for the next poll's packet.
        station.handleFrame(
            SDLCFrame(station.getAddress(), true, FrameType::SNRM, 0, 0));  // the link comes up
        adapter.sent();
        // A freshly set-up link numbers from zero again, so the poll count restarts with it.
        m_nr = 0;
    }
    std::vector<std::shared_ptr<const LogEntry>> messagesLoggedSince(std::size_t from)
    {
        // Requires from to be no larger than the current entry count; taken from logCount() before
        // an action, it selects just what the action logged.
        const auto entries = services.eventLog().cachedEntries();
        return {entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end()};
    }
    // Extended status, one active alert and traffic data of sites 2 and 4 (two records, then
    // one) on a simulated outstation; the alert's sequence number.
    static std::int32_t giveData(DynamicOutstation& device)
    {
        // Only the algorithm parameters give the device something to report as extended status.
        // Their byte values are taken as they are.
        device.getAlgorithmParameters() = AlgorithmParameters(
            bytesOf("00 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00"), bytesOf("00 01"));
        device.setEntriesPerGroup(1);
        device.setTrafficDataHeader(0x0F, 0x1234, 3, false);
        // Record indices 0, 1 and 2 carry sites 2, 4 and 2. Grouping by site therefore joins
        // indices 0 and 2 for site 2 and leaves index 1 alone for site 4.
        device.setTrafficData(0, 0x0F, 0, 2, 1, 100, 1, 2, 3, 4, 50, 20, false);
        device.setTrafficData(0, 0x0F, 1, 4, 1, 90, 1, 2, 3, 4, 50, 20, false);
        device.setTrafficData(0, 0x0F, 2, 2, 2, 80, 1, 2, 3, 4, 50, 20, false);
        Timestamp time;
        // Starts at -1 before raiseAlert writes the alert's number into it.
        std::int32_t sequenceNumber = -1;
        device.raiseAlert(DynamicOutstation::kAlertSpeedThreshold, 0, 2, time, sequenceNumber);
        return sequenceNumber;
    }
    std::shared_ptr<DynamicOutstation> addSimOutstation(Transponder& owner, std::uint8_t address)
    {
        // Builds an outstation under the given owner, registers it as simulated and marks the
        // owner's site data as received. This is the setup the step and panel tests use before the
        // simulators act on a device.
        auto device =
            std::make_shared<DynamicOutstation>(&owner, address, nullptr, 60, 10, 30, 30, &lcc);
        owner.addSimOutstation(device);
        owner.setSiteDataReceived(true);
        return device;
    }

    // The receive count the next RR poll carries, kept in 0–7.
    std::uint32_t m_nr = 0;
    // Declared first so that every object built after it reads this fake clock. Tests move time
    // only through ticks.fake.advance.
    platform::ScopedFakeTicks ticks{100000u};
    OwnedServices services;
    polledtest::ScriptedAdapter adapter;
    LCC lcc{nullptr};
    SimSlaveLookup simLookup;
    IpSimSlaveLookup ipSimLookup;
    RecordingLapb lapb;
    RecordingHooks hooks;
    // The null arguments leave those collaborators absent. Only the LCC, the two simulation
    // lookups and the LAPB queue are given.
    MessageRouter router{services, &lcc,         nullptr, &simLookup,
                         nullptr,  &ipSimLookup, &lapb,   nullptr};
};

// ---- Station operations.

TEST_F(SimServiceTest, StationOperationsRejectWithoutTakingATag)
{
    // Address 7 is active. The "without station" cases at 8 and 9 therefore differ from a live
    // address only by having no station.
    activate(7, SimSlaveLookup::kOutstationKind);
    const SimExtendedStatusReply message{ExtendedStatus()};
    // Each case defers its call so one loop can check the returned tag and the router's last tag
    // the same way for every entry point.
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
        // A zero return together with getLastTag() staying 0 shows that a rejected send consumes
        // no tag, so the next accepted send still gets tag 1.
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(router.getLastTag(), 0) << c.name;
    }
    EXPECT_TRUE(hooks.notes.empty());
    EXPECT_TRUE(lapb.queued.empty());
    // Nothing is logged for these IP cases at 0 and 255. A valid address without an IP station,
    // tested further on, does write a record.
    EXPECT_EQ(logCount(), 0u);
}

TEST_F(SimServiceTest, SimulatedOutstationQueuesTheMessageUnderItsTagAndTellsTheScript)
{
    SimSecondaryStation* station = activate(7, SimSlaveLookup::kOutstationKind);
    const SimExtendedStatusReply message{ExtendedStatus()};
    // Tags start at 1 and rise by one per accepted send. The same message sent twice is queued
    // twice on the station.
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
    // Connecting first lets each RR poll below be answered with an I-frame carrying the queued
    // packet.
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    connectStation(*station);
    router.setMessageNumber(12);
    const SimExtendedStatusReply message{ExtendedStatus()};
    struct Case {
        bool reply;
        const char* header;
    };
    // Stored number 12 is 0C in hex. A non-reply carries it in header byte 3, while a reply
    // carries 00 whatever is stored.
    const Case cases[] = {{false, "01 05 00 0C 21"}, {true, "01 05 00 00 21"}};
    std::uint32_t nr = 0;
    for (const Case& c : cases) {
        ASSERT_NE(router.sendFromSimTransponder(kTransponder, message, c.reply), 0);
        // The poll's receive count rises once per packet taken, acknowledging the previous
        // I-frame. Without that, the second poll would not move on to the next packet.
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
    // The LCC path needs no activated station. Both sends get tags, 1 and then 2, as the station
    // paths do.
    EXPECT_EQ(router.sendFromSimLcc(3, message, false), 1);
    EXPECT_EQ(router.sendFromSimLcc(3, message, true), 2);
    ASSERT_EQ(lapb.queued.size(), 2u);
    EXPECT_EQ(lapb.queued[0].tag, 1);
    // Header 0 is 1 and header 1 is the LCC address given to the call (3). Header 3 is the stored
    // 9 for the non-reply and 0 for the reply.
    EXPECT_EQ(lapb.queued[0].header0, 1);
    EXPECT_EQ(lapb.queued[0].header1, 3);
    EXPECT_EQ(lapb.queued[0].header3, 9);
    EXPECT_EQ(lapb.queued[1].header3, 0);
    EXPECT_EQ(lapb.queued[1].bytes, message.getBytes());
    // Unlike the simulated outstation, the LCC path does not report its send to the script.
    EXPECT_TRUE(hooks.notes.empty());
}

TEST_F(SimServiceTest, SimulatedIpOutstationWithoutStationWritesTheNullRecord)
{
    const SimExtendedStatusReply message{ExtendedStatus()};
    // Address 7 has no IP station in the lookup. The send returns 0 and writes exactly one record,
    // with summary pIpSimSecondaryStation and detail =Null, and the tag counter stays at 0.
    EXPECT_EQ(router.sendFromIpSimOutstation(7, message, "127.0.0.1:1"), 0);
    const auto records = logged("pIpSimSecondaryStation");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->getDetail(), "=Null");
    EXPECT_EQ(logCount(), 1u);
    EXPECT_EQ(router.getLastTag(), 0);
}

TEST_F(SimServiceTest, SimulatedIpOutstationWithoutClientSaysTheMessageWasNotSent)
{
    // A station is registered for 7 at the endpoint, but nothing is connected to it, so the send
    // has no client to write to.
    ASSERT_TRUE(ipSimLookup.add(7, "127.0.0.1:1", &router));
    const SimExtendedStatusReply message{ExtendedStatus()};
    // The send still takes tag 1. Its record's detail names both the message and the endpoint it
    // was meant for.
    EXPECT_EQ(router.sendFromIpSimOutstation(7, message, "127.0.0.1:1"), 1);
    const auto records = logged("MESSAGE NOT SENT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0]->getDetail().find("EXTENDED STATUS REPLY"), std::string::npos);
    EXPECT_NE(records[0]->getDetail().find("127.0.0.1:1"), std::string::npos);
    // Counted as every IP send is; the record says it did not go.
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Transmitted, 7), 1u);
}

// ---- Delayed replies of a simulated IP outstation.

class IpSimServiceTest : public SimServiceTest {
protected:
    // A listen retry delay of zero is passed, and the station for kOutstation is inserted under
    // the test endpoint. Manual IP outstation mode and the IP link are set last. Tests that need a
    // live client call connectMaster themselves.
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
        // Listening restarts, and the station is cycled until it accepts. Only then does the test
        // peer connect, and the station is cycled again until it sees the connection. A failed
        // ASSERT here ends only this helper; the calling test carries on.
        station->restartListening();
        ASSERT_TRUE(
            cycleUntil([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
        ASSERT_TRUE(master.connectTo(endpoint));
        ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
    }
    bool cycleUntil(const std::function<bool()>& outcome)
    {
        // Each try runs one station pass before testing the outcome, so progress happens only
        // through the station's cycle. The result is what waitFor reports.
        return testsupport::waitFor([&] {
            station->cycle();
            return outcome();
        });
    }

    // An endpoint from the IP test support, passed to it with the argument 2. Both the station and
    // the test peer use it.
    std::string endpoint = iptest::freeEndpoint(2);
    iptest::TestPeer master;
    std::shared_ptr<IpSimSecondaryStation> station;
};

TEST_F(IpSimServiceTest, ConnectSendsTheStatusAndADelayedReplyIsLoggedOnceWhenReleased)
{
    // Scripted mode still sends the status on connecting, as the single EXTENDED STATUS REPLY
    // checked next shows.
    router.setIpOutstationSimulationMode(kTransponder, true);  // scripted: sent all the same
    connectMaster();
    auto replies = [&] { return logged("EXTENDED STATUS REPLY"); };
    ASSERT_EQ(replies().size(), 1u);
    EXPECT_EQ(replies()[0]->getPlaceName(), endpoint);
    EXPECT_TRUE(replies()[0]->isOs());
    bool connected = false;
    bool responding = false;
    outstation().getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);

    const std::size_t before = logCount();
    // With a 500-tick delay the reply is held. At 499 ticks nothing is logged. One more tick
    // brings the total to 500 and releases it on that pass, logged once.
    router.setReplyDelay(kOutstation, 500);
    const SimExtendedStatusReply message{ExtendedStatus()};
    ASSERT_NE(router.sendFromIpSimOutstation(kOutstation, message, endpoint), 0);
    station->cycle();
    ticks.fake.advance(499);
    station->cycle();
    EXPECT_EQ(logCount(), before);
    ticks.fake.advance(1);
    station->cycle();
    ASSERT_EQ(logCount(), before + 1);
    // The released record keeps the outstation address, the endpoint as its place and the
    // outstation flag, like the one sent on connecting.
    const auto released = replies().back();
    EXPECT_EQ(released->getAddress(), kOutstation);
    EXPECT_EQ(released->getPlaceName(), endpoint);
    EXPECT_TRUE(released->isOs());
}

TEST_F(IpSimServiceTest, StationLoopServicesTheOutstationAndLogsItsMessageOnce)
{
    connectMaster();
    master.readAvailable();  // the status sent on connecting
    // A delay of zero or less (a script may give one) sends at once.
    for (std::int32_t delay : {0, -250, 300}) {
        SCOPED_TRACE(delay);
        router.setReplyDelay(kOutstation, delay);
        const std::size_t before = logCount();
        outstation().queueMessage(std::make_unique<SimExtendedStatusReply>(ExtendedStatus()));
        station->cycle();  // the station's pass services its outstation
        EXPECT_EQ(outstation().getQueuedMessageCount(), 0);
        // Only a delay of zero or less logs on the servicing pass. With 300 the count stays at
        // before until time moves.
        EXPECT_EQ(logCount(), before + (delay <= 0 ? 1 : 0));
        if (delay <= 0) {
            // On the wire without any time passing.
            ByteSequence arrived;
            EXPECT_TRUE(testsupport::waitFor([&] {
                station->cycle();
                arrived.append(master.readAvailable());
                return !arrived.empty();
            }));
        }
        // For delay 300, this advance brings the total to exactly 300 and the pass releases the
        // message. For 0 and -250 the same pass must not log the message a second time, so each
        // run ends one entry up.
        ticks.fake.advance(300);
        station->cycle();
        EXPECT_EQ(logCount(), before + 1);
        EXPECT_EQ(logged("EXTENDED STATUS REPLY").back()->getPlaceName(), endpoint);
    }
}

TEST_F(IpSimServiceTest, ScriptedTrafficDataGoesOutAsAScriptDefinedMessage)
{
    connectMaster();
    router.setIpOutstationSimulationMode(kTransponder, true);
    giveData(outstation());
    const std::size_t before = logCount();
    // In scripted mode the panel's traffic data still goes out as traffic data: one message each
    // for sites 2 and 4.
    EXPECT_NE(router.sendSimTrafficData(kOutstation, endpoint), 0);  // the panel: as it is
    EXPECT_EQ(logged("TRAFFIC DATA").size(), 2u);
    // What the simulator queues goes out as the script's own message.
    outstation().queueMessage(std::make_unique<SimTrafficData>(1, Timestamp(), 0, 0));
    station->cycle();
    EXPECT_EQ(outstation().getQueuedMessageCount(), 0);
    EXPECT_EQ(logged("TRAFFIC DATA").size(), 2u);
    // Three new entries: the two panel messages and one script-defined message. No third TRAFFIC
    // DATA entry appears.
    EXPECT_EQ(logCount(), before + 3);
    EXPECT_EQ(services.eventLog().cachedEntries().back()->getSummaryText(),
              "SCRIPT-DEFINED MESSAGE");
}

TEST_F(IpSimServiceTest, DelayedAlertAndTrafficDataAreLoggedByTheirOwnKind)
{
    // What a delayed message of each kind is logged as, against the same message sent at once.
    connectMaster();
    const std::int32_t sequenceNumber = giveData(outstation());
    // The logged fields compared between the immediate and the delayed run: type, summary, detail
    // and raw bytes.
    struct Sent {
        LogType type;
        std::string summary;
        std::string detail;
        ByteSequence bytes;
        bool operator==(const Sent&) const = default;
    };
    // Both runs start with the same data, and each run sends four messages: the alert, two traffic
    // data messages from the panel and one from the simulator.
    const auto sendAll = [&](std::int32_t delay) {
        router.setReplyDelay(kOutstation, delay);
        const std::size_t before = logCount();
        EXPECT_NE(router.sendSimDraskAlert(kOutstation, sequenceNumber, 0, endpoint), 0);
        EXPECT_NE(router.sendSimTrafficData(kOutstation, endpoint), 0);  // sites 2 and 4
        // The simulator's own traffic data, two statistics sets per location.
        outstation().setEntriesPerGroup(2);
        // The 0x1234 and 0x0F given here are the values giveData put in the device's traffic data
        // header.
        auto twoSets = std::make_unique<SimTrafficData>(2, Timestamp(10, 20, 30), 0x1234, 0x0F);
        twoSets->addLaneStatistics(0, 1, 1, 100, 1, 2, 3, 4, 50, 20);
        twoSets->addLaneStatistics(1, 1, 1, 90, 4, 3, 2, 1, 40, 10);
        outstation().queueMessage(std::move(twoSets));
        station->cycle();
        if (delay > 0) {
            EXPECT_EQ(logCount(), before);
            ticks.fake.advance(static_cast<std::uint32_t>(delay));
            // Four messages are held and one is released per pass, so four passes empty the delay
            // queue.
            for (int pass = 0; pass < 4; ++pass)  // one released per pass
                station->cycle();
        }
        outstation().setEntriesPerGroup(1);
        std::vector<Sent> sent;
        for (const auto& entry : messagesLoggedSince(before))
            sent.push_back(Sent{entry->getType(), entry->getSummaryText(), entry->getDetail(),
                                entry->getBytes()});
        return sent;
    };
    const std::vector<Sent> atOnce = sendAll(0);
    // Sent at once, the alert is logged first, followed by the three traffic data messages in the
    // order they were sent.
    ASSERT_EQ(atOnce.size(), 4u);
    EXPECT_EQ(atOnce[0].type, LogType::DraskAlert);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(atOnce[i].type, LogType::TrafficData) << i;
    const std::vector<Sent> delayed = sendAll(400);
    ASSERT_EQ(delayed.size(), 4u);
    // The delayed messages keep the same order and produce identical type, summary, detail and
    // bytes, so the release path logs each kind as the direct path does.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delayed[i].type, atOnce[i].type);
        EXPECT_EQ(delayed[i].summary, atOnce[i].summary);
        EXPECT_EQ(delayed[i].detail, atOnce[i].detail);
        EXPECT_EQ(delayed[i].bytes, atOnce[i].bytes);
    }
}

TEST(SimServiceReleasedReply, RebuildsEveryKindItSendsAndPassesTheRestThrough)
{
    OwnedServices services(polledtest::servicesOptions("vesk-sim-released-test"));
    services.eventLog().setFileLoggingSuspended(true);
    // With every collaborator absent, only the released bytes decide how each record is logged.
    MessageRouter router{services, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    struct Case {
        const char* bytes;
        const char* summary;
    };
    // The same leading bytes read back only at full length. The 8-byte alert is logged as DRASK
    // ALERT, but its first 6 bytes alone fall back to SCRIPT-DEFINED MESSAGE, as do 21 00 and the
    // empty sequence.
    const Case cases[] = {
        {"20 01 CE", "DEVICE MODIFICATION REPLY"},
        {"21 00 00 00 00 00 00 00 00 00 00", "EXTENDED STATUS REPLY"},
        {"30 0C 22 01 03 07 02 03", "DRASK ALERT"},
        {"31 01 02", "SCRIPT-DEFINED MESSAGE"},
        {"30 0C 22 01 03 07", "SCRIPT-DEFINED MESSAGE"},
        {"21 00", "SCRIPT-DEFINED MESSAGE"},  // too short to read back: logged as it went
        {"", "SCRIPT-DEFINED MESSAGE"},
    };
    for (const Case& c : cases) {
        // Whatever the summary, each record keeps the given place, the address and the exact bytes
        // released.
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
    // Manual mode, both outstations with an alert due after the 10000-tick advance. Each process()
    // call steps one outstation.
    router.setOutstationSimulationMode(kTransponder, false);
    arrangeContinuousAlert(outstation(1));
    arrangeContinuousAlert(outstation(2));
    ticks.fake.advance(10000);
    auto counts = [&] {
        return std::make_pair(outstation(1).getQueuedMessageCount(),
                              outstation(2).getQueuedMessageCount());
    };
    router.process();
    // First call: outstation 1 queues, giving (1,0). Second call: outstation 2, giving (1,1). The
    // third call ends the cycle without stepping anyone. The next call starts over at outstation 1
    // and gives (2,1).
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
    // A simulated outstation 3 is added under the transponder and connected to the simulated
    // transponder, so its due alert can reach the transponder queue.
    auto device =
        std::make_shared<DynamicOutstation>(&transponder(), 3, nullptr, 60, 10, 30, 30, &lcc);
    transponder().addSimOutstation(device);
    transponder().setSiteDataReceived(true);
    device->setSimTransponderConnected(true);
    arrangeContinuousAlert(*device);
    ticks.fake.advance(10000);
    router.process();
    // With the site's status as loaded, the step queues nothing on the transponder.
    EXPECT_EQ(transponder().getQueuedMessageCount(), 0);

    StationStatus status;
    transponder().getStationStatus(status);
    // With status byte 2 set to 0x01 and stored back, the same step queues the alert's message.
    status.setStatusByte2(0x01);
    transponder().setStationStatus(status);
    router.process();
    EXPECT_EQ(transponder().getQueuedMessageCount(), 1);
}

TEST_F(SimServiceTest, LccStepQueuesOnTheLccUnderTheTransponderAddress)
{
    router.setLccSimulationMode(lcc.getAddress());
    // A simulated transponder at 6 under the LCC, carrying an outstation 3 connected to the
    // simulated LCC.
    auto simulated = std::make_shared<Transponder>(&lcc, nullptr, 6, "[UNDEFINED]");
    lcc.addSimTransponder(simulated);
    auto device =
        std::make_shared<DynamicOutstation>(simulated.get(), 3, nullptr, 60, 10, 30, 30, &lcc);
    simulated->addSimOutstation(device);
    simulated->setSiteDataReceived(true);
    device->setSimLccConnected(true);
    arrangeContinuousAlert(*device);
    ticks.fake.advance(10000);
    // The LCC-level call queues the due alert's message on the LCC itself, not on the transponder.
    router.sendSimLccQueuedTrafficData();
    EXPECT_EQ(lcc.getQueuedMessageCount(), 1);
    lcc.setSimConnected(true);
    std::uint8_t address = 0;
    ASSERT_NE(lcc.takeNextMessage(address), nullptr);
    // The message is taken after the LCC is marked connected, and it comes out under the
    // transponder's address 6, not the outstation's or the LCC's.
    EXPECT_EQ(address, 6);
}

// ---- Servicing.

TEST_F(SimServiceTest, ServicingSendsTheNextQueuedMessageOnceAndLogsIt)
{
    router.setOutstationSimulationMode(kTransponder, false);
    SimSecondaryStation* station = activate(kOutstation, SimSlaveLookup::kOutstationKind);
    outstation().queueMessage(std::make_unique<SimExtendedStatusReply>(ExtendedStatus()));
    outstation().queueMessage(std::make_unique<SimExtendedStatusReply>(ExtendedStatus()));
    // Nothing leaves while the simulated link is down.
    router.serviceSimulatedDevice(kOutstation);
    EXPECT_EQ(station->getQueuedMessages(), 0u);

    (void)outstation().setSimConnected(true);
    router.setSimLinkSelection(1);
    // One message per call: after calls 1, 2 and 3 the station holds 1, 2 and 2, since the third
    // call finds the outstation's queue empty.
    for (std::uint32_t call = 1; call <= 3; ++call) {
        router.serviceSimulatedDevice(kOutstation);
        EXPECT_EQ(station->getQueuedMessages(), std::min(call, 2u));
    }
    const auto entries = logged("EXTENDED STATUS REPLY");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getAddress(), kOutstation);
    EXPECT_EQ(entries[0]->getPlaceName(), MessageRouter::kSerialEndpoint);
    // The entry's spare flag follows the link selection of 1 set above.
    EXPECT_TRUE(entries[0]->getSpareFlag());  // the simulation link selection
    EXPECT_EQ(outstation().getQueuedMessageCount(), 0);
}

TEST_F(SimServiceTest, QueuedStationStatusGoesOutAsAReplyWithNumberZero)
{
    router.setTransponderSimulationMode(false);
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    connectStation(*station);
    // The status sent on connecting goes first.
    EXPECT_EQ(nextPacket(*station).substr(0, 14), "01 05 00 00 21");
    ASSERT_EQ(station->getQueuedMessages(), 0u);
    StationStatus status;
    transponder().getStationStatus(status);
    transponder().queueMessage(std::make_unique<SimStationStatusData>(status));
    // Stored as 9 to show that a queued station status ignores it: the packet still carries 00.
    router.setMessageNumber(9);  // the SITE DATA just answered
    router.serviceSimulatedDevice(kTransponder);
    EXPECT_EQ(nextPacket(*station).substr(0, 14), "01 05 00 00 21");
    // Two status records: the one sent on connecting and the one just serviced.
    EXPECT_EQ(logged("STATION STATUS DATA").size(), 2u);
}

TEST_F(SimServiceTest, LccServicingMarksWhoseMessageItIsAndRunsOnEveryPass)
{
    router.setLccSimulationMode(lcc.getAddress());
    // Raising the simulated LCC's link sends its status as a reply: addressed to the LCC, with
    // header byte 3 zero.
    router.simLinkChanged(lcc.getAddress(), true, kLapbPeerText);
    ASSERT_EQ(lapb.queued.size(), 1u);  // the status on connecting, as a reply
    EXPECT_EQ(lapb.queued[0].header1, lcc.getAddress());
    EXPECT_EQ(lapb.queued[0].header3, 0);

    StationStatus status;
    lcc.getStationStatus(status);
    // Two statuses are queued on the LCC, one under transponder 6 and one under the LCC's own
    // address. Each is sent with its own address in header 1.
    lcc.queueMessage(std::make_unique<SimStationStatusData>(status), 6);
    lcc.queueMessage(std::make_unique<SimStationStatusData>(status), lcc.getAddress());
    const std::size_t before = logCount();
    // Three passes send both queued statuses, in the order they were queued. Each send's log
    // record carries the same address as its LAPB header.
    router.process();
    router.process();
    router.process();
    ASSERT_EQ(lapb.queued.size(), 3u);
    EXPECT_EQ(lapb.queued[1].header1, 6);
    EXPECT_EQ(lapb.queued[2].header1, lcc.getAddress());
    const auto entries = messagesLoggedSince(before);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getAddress(), 6);
    EXPECT_EQ(entries[1]->getAddress(), lcc.getAddress());
}

TEST_F(SimServiceTest, PanelAndStationThreadsShareTheTagsAndTheStation)
{
    // No processor is set, so no hook records anything from the two threads at once.
    router.setProcessor(nullptr);
    router.setOutstationSimulationMode(kTransponder, false);
    SimSecondaryStation* station = activate(kOutstation, SimSlaveLookup::kOutstationKind);
    (void)outstation().setSimConnected(true);
    constexpr int kEach = 300;
    // The panel thread sends 300 replies through the router while the main thread queues, services
    // and steps 300 more on the same station.
    std::thread panel([&] {
        for (int i = 0; i < kEach; ++i)
            router.sendSimExtendedStatusReply(kOutstation, MessageRouter::kSerialEndpoint);
    });
    for (int i = 0; i < kEach; ++i) {
        outstation().queueMessage(std::make_unique<SimExtendedStatusReply>(ExtendedStatus()));
        router.serviceSimulatedDevice(kOutstation);
        router.process();
    }
    panel.join();
    // 600 tags for 600 sends means no two sends shared a tag and none was skipped. The station's
    // queue and the log both hold all 600.
    EXPECT_EQ(router.getLastTag(), 2 * kEach);
    EXPECT_EQ(station->getQueuedMessages(), 2u * kEach);
    EXPECT_EQ(logged("EXTENDED STATUS REPLY").size(), 2u * kEach);
}

// ---- Link changes.

TEST_F(SimServiceTest, OutstationLinkUpSendsExtendedStatusUnlessScripted)
{
    // Each run deactivates and reactivates the station and marks the outstation unconnected, so
    // the SNRM is a real link-up in both modes.
    for (bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "manual");
        router.setOutstationSimulationMode(kTransponder, scripted);
        simLookup.deactivate(kOutstation);
        SimSecondaryStation* station = activate(kOutstation, SimSlaveLookup::kOutstationKind);
        (void)outstation().setSimConnected(false);
        const std::size_t before = logCount();
        connectStation(*station);  // the station reports the link up
        bool connected = false;
        bool responding = false;
        outstation().getConnectionState(connected, responding);
        EXPECT_TRUE(connected && responding);
        // Manual mode queues and logs one extended status reply on link-up; scripted mode sends
        // nothing. The connection flags are set either way.
        EXPECT_EQ(station->getQueuedMessages(), scripted ? 0u : 1u);
        EXPECT_EQ(logCount() - before, scripted ? 0u : 1u);
    }
}

TEST_F(SimServiceTest, LinkChangesOfTheSimulatedTransponder)
{
    router.setTransponderSimulationMode(false);
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    // The stored number is set to 7, and both statuses below still carry 00 as replies.
    router.setMessageNumber(7);
    // The router's link-up logs a status. connectStation's own report then sends a second one, and
    // that second one is the packet read back.
    router.simLinkChanged(kTransponder, true, MessageRouter::kSerialEndpoint);
    EXPECT_EQ(logged("STATION STATUS DATA").size(), 1u);
    connectStation(*station);  // its own report sends a second status
    EXPECT_EQ(nextPacket(*station).substr(0, 14), "01 05 00 00 21");

    // Link down clears both flags. A restart sets them again and logs a third status; the down
    // itself logs nothing.
    router.simLinkChanged(kTransponder, false, MessageRouter::kSerialEndpoint);
    bool connected = true;
    bool responding = true;
    transponder().getConnectionState(connected, responding);
    EXPECT_FALSE(connected || responding);
    router.simDeviceRestarted(kTransponder);
    transponder().getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
    EXPECT_EQ(logged("STATION STATUS DATA").size(), 3u);

    // A script sends nothing of its own, but the flags follow the link.
    router.setTransponderSimulationMode(true);
    router.simLinkChanged(kTransponder, false, MessageRouter::kSerialEndpoint);
    router.simLinkChanged(kTransponder, true, MessageRouter::kSerialEndpoint);
    transponder().getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
    EXPECT_EQ(logged("STATION STATUS DATA").size(), 3u);
}

TEST_F(SimServiceTest, RestartedOutstationReportsItsLinkReestablished)
{
    router.setOutstationSimulationMode(kTransponder, false);
    SimSecondaryStation* station = activate(kOutstation, SimSlaveLookup::kOutstationKind);
    connectStation(*station);
    // The poll timeout leaves the station in LinkLost. The next SNRM is then a re-establishment of
    // the link.
    station->pollTimedOut();  // the link is lost
    ASSERT_EQ(station->getState(), SimSecondaryStation::LinkLost);
    const std::size_t before = logCount();
    connectStation(*station);  // and set up again: a restart
    const auto entries = messagesLoggedSince(before);
    // The restart logs exactly one record, the outstation's extended status reply.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getSummaryText(), "EXTENDED STATUS REPLY");
    bool connected = false;
    bool responding = false;
    outstation().getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
}

TEST_F(SimServiceTest, SimulatedLccRestartSendsItsStationStatus)
{
    router.setLccSimulationMode(lcc.getAddress());
    // Stored as 4, yet the restart's status carries 0 in header byte 3. It is logged with the LCC
    // status type.
    router.setMessageNumber(4);
    router.simDeviceRestarted(lcc.getAddress());
    ASSERT_EQ(lapb.queued.size(), 1u);
    EXPECT_EQ(lapb.queued[0].header3, 0);
    const auto entries = logged("STATION STATUS DATA");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccStationStatusData);
    // The LCC's link going down sends nothing.
    router.simLinkChanged(lcc.getAddress(), false, kLapbPeerText);
    EXPECT_EQ(lapb.queued.size(), 1u);
}

TEST_F(SimServiceTest, LinkChangesOutsideTheSimulationModesDoNothing)
{
    // In LCC transponder mode, a transponder link-up and a restart log and queue nothing.
    router.setLccTransponderMode();
    router.simLinkChanged(kTransponder, true, MessageRouter::kSerialEndpoint);
    router.simDeviceRestarted(kTransponder);
    // In IP outstation simulation mode, a restart of outstation 1 through this call also logs and
    // queues nothing.
    router.setIpOutstationSimulationMode(kTransponder, false);
    router.simDeviceRestarted(kOutstation);
    EXPECT_EQ(logCount(), 0u);
    EXPECT_TRUE(lapb.queued.empty());
}

// ---- Panel senders.

TEST_F(SimServiceTest, OutstationPanelSendsTrafficDataPerSiteInAscendingOrder)
{
    router.setOutstationSimulationMode(kTransponder, false);
    SimSecondaryStation* station = activate(kOutstation, SimSlaveLookup::kOutstationKind);
    const std::int32_t sequenceNumber = giveData(outstation());
    // Both site messages go to the station's queue as well as to the log.
    EXPECT_NE(router.sendSimTrafficData(kOutstation, MessageRouter::kSerialEndpoint), 0);
    const auto traffic = logged("TRAFFIC DATA");
    ASSERT_EQ(traffic.size(), 2u);
    // Site 2 has two records and goes first; site 4 has one.
    EXPECT_GT(traffic[0]->getBytes().size(), traffic[1]->getBytes().size());
    EXPECT_EQ(station->getQueuedMessages(), 2u);

    // A sequence number that giveData did not raise returns 0. Only the raised one sends, logging
    // one DRASK ALERT.
    EXPECT_EQ(router.sendSimDraskAlert(kOutstation, sequenceNumber + 1, 0,
                                       MessageRouter::kSerialEndpoint),
              0);
    EXPECT_NE(
        router.sendSimDraskAlert(kOutstation, sequenceNumber, 0, MessageRouter::kSerialEndpoint),
        0);
    EXPECT_EQ(logged("DRASK ALERT").size(), 1u);
    // An outstation the configuration lacks sends nothing.
    EXPECT_EQ(router.sendSimExtendedStatusReply(9, MessageRouter::kSerialEndpoint), 0);
}

// Every panel sender of the two link levels, on the LAPB link of the simulated LCC or the
// simulated transponder's station: what is sent, to whom, numbered how and logged as what.
TEST_F(SimServiceTest, LinkLevelPanelSendersAsATable)
{
    const std::uint8_t lccAddress = lcc.getAddress();
    // Transponder 6 with an outstation 3 under the LCC, and a second outstation 3 under the
    // fixture's transponder. Each outstation has its own alert.
    auto simulated = std::make_shared<Transponder>(&lcc, nullptr, 6, "[UNDEFINED]");
    lcc.addSimTransponder(simulated);
    const std::int32_t lccAlert = giveData(*addSimOutstation(*simulated, 3));
    const std::int32_t tprAlert = giveData(*addSimOutstation(transponder(), 3));
    std::uint64_t tprFault = 0;
    // Three faults: one for the transponder's outstation, one for transponder 6 at the LCC, and
    // one for the LCC itself. Each call fills in the fault's 64-bit id.
    ASSERT_TRUE(transponder().addFault(tprFault, FaultReport::kOutstation, 3, 2, 0, 1));
    std::uint64_t transponderFault = 0;
    ASSERT_TRUE(lcc.addFault(transponderFault, FaultReport::kTransponder, 6, 15, 0, 1, 6));
    std::uint64_t lccFault = 0;
    ASSERT_TRUE(lcc.addFault(lccFault, FaultReport::kLcc, lccAddress, 2, 0, 1, 0));
    // Fault ids go to the senders in two 32-bit halves. For example, an id of 0x0000000200000007
    // gives low 7 and high 2.
    auto low = [](std::uint64_t id) { return static_cast<std::uint32_t>(id); };
    auto high = [](std::uint64_t id) { return static_cast<std::uint32_t>(id >> 32); };

    // Each row gives the sender, which link it uses, the address its records carry, the log types
    // in order, and the header byte 3 expected while 12 is stored.
    struct Row {
        const char* name;
        bool lcc;
        std::function<MessageTag()> call;
        std::uint8_t to;
        std::vector<LogType> logged;
        std::uint8_t number;  // header byte 3 with 12 stored
    };
    // Status rows carry the stored 12. Fault, alert and traffic rows carry 0. Traffic rows log two
    // messages, one each for sites 2 and 4.
    const std::vector<Row> rows = {
        {"tpr station status",
         false,
         [&] { return router.sendSimTprStationStatus(kTransponder); },
         kTransponder,
         {LogType::TprStationStatusData},
         12},
        {"tpr fault report",
         false,
         [&] { return router.sendSimTprFaultReport(kTransponder, low(tprFault), high(tprFault)); },
         kTransponder,
         {LogType::TprFaultReportReply},
         0},
        {"tpr ext status",
         false,
         [&] { return router.sendSimTprExtStatusData(kTransponder, 3); },
         kTransponder,
         {LogType::TprExtendedStatusData},
         12},
        {"tpr alert",
         false,
         [&] { return router.sendSimTprDraskAlert(kTransponder, 3, tprAlert); },
         kTransponder,
         {LogType::TprDraskAlert},
         0},
        {"tpr traffic",
         false,
         [&] { return router.sendSimTprTrafficData(kTransponder, 3); },
         kTransponder,
         {LogType::TprTrafficData, LogType::TprTrafficData},
         0},
        {"lcc station status",
         true,
         [&] { return router.sendSimLccStationStatus(lccAddress); },
         lccAddress,
         {LogType::LccStationStatusData},
         12},
        {"lcc ext status",
         true,
         [&] { return router.sendSimLccExtStatusData(6, 3); },
         6,
         {LogType::TprExtendedStatusData},
         12},
        {"lcc alert",
         true,
         [&] { return router.sendSimLccDraskAlert(6, 3, lccAlert); },
         6,
         {LogType::TprDraskAlert},
         0},
        {"lcc traffic",
         true,
         [&] { return router.sendSimLccTrafficData(6, 3); },
         6,
         {LogType::TprTrafficData, LogType::TprTrafficData},
         0},
        // A transponder that does not answer is reported under its own address, whatever
        // address the panel gave.
        {"lcc fault of a silent transponder",
         true,
         [&] {
             // The LCC's address is passed, but the fault belongs to transponder 6, so the record
             // and the LAPB header carry 6.
             return router.sendSimLccFaultReport(lccAddress, low(transponderFault),
                                                 high(transponderFault));
         },
         6,
         {LogType::TprFaultReportReply},
         0},
        {"lcc own fault",
         true,
         [&] { return router.sendSimLccFaultReport(lccAddress, low(lccFault), high(lccFault)); },
         lccAddress,
         {LogType::LccFaultReportReply},
         0},
    };
    // One connected transponder station serves all the transponder rows. The poll count carries
    // over from row to row.
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    connectStation(*station);
    // Each row sets its mode, stores 12, marks the log and empties the LAPB record, so its checks
    // see only its own sends.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.lcc)
            router.setLccSimulationMode(lccAddress);
        else
            router.setTransponderSimulationMode(false);
        router.setMessageNumber(12);
        const std::size_t before = logCount();
        lapb.queued.clear();
        EXPECT_NE(row.call(), 0);
        const auto entries = messagesLoggedSince(before);
        ASSERT_EQ(entries.size(), row.logged.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->getType(), row.logged[i]);
            EXPECT_EQ(entries[i]->getAddress(), row.to);
        }
        // LCC rows check the first LAPB message's addressee and number. Transponder rows poll once
        // per logged message and compare the first four header bytes; for 12 that is "01 05 00
        // 0C".
        if (row.lcc) {
            ASSERT_EQ(lapb.queued.size(), row.logged.size());
            EXPECT_EQ(lapb.queued[0].header1, row.to);
            EXPECT_EQ(lapb.queued[0].header3, row.number);
        } else {
            for (std::size_t i = 0; i < row.logged.size(); ++i)
                EXPECT_EQ(nextPacket(*station).substr(0, 11), "01 05 00 " + byteToHex(row.number));
        }
    }
}

TEST_F(SimServiceTest, PanelSendersWithoutTheirModelObjectsSendNothing)
{
    // In this fixture, transponder 9 does not exist, fault id 77 was never added, no outstation 3
    // was added under the transponder and no transponder 6 under the LCC.
    router.setTransponderSimulationMode(false);
    activate(kTransponder, SimSlaveLookup::kTransponderKind);
    const std::vector<std::function<MessageTag()>> calls = {
        [&] { return router.sendSimTprStationStatus(9); },
        [&] { return router.sendSimTprFaultReport(kTransponder, 77, 0); },
        [&] { return router.sendSimTprExtStatusData(kTransponder, 3); },
        [&] { return router.sendSimTprDraskAlert(kTransponder, 3, 0); },
        [&] { return router.sendSimTprTrafficData(kTransponder, 3); },
        [&] { return router.sendSimLccExtStatusData(6, 3); },
        [&] { return router.sendSimLccDraskAlert(6, 3, 0); },
        [&] { return router.sendSimLccTrafficData(6, 3); },
        [&] { return router.sendSimLccFaultReport(2, 77, 0); },
    };
    // Every sender that lacks its model object returns 0, and none of them logs anything.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), 0) << i;
    EXPECT_EQ(logCount(), 0u);
}

}  // namespace
