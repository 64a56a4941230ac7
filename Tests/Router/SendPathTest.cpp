// The router's send path: dispatch by mode, the tag and message-number rules, the five master
// station operations on real station queues (serial, IP) and a recording LAPB queue, every
// per-message sender with what it keeps, and the three UPDATE TIME broadcasts. The sample site
// of Data/ is read by the real station model.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Comms/IpSlaveLookup.h"
#include "Comms/IpStationTestSupport.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Comms/PolledStationFixture.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/LogEntry.h"
#include "Platform/Clock.h"
#include "Protocol/Lcc/LccStationStatusRequest.h"
#include "Protocol/LogType.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Transponder/TransponderStationStatusRequest.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/RecordingQueue.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"
#include "Support/SourceTree.h"

namespace {

using polledtest::bytesOf;

// Drives MessageRouter's send path against real serial and IP station queues, a LAPB queue that
// records instead of transmitting, and a script hook that records what it is told, with the sample
// site configuration read from Data/. SendPathTest builds these in a set order: the router is the
// last member, so it is constructed after every queue it is given. Each test puts the router into
// a mode, sends, and then checks the tag that comes back, the message number, the station queues,
// the cached event-log entries and the router's kept records. IpSendTest, OutstationSendTest,
// LinkSendTest and LccSendTest add connected IP peers, a serial outstation setup, a run over both
// transponder links, and the LCC link.
const std::string kSerial = MessageRouter::kSerialEndpoint;
const std::string kLapb = MessageRouter::kLapbEndpoint;
// The link and station tests below use this address as the LCC.
constexpr std::uint8_t kLccAddress = 2;  // 001/2/000/000 in the sample site
constexpr std::uint8_t kTransponder = 5;

// Tests read their site files from this folder, so they run from any working directory.
std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// What the script would be told, from any thread.
class RecordingHooks : public ScriptHooks {
public:
    struct Sent {
        std::uint8_t address;
        MessageTag tag;
        ByteSequence bytes;
    };

    // The mutex is needed because the thread test and the LAPB timer checks can reach the router
    // from several threads at once.
    void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                const ByteSequence& message) override
    {
        std::lock_guard lock(m_mutex);
        m_sent.push_back(Sent{address, tag, message});
    }
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    void receiveMessage(std::uint8_t, const ByteSequence&) override {}
    void deviceNotResponding(std::uint8_t) override {}
    bool usesConfiguration() const override { return usesConfigurationFile; }
    std::uint8_t getTransponderAddress() const override { return scriptTransponder; }

    // Returns a copy taken under the lock, so a caller can read it while senders keep running.
    std::vector<Sent> sent() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    // Returns an empty sequence when nothing has been sent yet, so comparisons still work before
    // the first send.
    ByteSequence lastBytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent.empty() ? ByteSequence() : m_sent.back().bytes;
    }

    bool usesConfigurationFile = true;
    std::uint8_t scriptTransponder = 0;

private:
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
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
        bool raw;
    };

    void queueMessage(MessageTag tag, std::uint8_t header0, std::uint8_t header1,
                      std::uint8_t header3, const ByteSequence& message) override
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(Queued{tag, header0, header1, header3, message, false});
    }
    // A raw message has no tag, so it is stored with tag 0 and raw set. This lets tests tell it
    // apart from tagged requests.
    void queueRawMessage(const ByteSequence& message, std::uint8_t header0, std::uint8_t header1,
                         std::uint8_t header3) override
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(Queued{0, header0, header1, header3, message, true});
    }
    std::vector<Queued> queued() const
    {
        std::lock_guard lock(m_mutex);
        return m_queued;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Queued> m_queued;
};

// Opens the tables to the tests.
class TestRouter : public MessageRouter {
public:
    using MessageRouter::MessageRouter;

    void setLastTag(MessageTag tag) { m_lastTag.store(tag); }
    // kind is 1-based here, hence kind - 1. osRecord and parameter take 0-based kinds.
    TprRequestRecord& tprRecord(int kind, std::uint8_t address)
    {
        return m_tprRequests[kind - 1][slot(address)];
    }
    OsRequestRecord& osRecord(int kind, std::uint8_t address)
    {
        return m_osRequests[kind][slot(address)];
    }
    std::uint8_t parameter(int kind, std::uint8_t address) const
    {
        return m_requestParameters[kind][slot(address)];
    }
    ByteSequence keptSiteData(std::uint8_t address) const { return m_siteData[slot(address)]; }
    std::uint8_t resetDeviceData() const { return m_resetDeviceData.load(); }
    void setResetDeviceData(std::uint8_t value) { m_resetDeviceData.store(value); }
    std::uint8_t lccLinkFlag(int index) const { return m_lccLinkFlags[index].load(); }
};

// Sends the trace file to the temp directory and gives the event log its own name, so test runs do
// not touch a real log.
OwnedServices::Options quietServices()
{
    OwnedServices::Options options;
    options.traceFileName = (std::filesystem::temp_directory_path() / "vesk-send.mtr").string();
    options.eventLogName = "vesk-send.log";
    return options;
}

class SendPathTest : public ::testing::Test {
protected:
    // File logging is suspended, so entries only reach the cache that logged() reads. The fixed
    // fake clock keeps time-bearing messages the same on every run. Stations must exist before the
    // router is told about its hooks and sends.
    SendPathTest()
    {
        services.eventLog().setFileLoggingSuspended(true);
        clock.fake.set(platform::makeLocalTime(2026, 12, 13, 12, 34, 56, 0));
        lookup.createStations(router);
        router.setProcessor(&hooks);
    }
    ~SendPathTest() override
    {
        // The stations go before the router they report to.
        ipLookup.deleteAll();
        // Detaches any scripted adapter a test attached before the lookup goes away.
        lookup.setSccDevice(nullptr);
    }

    // The tokenizer splits on commas and treats '!' as its other marker. ip selects the IP form of
    // the configuration. A failed read stops the test with the parser's error.
    void load(const char* file, bool ip = false)
    {
        FileTokenizer tokenizer((dataFolder() / file).string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, ip)) << error;
    }

    // Every cached entry, oldest first.
    std::vector<std::shared_ptr<const LogEntry>> logged()
    {
        return services.eventLog().cachedEntries();
    }
    std::size_t loggedCount() { return logged().size(); }
    std::shared_ptr<const LogEntry> lastLogged()
    {
        auto entries = logged();
        return entries.empty() ? nullptr : entries.back();
    }

    // An address with no station counts as 0 queued, so rejection tests need no station to exist.
    std::uint32_t queuedAt(std::uint8_t address)
    {
        SecondaryStation* station = lookup.getStation(address);
        return station != nullptr ? station->getQueuedMessages() : 0;
    }
    // Drains the shared broadcast queue, so a second call only sees broadcasts made after the
    // first.
    std::vector<ByteSequence> broadcasts()
    {
        std::vector<ByteSequence> entries;
        ByteSequence entry;
        while (lookup.shared().broadcasts.pop(entry))
            entries.push_back(entry);
        return entries;
    }

    // Ticks start at 1000 rather than 0, and tests advance them by hand to expire reply timeouts.
    platform::ScopedFakeTicks ticks{1000u};
    platform::ScopedFakeClock clock;
    OwnedServices services{quietServices()};
    testsupport::RecordingQueue window;
    LCC lcc{&window.queue};
    SlaveLookup lookup{services.statistics()};
    IpSlaveLookup ipLookup{services};
    RecordingLapb lapb;
    RecordingHooks hooks;
    TestRouter router{services, &lcc, &lookup, nullptr, &ipLookup, nullptr, &lapb, nullptr};
};

// ---- Tags and message numbers ----

TEST_F(SendPathTest, TagAfterTheLargestIsOne)
{
    // The log and queue side effects are not checked here, only the tags.
    load("site.mot");
    router.setTransponderOutstationMode(kTransponder);
    lookup.addToPollList(1, true);
    // The last tag is set to the largest 32-bit signed value. The next tag wraps to 1, not 0,
    // because 0 is the return value that means rejected.
    router.setLastTag(2147483647);
    EXPECT_EQ(router.sendDeviceModificationRequest(1, false), 1);
    EXPECT_EQ(router.sendDeviceModificationRequest(1, false), 2);
    EXPECT_EQ(hooks.sent().front().tag, 1);
}

struct NumberRow {
    std::uint8_t before;
    bool reply;
    std::uint8_t queuedWith;
};

// Each row gives the message number before the send, whether the request is a reply, and the
// number expected both in header3 and in the router afterwards. A reply carries 0 and sets the
// number to 0, except from 255, where the wrap to 1 wins. Other sends step by one, 254 to 255, and
// 255 or 0 becomes 1. Worked: before 7, no reply, so 8 is queued and stored.
TEST_F(SendPathTest, MessageNumberRuleOnEveryLinkThatNumbers)
{
    const NumberRow rows[] = {{255, true, 1}, {7, true, 0},      {7, false, 8},
                              {0, false, 1},  {254, false, 255}, {255, false, 1}};
    const TransponderStationStatusRequest request;
    // On the LAPB link, header3 of the last queued entry is the number on the wire.
    router.setInstationLccMode(kLccAddress);
    for (const NumberRow& row : rows) {
        router.setMessageNumber(row.before);
        ASSERT_NE(router.sendToLcc(kTransponder, request, row.reply), 0);
        EXPECT_EQ(lapb.queued().back().header3, row.queuedWith) << int(row.before);
        EXPECT_EQ(router.getMessageNumber(), row.queuedWith);
    }
    // Leaving the mode starts the numbers again: the first request carries 1.
    router.clearMode();
    router.setInstationLccMode(kLccAddress);
    router.sendToLcc(kTransponder, request, false);
    EXPECT_EQ(lapb.queued().back().header3, 1);
}

// The transponder link's header on the wire: [destination, 1, packet 0, number] + message.
TEST_F(SendPathTest, TransponderRequestLeavesWithItsPacketHeader)
{
    // The adapter plays the station's side of the serial line. Each scripted reply answers the
    // next thing the station sends.
    polledtest::ScriptedAdapter adapter(services);
    lookup.setSccDevice(&adapter);
    lookup.addToPollList(kTransponder, false);
    SecondaryStation* station = lookup.getStation(kTransponder);
    // Queues one scripted reply and polls until a turn completes. When no reply is left pending,
    // it advances the fake ticks by the reply timeout so the station stops waiting. The 50-step
    // cap keeps a broken exchange from hanging. It returns everything the adapter has been sent.
    auto turn = [&](const std::string& reply) {
        adapter.reply(reply);
        for (int step = 0; step < 50; ++step) {
            if (station->pollOnce(nullptr))
                break;
            if (adapter.pendingReplies() == 0)
                ticks.fake.advance(SecondaryStation::kReplyTimeoutMs);
        }
        return adapter.sent();
    };
    // The first turn brings the link up, so the request below goes out on a running link.
    ASSERT_EQ(turn("05 73"), std::vector<std::string>{"05 93"});

    router.setLccTransponderMode();
    // Number 255 with a reply wraps to 1, which is the 01 in the fourth header byte of the
    // expected frame.
    router.setMessageNumber(255);
    ASSERT_NE(router.sendToTransponder(kTransponder, TransponderStationStatusRequest(), true), 0);
    EXPECT_EQ(turn("05 31"), std::vector<std::string>{"05 10 05 01 00 01 20"});
}

// A request sent starts its timer under the destination with the number it carries.
TEST_F(SendPathTest, SentRequestStartsItsTimer)
{
    load("site.mot");
    lookup.addToPollList(kTransponder, false);
    router.setLccTransponderMode();
    // Timers only run while timeouts are enabled. The second half of the test shows that disabling
    // them leaves the record's timer stopped.
    router.setMessageTimeout(5000);
    router.setTimeoutsEnabled(true);
    router.setMessageNumber(20);
    ASSERT_NE(router.sendTprDeviceData(kTransponder, 1), 0);
    EXPECT_TRUE(router.tprRecord(5, kTransponder).timer.isRunning());
    // Sent with number 20, the request carries 21, and the record under kind 5 keeps that number
    // for matching.
    EXPECT_EQ(router.tprRecord(5, kTransponder).messageNumber, 21u);

    router.setTimeoutsEnabled(false);
    ASSERT_NE(router.sendTprReset(kTransponder, false), 0);
    EXPECT_FALSE(router.tprRecord(8, kTransponder).timer.isRunning());
}

// ---- send by mode ----

TEST_F(SendPathTest, OalModesSendNothingAndLogNothing)
{
    load("site.mot");
    lookup.addToPollList(1, true);
    // Runs the same checks in the serial OAL mode and then the IP OAL mode.
    for (int ip = 0; ip < 2; ++ip) {
        if (ip == 0)
            router.setOalMode(kTransponder);
        else
            router.setIpOalMode(kTransponder);
        EXPECT_EQ(router.send(1, DeviceModificationRequest(), kSerial, false), 0);
        EXPECT_EQ(router.sendDeviceModificationRequest(1, false), 0);
        EXPECT_EQ(router.sendDeviceData(1, false), 0);
        EXPECT_EQ(router.sendOutstationControl(1, false), 0);
    }
    // No queue, log entry, tag or script notice shows up in either mode.
    EXPECT_EQ(queuedAt(1), 0u);
    EXPECT_EQ(loggedCount(), 0u);
    EXPECT_EQ(router.getLastTag(), 0);
    EXPECT_TRUE(hooks.sent().empty());
}

// A rejected call takes no tag, no message number and queues nothing.
TEST_F(SendPathTest, StationOperationsRejectWithoutSideEffects)
{
    // Station 9 exists on both the serial poll list and the IP lookup, so the rejections below
    // come from the address or endpoint, not from a missing station.
    lookup.addToPollList(9, false);
    ipLookup.add(9, "127.0.0.91:4000", &router, 0);
    const TransponderStationStatusRequest request;
    struct Reject {
        const char* name;
        std::function<MessageTag()> call;
    };
    // The rows cover 0 and 255 as addresses, an address not on the poll list, an endpoint with no
    // IP station, and the serial endpoint text given to an IP sender. The IP LCC sender has no 255
    // row because it accepts that address as a broadcast, as IpSendTest shows.
    const Reject rejects[] = {
        {"outstation 0", [&] { return router.sendToOutstation(0, request); }},
        {"outstation 255", [&] { return router.sendToOutstation(255, request); }},
        {"outstation not polled", [&] { return router.sendToOutstation(8, request); }},
        {"transponder 0", [&] { return router.sendToTransponder(0, request, false); }},
        {"transponder 255", [&] { return router.sendToTransponder(255, request, false); }},
        {"transponder not polled", [&] { return router.sendToTransponder(8, request, false); }},
        {"lcc 0", [&] { return router.sendToLcc(0, request, false); }},
        {"lcc 255", [&] { return router.sendToLcc(255, request, false); }},
        {"ip outstation 0",
         [&] { return router.sendToIpOutstation(0, request, "127.0.0.91:4000"); }},
        {"ip outstation 255",
         [&] { return router.sendToIpOutstation(255, request, "127.0.0.91:4000"); }},
        {"ip outstation unknown",
         [&] { return router.sendToIpOutstation(9, request, "1.2.3.4:5"); }},
        {"ip lcc 0", [&] { return router.sendToIpLcc(0, request, "127.0.0.91:4000", false); }},
        {"ip lcc unknown", [&] { return router.sendToIpLcc(9, request, "1.2.3.4:5", false); }},
        {"serial text for ip", [&] { return router.sendToIpLcc(9, request, kSerial, false); }},
    };
    // 40 is set so the test can see that no rejected call moved the number.
    router.setMessageNumber(40);
    for (const Reject& reject : rejects) {
        EXPECT_EQ(reject.call(), 0) << reject.name;
        EXPECT_EQ(router.getLastTag(), 0) << reject.name;
        EXPECT_EQ(router.getMessageNumber(), 40) << reject.name;
    }
    EXPECT_EQ(queuedAt(9), 0u);
    EXPECT_TRUE(lapb.queued().empty());
    EXPECT_TRUE(hooks.sent().empty());
}

TEST_F(SendPathTest, SendPicksTheStationOfTheMode)
{
    lookup.addToPollList(kTransponder, false);
    const TransponderStationStatusRequest request;

    // The transponder-outstation mode and the LCC-transponder mode both queue on the serial
    // station. Only the second one numbers its messages, so one send moves the number from 0 to 1.
    router.setTransponderOutstationMode(kTransponder);
    EXPECT_EQ(router.send(kTransponder, request, kSerial, false), 1);
    router.setLccTransponderMode();
    EXPECT_EQ(router.send(kTransponder, request, kSerial, false), 2);
    EXPECT_EQ(queuedAt(kTransponder), 2u);
    EXPECT_EQ(router.getMessageNumber(), 1);  // only the transponder link numbers

    router.setInstationLccMode(kLccAddress);
    // With reply set, the LAPB entry carries header3 0, following the reply rule above. header0 is
    // the destination.
    EXPECT_EQ(router.send(kTransponder, request, kSerial, true), 3);
    ASSERT_EQ(lapb.queued().size(), 1u);
    EXPECT_EQ(lapb.queued()[0].tag, 3);
    EXPECT_EQ(lapb.queued()[0].header0, kTransponder);
    EXPECT_EQ(lapb.queued()[0].header1, 1);
    EXPECT_EQ(lapb.queued()[0].header3, 0);

    // With no mode, or in the engineers-terminal IP mode, send returns 0.
    router.clearMode();
    EXPECT_EQ(router.send(kTransponder, request, kSerial, false), 0);
    router.setEngineersTerminalIpMode();
    EXPECT_EQ(router.send(kTransponder, request, kSerial, false), 0);

    // The script hears of every queued message but those of the LAPB link.
    const auto sent = hooks.sent();
    // Only the two serial sends reached the script. The second one is the LCC-transponder send
    // with tag 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].tag, 2);
    EXPECT_EQ(sent[1].bytes, request.getBytes());
}

// ---- IP stations ----

class IpSendTest : public SendPathTest {
protected:
    // Registers the station under the endpoint with the given frame kind, has the peer listen
    // there, and cycles the station while the peer accepts and the connection completes. The
    // asserts stop the test at the first step that fails.
    void connect(const std::string& endpoint, std::uint8_t address, std::uint8_t frameKind)
    {
        ASSERT_TRUE(ipLookup.add(address, endpoint, &router, frameKind));
        station = ipLookup.find(endpoint);
        ASSERT_TRUE(peer.listenOn(endpoint));
        ASSERT_TRUE(station->connect());
        ASSERT_TRUE(peer.acceptOne([&] { station->cycle(); }));
        ASSERT_TRUE(testsupport::waitFor([&] {
            station->cycle();
            return station->isConnected();
        }));
    }
    // Reads exactly as many bytes as the expected frame holds, cycling the station meanwhile so it
    // writes. The caller then compares the bytes read with that frame.
    ByteSequence readFrame(const ByteSequence& message, std::uint16_t protocol)
    {
        const ByteSequence frame = iptest::frameOf(message, protocol);
        return peer.readExactly(frame.size(), [&] { station->cycle(); });
    }

    iptest::TestPeer peer;
    IpSlaveLookup::StationPointer station;
};

TEST_F(IpSendTest, IpLccGetsTheMessageHeaderAndAcceptsTheBroadcastAddress)
{
    const std::string endpoint = iptest::freeEndpoint(2);
    // Frame kind 1 is the kind the LCC tests use. The IP outstation test uses 0.
    connect(endpoint, 3, 1);
    router.setInstationLccIpMode(kLccAddress, false);
    router.setMessageTimeout(30000);  // as the mode's entry does: no resend within the test
    router.setMessageNumber(6);
    // Number 6 becomes 07 in the fourth header byte, after destination 03 and header1 01.
    EXPECT_EQ(router.sendToIpLcc(3, LccStationStatusRequest(1), endpoint, false), 1);
    EXPECT_EQ(readFrame(bytesOf("03 01 00 07 20"), IpMessagePacketizer::ProtocolLcc),
              iptest::frameOf(bytesOf("03 01 00 07 20"), IpMessagePacketizer::ProtocolLcc));
    // Destination 255 is accepted, gets the next tag, and carries 08 as its number.
    EXPECT_EQ(router.sendToIpLcc(255, LccStationStatusRequest(1), endpoint, false), 2);
    EXPECT_EQ(readFrame(bytesOf("FF 01 00 08 20"), IpMessagePacketizer::ProtocolLcc),
              iptest::frameOf(bytesOf("FF 01 00 08 20"), IpMessagePacketizer::ProtocolLcc));
}

TEST_F(IpSendTest, IpOutstationSenderQueuesLogsAndCounts)
{
    load("site.ip", true);
    const std::string endpoint = iptest::freeEndpoint(3);
    connect(endpoint, 1, 0);
    // Statistics start paused, so they must be resumed before the transmitted count can reach 1.
    services.statistics().setPaused(false);
    router.setInstationOutstationIpMode(kTransponder);
    router.setMessageTimeout(3000);
    router.setIpLink(true);
    const MessageTag tag = router.sendIpExtendedStatusRequest(1, endpoint, false);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(readFrame(bytesOf("11"), IpMessagePacketizer::ProtocolOutstation),
              iptest::frameOf(bytesOf("11")));
    ASSERT_EQ(loggedCount(), 1u);
    // The entry takes its place name from the endpoint and is flagged as OS.
    EXPECT_EQ(lastLogged()->getType(), LogType::ExtendedStatusRequest);
    EXPECT_EQ(lastLogged()->getPlaceName(), endpoint);
    EXPECT_TRUE(lastLogged()->isOs());
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Transmitted, 1), 1u);
    // The IP outstation sender rejects 255, unlike the IP LCC sender.
    EXPECT_EQ(router.sendToIpOutstation(255, DeviceModificationRequest(), endpoint), 0);
}

// An IP outstation sender keeps its log entry and says when nothing left.
TEST_F(SendPathTest, IpOutstationSendersReportWhatWasNotSent)
{
    load("site.ip", true);
    router.setInstationOutstationIpMode(kTransponder);
    router.setIpLink(true);
    // site.ip configures this endpoint, but no station was added for it. The idle endpoint below
    // has a station that never connects.
    const std::string missing = "127.0.0.11:4001";  // configured, but no station for it
    const std::string idle = "127.0.0.12:4002";     // a station that is not connected
    ipLookup.add(2, idle, &router, 0);

    // Seeding the reset-device-data flag shows which sends change it: a failed send leaves it at
    // 1.
    router.setResetDeviceData(1);
    EXPECT_EQ(router.sendIpDeviceData(1, missing, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 1);
    auto entries = logged();
    // A failed send still logs its own entry first, followed by a System entry naming the message
    // and the endpoint.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getType(), LogType::DeviceData);
    EXPECT_EQ(entries[0]->getPlaceName(), missing);
    EXPECT_EQ(entries[1]->getType(), LogType::System);
    EXPECT_EQ(entries[1]->getSummaryText(), "MESSAGE NOT SENT");
    EXPECT_EQ(entries[1]->getDetail(), "Unable to send DEVICE DATA to OS " + missing);

    // Not connected: the station is asked to connect, the tag stands (the request times out).
    const MessageTag tag = router.sendIpDeviceData(2, idle, false);
    EXPECT_NE(tag, 0);
    // With the IP link on, a send that got a tag clears the flag, even though the same call also
    // logged MESSAGE NOT SENT.
    EXPECT_EQ(router.resetDeviceData(), 0);
    entries = logged();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3]->getDetail(), "Unable to send DEVICE DATA to OS " + idle);

    // The control-data form logs without its endpoint, even with no station at all.
    EXPECT_EQ(router.sendIpOutstationControlWith(1, SiteControlData(bytesOf("01 02 03 04")),
                                                 missing, false),
              0);
    entries = logged();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[4]->getType(), LogType::OutstationControl);
    // The control-data form logs with an empty place name and without the OS flag. That differs
    // from the DEVICE DATA entries above.
    EXPECT_EQ(entries[4]->getPlaceName(), "");
    EXPECT_FALSE(entries[4]->isOs());
    EXPECT_EQ(entries[5]->getDetail(), "Unable to send OUTSTATION CONTROL to OS " + missing);
}

TEST_F(SendPathTest, IpOutstationKeptDataFollowsTheIpLinkFlag)
{
    load("site.ip", true);
    const std::string idle = "127.0.0.11:4001";
    ipLookup.add(1, idle, &router, 0);
    router.setInstationOutstationIpMode(kTransponder);

    // The flag starts at 1. DEVICE DATA only clears it while the IP link flag is on, and the reset
    // form sets it back to 1.
    router.setResetDeviceData(1);
    ASSERT_NE(router.sendIpDeviceData(1, idle, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 1);  // sent, but not over an IP link
    router.setIpLink(true);
    ASSERT_NE(router.sendIpDeviceData(1, idle, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 0);
    ASSERT_NE(router.sendIpResetDeviceData(1, idle, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 1);

    // The control-data form keeps its data whenever it got a tag; the resend repeats it.
    router.setIpLink(false);
    // The data given here is kept by the first send. The resend through the plain sender repeats
    // it behind the 12 byte, rather than rebuilding it from the configuration.
    const SiteControlData control(bytesOf("05 06 07 08"));
    ASSERT_NE(router.sendIpOutstationControlWith(1, control, idle, false), 0);
    ASSERT_NE(router.sendIpOutstationControl(1, idle, true), 0);
    EXPECT_EQ(hooks.lastBytes(), bytesOf("12 05 06 07 08"));
}

TEST_F(SendPathTest, IpOutstationUpdateTimeIsLoggedSentAndToldUntagged)
{
    const std::string idle = "127.0.0.11:4001";
    ipLookup.add(1, idle, &router, 0);
    router.setInstationOutstationIpMode(kTransponder);
    // The script is told twice: once tagged, by the station operation, and once with tag 0 for the
    // update-time message itself. The fixed fake clock makes the expected bytes constant.
    router.sendIpOutstationUpdateTime(1, idle);
    const auto sent = hooks.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].tag, 1);  // from the station operation
    EXPECT_EQ(sent[1].tag, 0);
    EXPECT_EQ(sent[1].bytes, bytesOf("01 0C 22 38"));
    EXPECT_EQ(logged().front()->getType(), LogType::OutstationUpdateTime);
}

// ---- Outstation link, serial ----

class OutstationSendTest : public SendPathTest {
protected:
    // Both outstations are on the poll list as outstations under configured transponder 5.
    void SetUp() override
    {
        load("site.mot");
        router.setTransponderOutstationMode(kTransponder);
        // With timeouts off, nothing else resets the retry counts, so any change seen is made by
        // the sender itself.
        router.setTimeoutsEnabled(false);  // the fresh-send resets by themselves
        lookup.addToPollList(1, true);
        lookup.addToPollList(2, true);
    }
};

TEST_F(OutstationSendTest, SendersResetTheirKindUnlessResending)
{
    struct Row {
        const char* name;
        int kind;
        std::function<MessageTag(bool)> send;
    };
    // The kind numbers are the 0-based osRecord slots. DEVICE DATA and its reset form share slot
    // 2, and both control forms share slot 3.
    const Row rows[] = {
        {"device modification", 0,
         [&](bool r) { return router.sendDeviceModificationRequest(1, r); }},
        {"extended status", 1, [&](bool r) { return router.sendExtendedStatusRequest(1, r); }},
        {"device data", 2, [&](bool r) { return router.sendDeviceData(1, r); }},
        {"reset device data", 2, [&](bool r) { return router.sendResetDeviceData(1, r); }},
        {"control", 3, [&](bool r) { return router.sendOutstationControl(1, r); }},
        {"control with", 3,
         [&](bool r) { return router.sendOutstationControlWith(1, SiteControlData(), r); }},
    };
    // A resend leaves the seeded count of 2 alone, and a fresh send zeroes it. Six rows times two
    // sends gives the 12 queued and logged.
    for (const Row& row : rows) {
        router.osRecord(row.kind, 1).retries = 2;
        EXPECT_NE(row.send(true), 0) << row.name;
        EXPECT_EQ(router.osRecord(row.kind, 1).retries, 2) << row.name;
        EXPECT_NE(row.send(false), 0) << row.name;
        EXPECT_EQ(router.osRecord(row.kind, 1).retries, 0) << row.name;
    }
    EXPECT_EQ(queuedAt(1), 12u);
    EXPECT_EQ(loggedCount(), 12u);
}

TEST_F(OutstationSendTest, DeviceDataAndItsResetFormKeepTheFlag)
{
    // The reset form sets the flag to 1 and sends a message the same size as the configured form
    // but with different bytes. The configured DEVICE DATA clears the flag.
    ASSERT_NE(router.sendResetDeviceData(1, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 1);
    const ByteSequence blank = hooks.lastBytes();
    ASSERT_NE(router.sendDeviceData(1, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 0);
    const ByteSequence configured = hooks.lastBytes();
    EXPECT_EQ(configured.size(), blank.size());
    EXPECT_NE(configured, blank);
    EXPECT_EQ(configured[0], 0x13);

    // Missing configuration: nothing sent, logged or kept.
    const std::size_t before = loggedCount();
    // Address 3 is not on the poll list, and transponder 9 is not configured. Either way nothing
    // is sent or logged, and the flag stays at 0.
    EXPECT_EQ(router.sendResetDeviceData(3, false), 0);
    EXPECT_EQ(router.resetDeviceData(), 0);
    router.setTransponderOutstationMode(9);
    EXPECT_EQ(router.sendDeviceData(1, false), 0);
    EXPECT_EQ(router.sendOutstationControl(1, false), 0);
    EXPECT_EQ(loggedCount(), before);
}

TEST_F(OutstationSendTest, ControlKeepsWhatWasSentForItsResend)
{
    // The configured control data of outstation 2 under transponder 5 is what the plain sender
    // puts after the 12 byte.
    const StaticOutstation* configured = lcc.getTransponder(kTransponder)->getStaticOutstation(2);
    ASSERT_NE(router.sendOutstationControl(2, false), 0);
    ByteSequence expected{0x12};
    expected.append(configured->getSiteControlData().getBytes());
    EXPECT_EQ(hooks.lastBytes(), expected);

    ASSERT_NE(router.sendOutstationControlWith(2, SiteControlData(bytesOf("01 02 03 04")), false),
              0);
    // The resend repeats the given data, not the configuration.
    ASSERT_NE(router.sendOutstationControl(2, true), 0);
    EXPECT_EQ(hooks.lastBytes(), bytesOf("12 01 02 03 04"));
    ASSERT_NE(router.sendOutstationControlWith(2, SiteControlData(), true), 0);
    EXPECT_EQ(hooks.lastBytes(), bytesOf("12 01 02 03 04"));

    // Not polled: nothing queued, logged or kept.
    EXPECT_EQ(router.sendOutstationControlWith(3, SiteControlData(bytesOf("07 07 07 07")), false),
              0);
    // Four sends to outstation 2 were logged. The send to outstation 3, which is not polled, was
    // not.
    EXPECT_EQ(loggedCount(), 4u);
    EXPECT_EQ(logged().back()->getType(), LogType::OutstationControl);
    EXPECT_EQ(logged().back()->getAddress(), 2);
}

TEST_F(SendPathTest, UpdateTimeBroadcasts)
{
    load("site.mot");
    router.setLccTransponderMode();
    // Both broadcasts go into the shared broadcast queue. The TPR form has a four-byte header
    // addressed to FF in front of its message.
    router.sendOutstationUpdateTime();
    router.sendTprUpdateTime();
    EXPECT_EQ(broadcasts(), (std::vector<ByteSequence>{bytesOf("01 0C 22 38"),
                                                       bytesOf("FF 02 00 00 10 0C 22 38")}));
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getType(), LogType::OutstationUpdateTime);
    EXPECT_EQ(entries[1]->getType(), LogType::TprUpdateTime);
    // Both entries are logged under 255, the script hears both untagged, and neither one takes a
    // tag or a message number.
    EXPECT_EQ(entries[0]->getAddress(), 255);
    EXPECT_EQ(entries[1]->getAddress(), 255);
    const auto sent = hooks.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].address, 255);
    EXPECT_EQ(sent[1].tag, 0);
    EXPECT_EQ(router.getLastTag(), 0);
    EXPECT_EQ(router.getMessageNumber(), 0);
}

// ---- Transponder link and LCC link ----

// Both links run each request through one body; a row is sent once over each link.
struct LinkCase {
    bool lcc;
    const char* endpoint;
};

// Each test runs once on the serial transponder link and once on the LAPB LCC link. The LCC
// senders take a link flag and an endpoint, and the transponder senders take neither.
class LinkSendTest : public SendPathTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override
    {
        load("site.mot");
        // Transponder 5 is configured with outstations. Transponders 6 and 7 are also polled, and
        // the tests below use 7 as one without its own configuration.
        lookup.addToPollList(kTransponder, false);
        lookup.addToPollList(6, false);
        lookup.addToPollList(7, false);
        if (GetParam().lcc)
            router.setInstationLccMode(kLccAddress);
        else
            router.setLccTransponderMode();
        router.setTimeoutsEnabled(false);  // the fresh-send resets by themselves
    }
    bool lcc() const { return GetParam().lcc; }
    std::string endpoint() const { return GetParam().endpoint; }
    // Where a request's records are kept: the LCC on its link, else the destination.
    std::uint8_t owner(std::uint8_t address) const { return lcc() ? kLccAddress : address; }

    // Kinds 1, 2 and 8 map to REQUEST FAULT REPORT, STATION STATUS REQUEST and RESET. Any kind
    // other than 1 or 2 falls to RESET.
    MessageTag flagRequest(int kind, std::uint8_t address, bool resend, std::uint8_t flag)
    {
        switch (kind) {
        case 1:
            return lcc() ? router.sendLccRequestFaultReport(address, resend, flag, endpoint())
                         : router.sendTprRequestFaultReport(address, resend);
        case 2:
            return lcc() ? router.sendLccStationStatusRequest(address, resend, flag, endpoint())
                         : router.sendTprStationStatusRequest(address, resend);
        default:
            return lcc() ? router.sendLccReset(address, resend, flag, endpoint())
                         : router.sendTprReset(address, resend);
        }
    }
    MessageTag siteData(std::uint8_t address, bool resend, std::uint8_t flag = 0)
    {
        return lcc() ? router.sendLccSiteData(address, resend, flag, endpoint())
                     : router.sendTprSiteData(address, resend);
    }
    MessageTag siteDataBytes(std::uint8_t address, const ByteSequence& list, bool resend)
    {
        return lcc() ? router.sendLccSiteDataBytes(address, list, resend, 0, endpoint())
                     : router.sendTprSiteDataBytes(address, list, resend);
    }
    // Kinds 3, 5 and 6 map to the device software, device data and extended status requests. Any
    // other kind falls to CONTROL OUTSTATIONS, which the tests call as kind 7.
    MessageTag outstationRequest(int kind, std::uint8_t address, std::uint8_t outstation)
    {
        if (kind == 3)
            return lcc() ? router.sendLccDeviceSoftwareRequest(address, outstation, endpoint())
                         : router.sendTprDeviceSoftwareRequest(address, outstation);
        if (kind == 5)
            return lcc() ? router.sendLccDeviceData(address, outstation, endpoint())
                         : router.sendTprDeviceData(address, outstation);
        if (kind == 6)
            return lcc() ? router.sendLccExtendedStatusDataRequest(address, outstation, endpoint())
                         : router.sendTprExtendedStatusDataRequest(address, outstation);
        return lcc() ? router.sendLccControlOutstations(address, outstation, endpoint())
                     : router.sendTprControlOutstations(address, outstation);
    }
    MessageTag resend(int kind, std::uint8_t address)
    {
        if (kind == 3)
            return lcc() ? router.resendLccDeviceSoftwareRequest(address, endpoint())
                         : router.resendTprDeviceSoftwareRequest(address);
        if (kind == 5)
            return lcc() ? router.resendLccDeviceData(address, endpoint())
                         : router.resendTprDeviceData(address);
        if (kind == 6)
            return lcc() ? router.resendLccExtendedStatusDataRequest(address, endpoint())
                         : router.resendTprExtendedStatusDataRequest(address);
        return lcc() ? router.resendLccControlOutstations(address, endpoint())
                     : router.resendTprControlOutstations(address);
    }
    MessageTag controlWith(std::uint8_t address, std::uint8_t outstation,
                           const SiteControlData& control)
    {
        return lcc()
                   ? router.sendLccControlOutstationsWith(address, outstation, control, endpoint())
                   : router.sendTprControlOutstationsWith(address, outstation, control);
    }
    // The bytes of the last message queued on the link.
    ByteSequence lastQueued()
    {
        if (lcc())
            return lapb.queued().empty() ? ByteSequence() : lapb.queued().back().bytes;
        return hooks.lastBytes();
    }
};

TEST_P(LinkSendTest, FlagRequestsResetTheirKindUnlessResending)
{
    for (int kind : {1, 2, 8}) {
        // The record is cleared, then seeded with retries 2 and number 9. This shows that a fresh
        // send zeroes both, while a resend touches neither retries nor the number.
        router.tprRecord(kind, owner(kTransponder)) = {};
        router.tprRecord(kind, owner(kTransponder)).retries = 2;
        router.tprRecord(kind, owner(kTransponder)).messageNumber = 9;
        EXPECT_NE(flagRequest(kind, kTransponder, true, 0), 0) << kind;
        EXPECT_EQ(router.tprRecord(kind, owner(kTransponder)).retries, 2) << kind;
        EXPECT_NE(flagRequest(kind, kTransponder, false, 0), 0) << kind;
        EXPECT_EQ(router.tprRecord(kind, owner(kTransponder)).retries, 0) << kind;
        EXPECT_EQ(router.tprRecord(kind, owner(kTransponder)).messageNumber, 0u) << kind;
    }
    EXPECT_EQ(loggedCount(), 6u);
    // The six sends each took one message number from 0, on either link.
    EXPECT_EQ(router.getMessageNumber(), 6);
}

TEST_P(LinkSendTest, OutstationRequestsKeepTheOutstationForTheirResend)
{
    // Maps each request kind to its slot in the request-parameter table. Kind 5 keeps its
    // outstation in slot 2, kind 6 in slot 1, kind 7 in slot 3 and kind 3 in slot 0.
    const int parameterOf[] = {0, 0, 0, 0, 0, 2, 1, 3};  // by kind
    for (int kind : {3, 5, 6, 7}) {
        // Retries seeded at 1 must be zeroed by the fresh send and left at 1 by the resend. The
        // resend must queue the same bytes, using the kept outstation.
        router.tprRecord(kind, owner(kTransponder)).retries = 1;
        ASSERT_NE(outstationRequest(kind, kTransponder, 2), 0) << kind;
        const ByteSequence first = lastQueued();
        EXPECT_EQ(router.parameter(parameterOf[kind], owner(kTransponder)), 2) << kind;
        EXPECT_EQ(router.tprRecord(kind, owner(kTransponder)).retries, 0) << kind;
        router.tprRecord(kind, owner(kTransponder)).retries = 1;
        ASSERT_NE(resend(kind, kTransponder), 0) << kind;
        EXPECT_EQ(lastQueued(), first) << kind;
        EXPECT_EQ(router.tprRecord(kind, owner(kTransponder)).retries, 1) << kind;
    }
    // DEVICE DATA and CONTROL OUTSTATIONS need the configured outstation; the requests do not.
    const std::size_t before = loggedCount();
    // Outstation 9 is not configured under transponder 5, and transponder 7 has no configuration,
    // so these sends return 0 and log nothing.
    EXPECT_EQ(outstationRequest(5, kTransponder, 9), 0);
    EXPECT_EQ(outstationRequest(7, kTransponder, 9), 0);
    EXPECT_EQ(outstationRequest(5, 7, 1), 0);
    EXPECT_EQ(loggedCount(), before);
    EXPECT_NE(outstationRequest(3, kTransponder, 0xFF), 0);
    EXPECT_NE(outstationRequest(6, 7, 0xFF), 0);
}

TEST_P(LinkSendTest, ControlOutstationsKeepsTheDataSent)
{
    const SiteControlData control(bytesOf("01 02 03 04"));
    ASSERT_NE(controlWith(kTransponder, 1, control), 0);
    const ByteSequence sent = lastQueued();
    // The kept control data is repeated by the resend. A later ControlWith to unconfigured
    // outstation 9 is rejected without replacing it.
    EXPECT_EQ(sent[0], 0xB4);
    ASSERT_NE(resend(7, kTransponder), 0);
    EXPECT_EQ(lastQueued(), sent);
    // The configured outstation is still needed for the resend.
    EXPECT_EQ(controlWith(kTransponder, 9, control), 0);
    ASSERT_NE(resend(7, kTransponder), 0);
    EXPECT_EQ(lastQueued(), sent);
}

TEST_P(LinkSendTest, SiteDataListsTheConfiguredOutstationsAndKeepsTheList)
{
    ASSERT_NE(siteData(kTransponder, false), 0);
    // Transponder 5's configured outstations form the list. The byte form replaces the kept list
    // with whatever it was given.
    EXPECT_EQ(router.keptSiteData(owner(kTransponder)), bytesOf("01 02"));
    const ByteSequence sent = lastQueued();
    ASSERT_NE(siteDataBytes(kTransponder, bytesOf("09"), false), 0);
    EXPECT_EQ(router.keptSiteData(owner(kTransponder)), bytesOf("09"));
    ASSERT_NE(siteData(kTransponder, false), 0);
    // A plain SITE DATA send rebuilds the list from the configuration, so its bytes match the
    // first send, not the kept 09.
    EXPECT_EQ(lastQueued(), sent);

    // A polled transponder without a configuration gets an empty list.
    ASSERT_NE(siteData(7, false), 0);
    EXPECT_EQ(router.keptSiteData(owner(7)), ByteSequence());
    ASSERT_NE(siteData(7, true), 0);
    EXPECT_EQ(lastQueued()[0], 0x39);
}

TEST_P(LinkSendTest, NothingIsLoggedOrKeptWhenNothingWasQueued)
{
    // The kept list is saved before the send so the test can show that a failed send leaves it as
    // it was.
    const ByteSequence kept = router.keptSiteData(owner(kTransponder));
    if (lcc())
        router.clearMode();  // the LAPB link has no station to miss
    else
        lookup.removeFromPollList(kTransponder);
    router.tprRecord(4, owner(kTransponder)).retries = 2;
    EXPECT_EQ(siteDataBytes(kTransponder, bytesOf("01"), false), 0);
    EXPECT_EQ(router.keptSiteData(owner(kTransponder)), kept);
    // The retry count is zeroed before the send fails, so it reads 0 even though nothing was
    // queued, kept or logged.
    EXPECT_EQ(router.tprRecord(4, owner(kTransponder)).retries, 0);  // reset all the same
    EXPECT_EQ(loggedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, LinkSendTest,
                         ::testing::Values(LinkCase{false, ""}, LinkCase{true, "0.0.0.0"}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return info.param.lcc ? "LccLink" : "TransponderLink";
                         });

class LccSendTest : public SendPathTest {
protected:
    void SetUp() override
    {
        load("site.mot");
        router.setInstationLccMode(kLccAddress);
    }
};

TEST_F(LccSendTest, LccLinkFlagDecidesHowTheRequestIsLogged)
{
    // Flag from the destination: the LCC's own requests are LCC messages.
    ASSERT_NE(router.sendLccDeviceSoftwareRequest(kLccAddress, 0xFF, kLapb), 0);
    ASSERT_NE(router.sendLccDeviceSoftwareRequest(kTransponder, 0xFF, kLapb), 0);
    // Flag given: kept for the resend.
    ASSERT_NE(router.sendLccRequestFaultReport(kTransponder, false, 1, kLapb), 0);
    ASSERT_NE(router.sendLccStationStatusRequest(kTransponder, false, 0, kLapb), 0);
    ASSERT_NE(router.sendLccReset(kLccAddress, false, 1, kLapb), 0);
    ASSERT_NE(router.sendLccSiteData(kLccAddress, false, 1, kLapb), 0);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccDeviceSoftwareRequest);
    EXPECT_EQ(entries[1]->getType(), LogType::TprDeviceSoftwareRequest);
    EXPECT_EQ(entries[2]->getType(), LogType::LccRequestFaultReport);
    EXPECT_EQ(entries[3]->getType(), LogType::TprStationStatusRequest);
    EXPECT_EQ(entries[4]->getType(), LogType::LccReset);
    EXPECT_EQ(entries[5]->getType(), LogType::LccSiteData);
    EXPECT_EQ(router.lccLinkFlag(0), 1);  // SITE DATA
    EXPECT_EQ(router.lccLinkFlag(1), 0);  // STATION STATUS REQUEST
    EXPECT_EQ(router.lccLinkFlag(2), 1);  // RESET
    EXPECT_EQ(router.lccLinkFlag(3), 1);  // REQUEST FAULT REPORT
    // With the flag set, SITE DATA lists the configured transponders.
    EXPECT_EQ(router.keptSiteData(kLccAddress), bytesOf("05 06"));
}

TEST_F(LccSendTest, ScriptWithoutConfigurationNamesItsTransponder)
{
    // The script reports no configuration file, so SITE DATA lists only the transponder the script
    // names. This path leaves the retries at 2.
    router.setInstationLccIpMode(kLccAddress, true);
    router.setInstationLccMode(kLccAddress);
    hooks.usesConfigurationFile = false;
    hooks.scriptTransponder = 6;
    router.tprRecord(4, kLccAddress).retries = 2;
    ASSERT_NE(router.sendLccSiteData(kLccAddress, false, 1, kLapb), 0);
    EXPECT_EQ(router.keptSiteData(kLccAddress), bytesOf("06"));
    EXPECT_EQ(router.tprRecord(4, kLccAddress).retries, 2);  // no reset in this case

    hooks.usesConfigurationFile = true;
    // With the configuration back, SITE DATA to transponder 5 with flag 0 lists its outstations.
    // The records are still kept under the LCC, and the send resets retries.
    ASSERT_NE(router.sendLccSiteData(kTransponder, false, 0, kLapb), 0);
    EXPECT_EQ(router.keptSiteData(kLccAddress), bytesOf("01 02"));
    EXPECT_EQ(router.tprRecord(4, kLccAddress).retries, 0);
}

TEST_F(LccSendTest, PollsAndTheDevicePollLoggedUnderTheLcc)
{
    ASSERT_NE(router.sendLccPoll(kTransponder, false, kLapb), 0);
    ASSERT_NE(router.sendLccDevicePoll(kTransponder, false, kLapb), 0);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccPoll);
    // The poll is logged under its destination, and the device poll under the LCC. The LAPB header
    // still goes to the destination in both cases.
    EXPECT_EQ(entries[0]->getAddress(), kTransponder);
    EXPECT_EQ(entries[1]->getType(), LogType::LccDevicePoll);
    EXPECT_EQ(entries[1]->getAddress(), kLccAddress);
    EXPECT_EQ(lapb.queued()[1].header0, kTransponder);
}

TEST_F(LccSendTest, UpdateTimeOverLapbUsesTheLccAddress)
{
    // Number 255 wraps to 1 in header3. The raw message is queued untagged, addressed to the LCC,
    // and logged under 255.
    router.setMessageNumber(255);
    router.sendLccUpdateTime(kLapb);
    ASSERT_EQ(lapb.queued().size(), 1u);
    const auto queued = lapb.queued()[0];
    EXPECT_TRUE(queued.raw);
    EXPECT_EQ(queued.header0, kLccAddress);
    EXPECT_EQ(queued.header1, 1);
    EXPECT_EQ(queued.header3, 1);
    EXPECT_EQ(queued.bytes, bytesOf("10 0C 22 38"));
    ASSERT_EQ(loggedCount(), 1u);
    EXPECT_EQ(lastLogged()->getAddress(), 255);
    EXPECT_EQ(lastLogged()->getType(), LogType::LccUpdateTime);
    // The script hears nothing of the LAPB message, and no tag is taken.
    EXPECT_TRUE(hooks.sent().empty());
    EXPECT_EQ(router.getLastTag(), 0);
}

TEST_F(LccSendTest, UpdateTimeOverIpAdvancesTheNumberTwiceAndLogsEitherWay)
{
    const std::string endpoint = "127.0.0.2:5000";
    router.setInstationLccIpMode(kLccAddress, false);
    router.setIpLink(true);
    // With no station yet, the number advances once from 3 to 4 and the message is still logged.
    // With a station, it advances twice, from 4 to 6, and the send takes tag 1.
    router.setMessageNumber(3);
    router.sendLccUpdateTime(endpoint);  // no station yet: nothing queued, still logged
    EXPECT_EQ(router.getMessageNumber(), 4);
    ipLookup.add(kLccAddress, endpoint, &router, 1);
    router.sendLccUpdateTime(endpoint);
    EXPECT_EQ(router.getMessageNumber(), 6);
    EXPECT_EQ(router.getLastTag(), 1);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->getAddress(), 255);
        EXPECT_EQ(entry->getPlaceName(), endpoint);
        EXPECT_FALSE(entry->isOs());  // 255 is not the LCC's own address
    }
}

TEST_F(LccSendTest, IpLccRequestIsLoggedWithTheIpFlagOnlyForTheLcc)
{
    const std::string endpoint = "127.0.0.2:5000";
    ipLookup.add(kLccAddress, endpoint, &router, 1);
    router.setInstationLccIpMode(kLccAddress, false);
    router.setIpLink(true);
    // Flag 1 to the LCC's own address logs with the OS flag. Flag 0 to transponder 5 logs without
    // it, but still with the endpoint as place name.
    ASSERT_NE(router.sendLccStationStatusRequest(kLccAddress, false, 1, endpoint), 0);
    ASSERT_NE(router.sendLccStationStatusRequest(kTransponder, false, 0, endpoint), 0);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0]->isOs());
    EXPECT_FALSE(entries[1]->isOs());
    EXPECT_EQ(entries[1]->getPlaceName(), endpoint);
}

// ---- Threads ----

TEST_F(LccSendTest, SendersOnThreeThreadsTakeUniqueTagsAndAnUnbrokenNumberRun)
{
    // 240 requests, numbered from 0, reach 240 without wrapping past 255. A distinct set then
    // proves an unbroken run.
    constexpr int kPerThread = 80;  // 240 requests: the numbers stay below the wrap
    // The timer checks run meanwhile, as the LAPB driver's cycle runs them; with the mode's
    // timeout and time standing still nothing expires, so every queued request is a sender's.
    router.setMessageTimeout(30000);
    std::atomic<bool> sending{true};
    // The checker thread keeps calling the LCC timeout check until the senders finish, so tags and
    // numbers are taken while timer checks run alongside.
    std::thread checker([&] {
        while (sending.load())
            router.checkLccTimeouts();
    });
    auto sender = [&](int which) {
        for (int i = 0; i < kPerThread; ++i) {
            if (which == 0)
                router.sendLccStationStatusRequest(kTransponder, false, 0, kLapb);
            else if (which == 1)
                router.sendLccDeviceSoftwareRequest(6, 0xFF, kLapb);
            else
                router.sendLccPoll(kLccAddress, false, kLapb);
        }
    };
    std::vector<std::thread> threads;
    for (int which = 0; which < 3; ++which)
        threads.emplace_back(sender, which);
    for (auto& thread : threads)
        thread.join();
    sending.store(false);
    checker.join();

    const auto queued = lapb.queued();
    // Every request was queued once. Unique tags and unique numbers, both running from 1 to 240,
    // show that no two senders took the same value and none was skipped.
    ASSERT_EQ(queued.size(), 3u * kPerThread);
    std::set<MessageTag> tags;
    std::set<int> numbers;
    for (const auto& entry : queued) {
        tags.insert(entry.tag);
        numbers.insert(entry.header3);
    }
    EXPECT_EQ(tags.size(), queued.size());
    EXPECT_EQ(*tags.begin(), 1);
    EXPECT_EQ(*tags.rbegin(), 3 * kPerThread);
    EXPECT_EQ(numbers.size(), queued.size());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 3 * kPerThread);
    // Every queued request was also logged.
    EXPECT_EQ(loggedCount(), queued.size());
}

}  // namespace
