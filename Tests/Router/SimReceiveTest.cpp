/*
 * Exercises the message router's receive paths for simulated polled outstations, transponders, the
 * LCC and IP outstations. For each path it checks what an incoming message writes to the event log
 * and the alert list, what the script hooks see, and what the station model answers. A fixture
 * loads a site file into the LCC and connects the router to recording implementations of the
 * script hooks and the LAPB queue. It also marks the event log's sequence number, so each check
 * sees only the entries its own calls made. Every test selects an operating mode on the router
 * before feeding it bytes, and a derived fixture adds a loopback IP station and a test peer as
 * master to follow an answer onto the wire.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Comms/IpSimSecondaryStation.h"
#include "Comms/IpSimSlaveLookup.h"
#include "Comms/IpStationTestSupport.h"
#include "Comms/OwnedServices.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/PolledStationFixture.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/LccToVesk.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/TransponderToVesk.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/RecordingQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

namespace {

// Resolves a site file under the source tree's Data folder; both fixtures read their site files
// from there.
std::filesystem::path sampleSite(const char* name)
{
    return testsupport::sourceRoot() / "Data" /
           name;
}

// What the router hands a running script.
class RecordingHooks : public ScriptHooks {
public:
    // One message the router passed through a hook, with the station address it was given under.
    struct Received {
        std::uint8_t address;
        ByteSequence bytes;
    };

    // Records every outgoing message the router reports, so tests can compare the model's answer
    // bytes with the logged ones; the tag is ignored.
    void noteTransmittedMessage(std::uint8_t address, MessageTag,
                                const ByteSequence& message) override
    {
        transmitted.push_back({address, message});
    }
    // Link activity plays no part in these checks and is dropped.
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    // Records each incoming message the router shows to the script; tests use its count and
    // addresses to prove a message did or did not reach the script.
    void receiveMessage(std::uint8_t address, const ByteSequence& message) override
    {
        received.push_back({address, message});
    }
    void deviceNotResponding(std::uint8_t) override {}
    bool usesConfiguration() const override { return true; }
    std::uint8_t getTransponderAddress() const override { return 0; }

    // Both lists fill in arrival order and are only emptied by the tests themselves, between
    // cases.
    std::vector<Received> received;
    std::vector<Received> transmitted;
};

// What the simulated LCC hands the LAPB driver.
class RecordingLapb : public LapbMessageQueue {
public:
    // One queued message with the header bytes the router chose; the LCC test compares header1
    // with the destination and header3 with the request's number.
    struct Queued {
        std::uint8_t header0;
        std::uint8_t header1;
        std::uint8_t header3;
        ByteSequence bytes;
    };
    // Keeps every message the simulated LCC queues; raw messages are dropped since no test
    // inspects them.
    void queueMessage(MessageTag, std::uint8_t header0, std::uint8_t header1, std::uint8_t header3,
                      const ByteSequence& message) override
    {
        queued.push_back({header0, header1, header3, message});
    }
    void queueRawMessage(const ByteSequence&, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    std::vector<Queued> queued;
};

// Any bytes as a message; the alert bookkeeping looks at nothing else.
template <typename Base>
class RawMessage : public Base {
public:
    // Builds the message straight from bytes, so tests can feed forms no real message type would
    // produce, such as a shortened alert.
    explicit RawMessage(const ByteSequence& bytes) : Base(bytes) {}
    // A fixed name and a describe() that reports success without work let the router log or track
    // the message without decoding it.
    std::string getName() const override { return "RAW"; }
    bool describe() override { return true; }
};
using RawOutstationMessage = RawMessage<TransponderToVesk>;
using RawLinkMessage = RawMessage<LccToVesk>;

// Transponder 005 of the sample site holds outstations 001 and 002, transponder 006 outstation
// 001; the LCC's own address is 2. In the IP form outstation 001 of transponder 005 listens on
// 127.0.0.11:4001 and outstation 002 on 127.0.0.12:4002.
constexpr std::uint8_t kTransponder = 5;
// Destination that the simulated LCC treats as itself rather than as a transponder behind it.
constexpr std::uint8_t kLccAddress = 2;
// Endpoint text of outstation 001 under transponder 005 in the IP site; the IP fixture also
// searches the site file for this exact text and replaces it.
const char* const kFirstOutstationIp = "127.0.0.11:4001";

// One router wired to an LCC, polled and IP simulated-station lookups, the recording LAPB queue
// and the recording hooks, all over one set of services whose event log the tests read.
class SimReceiveTest : public ::testing::Test {
protected:
    // File logging is suspended so entries stay in the in-memory cache that newEntries reads.
    // Alerts are enabled and all shown, so a bad message yields an alert the tests can read at
    // index 0. The polled lookup creates its stations on this router and sends through the
    // scripted adapter.
    SimReceiveTest()
        : services(polledtest::servicesOptions("vesk-sim-receive-test")),
          adapter(services),
          simLookup(services.statistics()),
          ipSimLookup(services)
    {
        services.eventLog().setFileLoggingSuspended(true);
        simLookup.createStations(router);
        simLookup.setSccDevice(&adapter);
        services.alerts().enable();
        services.alerts().showAll();
        router.setProcessor(&hooks);
    }

    // Runs before any member is destroyed, so the router drops its pointer to the hooks while both
    // still exist.
    ~SimReceiveTest() override { router.setProcessor(nullptr); }

    // Only a file named exactly "site.ip" is read in IP form; every other name is read in polled
    // form.
    void load(const char* name)
    {
        loadFile(sampleSite(name).string(), std::string(name) == "site.ip");
    }
    // A failed read fails the test with the reader's error text and returns before the mark moves.
    // On success the mark is set to the current sequence number, so entries written while loading
    // never count as new.
    void loadFile(const std::string& path, bool ip)
    {
        FileTokenizer tokenizer(path, ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, ip)) << error;
        m_mark = services.eventLog().getSequenceNumber();
    }
    // Switches the polled lookup's station at this address to the given kind, then activates it.
    // The station pointer is used without a check, so the address must be one the lookup created.
    SimSecondaryStation* activate(std::uint8_t address, std::int32_t kind)
    {
        simLookup.activate(address, kind);
        SimSecondaryStation* station = simLookup.getStation(address);
        station->activate();
        return station;
    }
    // The new entries with this summary.
    std::vector<std::shared_ptr<const LogEntry>> newEntries(const std::string& summary)
    {
        // Filters newEntries() by exact summary text, keeping log order.
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : newEntries())
            if (entry->getSummaryText() == summary)
                found.push_back(entry);
        return found;
    }

    // The event-log entries made since the site was loaded (or since the last call to mark()).
    std::vector<std::shared_ptr<const LogEntry>> newEntries()
    {
        // Keeps cached entries whose sequence number is strictly above the mark, so the entry
        // numbered at the mark itself is excluded.
        std::vector<std::shared_ptr<const LogEntry>> result;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getSequenceNumber() > m_mark)
                result.push_back(entry);
        return result;
    }
    // Called at the start of each case so cases never see each other's entries.
    void mark() { m_mark = services.eventLog().getSequenceNumber(); }

    // The returned reference is only usable when the outstation exists, so callers pass configured
    // addresses; the transponder lookup is not checked either.
    DynamicOutstation& outstation(std::uint8_t address, std::uint8_t transponder = kTransponder)
    {
        DynamicOutstation* found = lcc.getTransponder(transponder)->getOutstation(address);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // Fake tick count starting at 100000, declared first so it is in place before any service is
    // built; the IP test advances it to release delayed replies.
    platform::ScopedFakeTicks ticks{100000u};
    testsupport::RecordingQueue window;
    OwnedServices services;
    polledtest::ScriptedAdapter adapter;
    // The LCC posts to the recording queue's queue.
    LCC lcc{&window.queue};
    SimSlaveLookup simLookup;
    IpSimSlaveLookup ipSimLookup;
    RecordingLapb lapb;
    RecordingHooks hooks;
    // Declared after every member it points at, so all of them are constructed first.
    MessageRouter router{services, &lcc,         nullptr, &simLookup,
                         nullptr,  &ipSimLookup, &lapb,   nullptr};

private:
    // Sequence number of the last entry before the current case; 0 until the first load or mark.
    std::uint64_t m_mark = 0;
};

// ---- Invalid messages ----

struct InvalidCase {
    const char* name;
    OperatingMode mode;
    bool ipLink;
    std::uint8_t address;  // station address, or the destination in LCC Simulation
    const char* endpoint;  // OutstationSimulationIp only
    ByteSequence bytes;
    // The detail the log entry must carry; the alert text must end with it as well.
    const char* text;
};

TEST_F(SimReceiveTest, InvalidMessagesAreReportedAndGoNoFurther)
{
    // Covers each receive path: polled outstation, transponder link, LCC link, and IP outstations
    // with the link flag set and clear. On the IP path a set flag names the endpoint in the
    // detail, and a clear flag names the three-digit outstation number, which is 000 for an
    // unknown endpoint. Device 10 appears as 012, its octal form.
    const std::vector<InvalidCase> cases = {
        {"unknown code",
         OperatingMode::OutstationSimulation,
         false,
         10,
         "",
         {0x99, 0x01},
         "Invalid message received from device 012:\r\n99 01"},
        {"no bytes",
         OperatingMode::OutstationSimulation,
         false,
         1,
         "",
         {},
         "Invalid message received from device 001:\r\n"},
        {"acknowledge cut short",
         OperatingMode::OutstationSimulation,
         false,
         1,
         "",
         {0x34},
         "Invalid message received from device 001:\r\n34"},
        {"outstation's own message",
         OperatingMode::OutstationSimulation,
         false,
         2,
         "",
         {0x20, 0x01, 0xCE},
         "Invalid message received from device 002:\r\n20 01 CE"},
        {"transponder link",
         OperatingMode::TransponderSimulation,
         false,
         5,
         "",
         {0x7F},
         "Invalid message received from device 005:\r\n7F"},
        {"LCC link",
         OperatingMode::LccSimulation,
         false,
         3,
         "",
         {0x7F, 0x00},
         "Invalid message received from device 003:\r\n7F 00"},
        {"IP, link flag set",
         OperatingMode::OutstationSimulationIp,
         true,
         0,
         kFirstOutstationIp,
         {0x30},
         "Invalid message received from device;\r\nOS: 127.0.0.11:4001\r\nPACKET = 30"},
        {"IP, link flag clear",
         OperatingMode::OutstationSimulationIp,
         false,
         0,
         kFirstOutstationIp,
         {0x30},
         "Invalid message received from device;\r\nOS: 001\r\nPACKET = 30"},
        // A text that names no configured outstation touches no model, even for a good request.
        {"IP, unknown text",
         OperatingMode::OutstationSimulationIp,
         true,
         0,
         "10.9.9.9:1",
         {0x10},
         "Invalid message received from device;\r\nOS: 10.9.9.9:1\r\nPACKET = 10"},
        {"IP, unknown text, link flag clear",
         OperatingMode::OutstationSimulationIp,
         false,
         0,
         "10.9.9.9:1",
         {0x10},
         "Invalid message received from device;\r\nOS: 000\r\nPACKET = 10"},
    };
    // One configuration, read in IP form, serves every case, polled or IP.
    load("site.ip");
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the log mark, the alert list and the script record, so each case must produce
        // exactly one entry and one alert of its own.
        mark();
        services.alerts().clear();
        hooks.received.clear();
        // The link flag only matters on the IP path, where it decides how the outstation is named
        // in the detail.
        router.setIpLink(c.ipLink);
        switch (c.mode) {
        case OperatingMode::OutstationSimulation:
            router.setOutstationSimulationMode(kTransponder, false);
            router.receiveAtSimOutstation(c.address, c.bytes, false);
            break;
        case OperatingMode::TransponderSimulation:
            router.setTransponderSimulationMode(false);
            router.receiveAtSimTransponder(c.address, c.bytes, 4, 0, false, false);
            break;
        case OperatingMode::LccSimulation:
            router.setLccSimulationMode(kLccAddress);
            router.receiveAtSimLcc(c.address, 1, c.bytes, 4, 0, false, false);
            break;
        default:
            // Among these cases, only OutstationSimulationIp reaches this branch.
            router.setIpOutstationSimulationMode(kTransponder, false);
            router.receiveAtIpSimOutstation(c.endpoint, c.bytes, false);
            break;
        }

        const auto entries = newEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->getType(), LogType::BadMessage);
        EXPECT_EQ(entries[0]->getSummaryText(), "BAD MESSAGE RECEIVED");
        EXPECT_EQ(entries[0]->getDetail(), c.text);
        ASSERT_EQ(services.alerts().getTotalCount(), 1);
        std::string alert;
        ASSERT_TRUE(services.alerts().getAlertText(0, alert));
        // The first 12 characters of the alert text are skipped; what remains is the heading, a
        // blank line and the same detail as the log entry.
        EXPECT_EQ(alert.substr(12), std::string("BAD MESSAGE\r\n\r\n") + c.text);
        // The alert and the log entry share one sequence number, which ties the alert to the entry
        // that raised it.
        EXPECT_EQ(services.alerts().getSequenceNumber(0), entries[0]->getSequenceNumber());
        // No bad message is shown to the script.
        EXPECT_TRUE(hooks.received.empty());
    }
    // Nothing reached the model: no outstation took a clock or a request.
    EXPECT_FALSE(outstation(1).isTimeReceived());
}

// ---- Logging, broadcasts and the script ----

TEST_F(SimReceiveTest, BroadcastIsLoggedOnceAndReachesEveryOutstation)
{
    // Polled site form, so outstations 001 and 002 exist under transponder 005.
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    // Update-time request carrying 12:30:45, as the later check of each outstation's clock shows.
    const ByteSequence updateTime{0x01, 12, 30, 45};

    // The driver clears the flag, then every simulated station handles the frame; 003 has no
    // outstation under the transponder and is only logged and shown to the script.
    router.resetBroadcastLogged();
    // The third argument marks the frame as a broadcast; only the first frame of the run is
    // logged.
    for (std::uint8_t address : {1, 2, 3})
        router.receiveAtSimOutstation(address, updateTime, true);

    auto entries = newEntries();
    ASSERT_EQ(entries.size(), 1u);
    // A broadcast is logged under address 255 rather than under any one station's address.
    EXPECT_EQ(entries[0]->getAddress(), 255);
    EXPECT_EQ(entries[0]->getBytes(), updateTime);
    for (std::uint8_t address : {1, 2}) {
        const Timestamp time = outstation(address).getCurrentTime();
        EXPECT_EQ(time.toString(), Timestamp(12, 30, 45).toString()) << int(address);
    }
    // The script hears it once per station, under the station's own address.
    ASSERT_EQ(hooks.received.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        // Entries arrive in call order, so index 0, 1 and 2 map to addresses 1, 2 and 3.
        EXPECT_EQ(hooks.received[index].address, index + 1);
        EXPECT_EQ(hooks.received[index].bytes, updateTime);
    }

    // An ordinary request is logged under its address and ends the broadcast's run...
    mark();
    router.receiveAtSimOutstation(2, ByteSequence{0x01, 8, 0, 0}, false);
    entries = newEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getAddress(), 2);

    // ...so the next broadcast is logged again, even without the driver's reset.
    mark();
    router.receiveAtSimOutstation(1, updateTime, true);
    router.receiveAtSimOutstation(2, updateTime, true);
    entries = newEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getAddress(), 255);

    // And after the driver's reset, a broadcast that follows a broadcast is logged as well.
    mark();
    router.resetBroadcastLogged();
    router.receiveAtSimOutstation(1, updateTime, true);
    EXPECT_EQ(newEntries().size(), 1u);
}

TEST_F(SimReceiveTest, IpOutstationMessagesAreLoggedWithTheirEndpoint)
{
    // Reads the IP site form, in which each outstation has its own endpoint text.
    load("site.ip");
    router.setIpOutstationSimulationMode(kTransponder, false);
    const ByteSequence updateTime{0x01, 9, 15, 0};
    for (bool ipLink : {true, false}) {
        SCOPED_TRACE(ipLink);
        mark();
        hooks.received.clear();
        router.setIpLink(ipLink);
        // The endpoint alone selects outstation 001. The log entry names it by address 1 and by
        // the endpoint as its place name.
        router.receiveAtIpSimOutstation(kFirstOutstationIp, updateTime, false);

        const auto entries = newEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->getAddress(), 1);
        EXPECT_EQ(entries[0]->getPlaceName(), kFirstOutstationIp);
        // The OS flag on the entry follows the link flag.
        EXPECT_EQ(entries[0]->isOs(), ipLink);
        ASSERT_EQ(hooks.received.size(), 1u);
        EXPECT_EQ(hooks.received[0].address, 1);
    }
    // Both runs set outstation 001's clock, while outstation 002, at another endpoint, received
    // nothing.
    EXPECT_EQ(outstation(1).getCurrentTime().toString(), Timestamp(9, 15, 0).toString());
    EXPECT_FALSE(outstation(2).isTimeReceived());
}

TEST_F(SimReceiveTest, SimulatedTransponderAndLccLogWhatTheyReceive)
{
    load("site.mot");
    router.setTransponderSimulationMode(false);
    // STATION STATUS REQUEST to a configured and to an unconfigured transponder: both logged,
    // tracked and scripted, as the transponder link broadcasts too.
    router.receiveAtSimTransponder(kTransponder, ByteSequence{0x20}, 7, 0, false, false);
    router.receiveAtSimTransponder(9, ByteSequence{0x20}, 8, 0, false, false);
    router.receiveAtSimTransponder(kTransponder, ByteSequence{0x20}, 9, 0, false, true);
    router.receiveAtSimTransponder(6, ByteSequence{0x20}, 9, 0, false, true);
    auto entries = newEntries();
    // Three entries from four calls: the second broadcast of the run is not logged again.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->getAddress(), kTransponder);
    EXPECT_EQ(entries[1]->getAddress(), 9);
    EXPECT_EQ(entries[2]->getAddress(), 255);
    ASSERT_EQ(hooks.received.size(), 4u);
    EXPECT_EQ(hooks.received[3].address, 6);

    // The LCC link has no script hook; the destination names the entry.
    mark();
    hooks.received.clear();
    // The mode must change before the LCC path applies; the first request goes to the LCC's own
    // address.
    router.setLccSimulationMode(kLccAddress);
    router.receiveAtSimLcc(kLccAddress, 1, ByteSequence{0xBE}, 3, 0, false, false);
    router.receiveAtSimLcc(kTransponder, 1, ByteSequence{0x20}, 4, 0, false, false);
    // Entries are fetched by summary because the simulated LCC also logs its answers; the poll to
    // the LCC and the request to the transponder must each appear once.
    entries = newEntries("LCC POLL");
    for (const auto& entry : newEntries("STATION STATUS REQUEST"))
        entries.push_back(entry);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getAddress(), kLccAddress);
    EXPECT_EQ(entries[1]->getAddress(), kTransponder);
    EXPECT_TRUE(hooks.received.empty());
}

// ---- Alert acknowledgement bookkeeping ----

TEST_F(SimReceiveTest, OutstationAlertTimersFollowExactForms)
{
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    DynamicOutstation& first = outstation(1);

    const ByteSequence alert{0x30, 12, 0, 0, 1, 0x21, 0x11, 0x03};  // sequence 0x21 in byte 5
    // This exact eight-byte form starts an ack timer on outstation 001, keyed by byte 5 (0x21) and
    // holding the message tag 77.
    router.trackSimOutstationSent(1, RawOutstationMessage(alert), 77);
    std::int32_t tag = 0;
    ASSERT_TRUE(first.getAckTag(0x21, tag));
    EXPECT_EQ(tag, 77);

    // Another length, another code, an unconfigured outstation: nothing.
    router.trackSimOutstationSent(1, RawOutstationMessage(alert.mid(0, 7)), 78);
    router.trackSimOutstationSent(1, RawOutstationMessage(ByteSequence{0x31, 0, 0, 0, 0, 5, 0, 0}),
                                  79);
    router.trackSimOutstationSent(3, RawOutstationMessage(alert), 80);
    // Only the first alert's timer exists after the three ignored sends.
    EXPECT_EQ(first.getAckTimerCount(), 1);

    // The same alert again keeps the newer tag.
    router.trackSimOutstationSent(1, RawOutstationMessage(alert), 81);
    ASSERT_TRUE(first.getAckTag(0x21, tag));
    EXPECT_EQ(tag, 81);

    // An acknowledge of three bytes, or of another number, stops nothing; the exact one does.
    router.trackSimOutstationReceived(1, RawOutstationMessage(ByteSequence{0x34, 0x21, 0x00}));
    router.trackSimOutstationReceived(1, RawOutstationMessage(ByteSequence{0x34, 0x22}));
    EXPECT_EQ(first.getAckTimerCount(), 1);
    router.trackSimOutstationReceived(1, RawOutstationMessage(ByteSequence{0x34, 0x21}));
    EXPECT_EQ(first.getAckTimerCount(), 0);

    // Without a transponder at the router's address nothing is looked up or changed.
    router.setOutstationSimulationMode(40, false);
    router.trackSimOutstationSent(1, RawOutstationMessage(alert), 82);
    // The timer count stays at zero because outstation 001 is not looked up through transponder
    // 40.
    EXPECT_EQ(first.getAckTimerCount(), 0);
}

TEST_F(SimReceiveTest, TransponderAndLccAlertTimersNameTheOutstationInByteOne)
{
    load("site.mot");
    // The configured transponder gets a simulated outstation 7. A separate simulated transponder
    // with the same address gets its own outstation 7. The two modes are told apart by which of
    // the two timers changes.
    Transponder& configured = *lcc.getTransponder(kTransponder);
    auto behindTransponder =
        std::make_shared<DynamicOutstation>(&configured, 7, &window.queue, 60, 0, 30, 30, &lcc);
    configured.addSimOutstation(behindTransponder);
    auto simulatedTransponder =
        std::make_shared<Transponder>(&lcc, &window.queue, kTransponder, "M1/0001A");
    lcc.addSimTransponder(simulatedTransponder);
    auto behindLcc = std::make_shared<DynamicOutstation>(simulatedTransponder.get(), 7,
                                                         &window.queue, 60, 0, 30, 30, &lcc);
    simulatedTransponder->addSimOutstation(behindLcc);

    const ByteSequence alert{0xB8, 7, 12, 0, 0, 1, 0x44, 0x11, 0x01};  // sequence in byte 6
    const ByteSequence acknowledge{0xBA, 7, 0x44};
    std::int32_t tag = 0;

    // Transponder Simulation: the configured transponder's simulated outstations.
    router.trackSimTransponderSent(kTransponder, RawLinkMessage(alert), 11);
    router.trackSimTransponderSent(kTransponder, RawLinkMessage(alert.mid(0, 8)), 12);
    router.trackSimTransponderSent(6, RawLinkMessage(alert), 13);
    ASSERT_TRUE(behindTransponder->getAckTag(0x44, tag));
    EXPECT_EQ(tag, 11);
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 1);
    EXPECT_EQ(behindLcc->getAckTimerCount(), 0);
    // Two bytes are too short to acknowledge. The three-byte form naming outstation 7 and sequence
    // 0x44 stops the timer.
    router.trackSimTransponderReceived(kTransponder, 3, RawLinkMessage(ByteSequence{0xBA, 7}));
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 1);
    router.trackSimTransponderReceived(kTransponder, 3, RawLinkMessage(acknowledge));
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 0);

    // LCC Simulation: the simulated transponders made from site data.
    router.trackSimLccSent(kTransponder, RawLinkMessage(alert), 21);
    // Transponder 6 has no simulated transponder here, so this send starts nothing.
    router.trackSimLccSent(6, RawLinkMessage(alert), 22);
    ASSERT_TRUE(behindLcc->getAckTag(0x44, tag));
    EXPECT_EQ(tag, 21);
    // The LCC path leaves the configured transponder's outstation alone.
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 0);
    // Byte one names outstation 8, so the timer on outstation 7 keeps running.
    router.trackSimLccReceived(kTransponder, 3, RawLinkMessage(ByteSequence{0xBA, 8, 0x44}));
    EXPECT_EQ(behindLcc->getAckTimerCount(), 1);
    router.trackSimLccReceived(kTransponder, 3, RawLinkMessage(acknowledge));
    EXPECT_EQ(behindLcc->getAckTimerCount(), 0);
}

// ---- Answers of the station model ----

TEST_F(SimReceiveTest, SimulatedOutstationAnswersAsTheModelDecides)
{
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    activate(1, SimSlaveLookup::kOutstationKind);
    activate(3, SimSlaveLookup::kOutstationKind);  // a station with no outstation configured
    std::uint8_t softwareModification = 0;
    std::uint8_t storesType = 0;
    // Reads the model's own device modification values, so the expected answer to 0x10 can be
    // built from them.
    outstation(1).getDeviceModification(softwareModification, storesType);

    struct Case {
        const char* name;
        std::uint8_t address;
        ByteSequence request;
        ByteSequence answer;  // empty: none sent
        std::uint8_t answerCode;
    };
    // Stations 1 and 3 are activated; 3 has no configured outstation, and 2 has an outstation but
    // no active station. The answer is left empty where only its first byte is checked.
    const std::vector<Case> cases = {
        {"device modification", 1, {0x10}, {0x20, softwareModification, storesType}, 0x20},
        {"extended status", 1, {0x11}, {}, 0x21},
        {"update time", 1, {0x01, 7, 0, 0}, {}, 0},
        {"alert acknowledge", 1, {0x34, 0x09}, {}, 0},
        {"no outstation configured", 3, {0x10}, {}, 0},
        // The model answers, but no simulated station takes the answer: not logged.
        {"no station", 2, {0x10}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        hooks.received.clear();
        hooks.transmitted.clear();
        router.receiveAtSimOutstation(c.address, c.request, false);

        const auto entries = newEntries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0]->getAddress(), c.address);
        EXPECT_EQ(entries[0]->getBytes(), c.request);
        ASSERT_EQ(hooks.received.size(), 1u);
        // No answer: exactly the request's entry and nothing transmitted.
        if (c.answerCode == 0) {
            EXPECT_EQ(entries.size(), 1u);
            EXPECT_TRUE(hooks.transmitted.empty());
            continue;
        }
        // An answer adds a second entry after the request's, carrying the transmitted bytes.
        ASSERT_EQ(entries.size(), 2u);
        ASSERT_EQ(hooks.transmitted.size(), 1u);
        const ByteSequence& sent = hooks.transmitted[0].bytes;
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], c.answerCode);
        if (!c.answer.empty()) {
            EXPECT_EQ(sent, c.answer);
        }
        EXPECT_EQ(entries[1]->getAddress(), c.address);
        EXPECT_EQ(entries[1]->getBytes(), sent);
    }
    // Station 1 holds two messages, one for each case in which it answered.
    EXPECT_EQ(simLookup.getStation(1)->getQueuedMessages(), 2u);
}

TEST_F(SimReceiveTest, MastersAcknowledgeStopsTheTimerItsAlertStarted)
{
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    activate(1, SimSlaveLookup::kOutstationKind);
    DynamicOutstation& first = outstation(1);
    // Alert with sequence 0x21, the number the later acknowledge names.
    const SimDraskAlert alert(Timestamp(10, 0, 0), DynamicOutstation::kAlertHiocc1, 0x21, 1, 0x03);

    // Sending through the router starts the ack timer under the message tag it returns.
    const MessageTag tag = router.sendFromSimOutstation(1, alert);
    std::int32_t kept = 0;
    ASSERT_TRUE(first.getAckTag(0x21, kept));
    EXPECT_EQ(kept, tag);

    // The acknowledgement is logged and scripted like any request; the model answers nothing.
    mark();
    hooks.received.clear();
    hooks.transmitted.clear();
    router.receiveAtSimOutstation(1, ByteSequence{0x34, 0x21}, false);
    EXPECT_EQ(first.getAckTimerCount(), 0);
    EXPECT_EQ(newEntries().size(), 1u);
    EXPECT_EQ(hooks.received.size(), 1u);
    EXPECT_TRUE(hooks.transmitted.empty());

    // While sent messages are not tracked, an alert starts no timer.
    router.setTimeoutsEnabled(false);
    // The send still returns a nonzero tag.
    EXPECT_NE(router.sendFromSimOutstation(1, alert), 0);
    EXPECT_EQ(first.getAckTimerCount(), 0);
}

// The simulated transponder's header as the master reads it back from the I-frame that answers
// its poll: [1, own address, packet number, message number] + message.
TEST_F(SimReceiveTest, SimulatedTransponderAnswerEchoesTheRequestsNumber)
{
    load("site.mot");
    router.setTransponderSimulationMode(false);
    SimSecondaryStation* station = activate(kTransponder, SimSlaveLookup::kTransponderKind);
    station->handleFrame(polledtest::frameOf("05 93"));  // SNRM: the link comes up
    // The station status of the link's set-up goes first, numbered 0.
    station->handleFrame(SDLCFrame(kTransponder, true, FrameType::RR, 0, 0));
    // The adapter has sent two frames by this point, before the request is fed.
    ASSERT_EQ(adapter.sent().size(), 2u);
    hooks.transmitted.clear();
    mark();
    // Preset to 3 so the check below shows the number comes from the request rather than from the
    // previous value.
    router.setMessageNumber(3);

    // The fourth argument is the request's number, 7, which the answer must echo and the router
    // must keep.
    router.receiveAtSimTransponder(kTransponder, ByteSequence{0x20}, 7, 0, false, false);
    ASSERT_EQ(hooks.transmitted.size(), 1u);
    EXPECT_EQ(hooks.transmitted[0].bytes.at(0), 0x21);  // STATION STATUS DATA
    EXPECT_EQ(router.getMessageNumber(), 7);
    auto entries = newEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->getBytes(), hooks.transmitted[0].bytes);
    // The next poll, RR numbered 1, carries the answer out. Characters 6 to 19 of its hex text
    // hold 01, address 05, packet number 00, message number 07, then answer code 21.
    station->handleFrame(SDLCFrame(kTransponder, true, FrameType::RR, 1, 0));
    const std::vector<std::string> sent = adapter.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(6, 14), "01 05 00 07 21") << sent[0];

    // UPDATE TIME gets no answer and leaves the number as it was.
    mark();
    // Numbered 9, yet the router's number must stay 7 because no answer goes out.
    router.receiveAtSimTransponder(kTransponder, ByteSequence{0x10, 10, 0, 0}, 9, 0, false, false);
    EXPECT_EQ(hooks.transmitted.size(), 1u);
    EXPECT_EQ(router.getMessageNumber(), 7);
    EXPECT_EQ(newEntries().size(), 1u);
}

TEST_F(SimReceiveTest, SiteDataMismatchIsRecordedAfterEveryMessageUntilMatchingSiteData)
{
    // With the switch "S" the outstations come from the configuration; site data picks them.
    lcc.setAutoSimulateOutstations(true);
    load("site.mot");
    Transponder& transponder = *lcc.getTransponder(kTransponder);
    transponder.setAutoSimulateOutstations(true);
    // Builds the simulated transponders from the configuration, then marks transponder 005
    // connected before the link mode is set.
    lcc.prepareSimulation();
    transponder.setSimConnected(true);
    router.setTransponderSimulationMode(false);
    activate(kTransponder, SimSlaveLookup::kTransponderKind);
    mark();

    // Builds a site data request listing the given outstation addresses, preceded by their count.
    auto siteData = [](std::vector<std::uint8_t> addresses) {
        const auto count = static_cast<std::int32_t>(addresses.size());
        return linkcodec::encodeSiteData(0x01, count, ByteSequence(std::move(addresses)));
    };
    struct Step {
        const char* name;
        ByteSequence request;
        std::uint8_t answerCode;  // 0: none
        bool recorded;
    };
    // Site data naming outstation 3, which the configuration lacks, causes a mismatch that is
    // recorded after each following request. Site data naming 1 and 2 matches and ends the
    // recording. The two site-data requests get different answer codes.
    const std::vector<Step> steps = {
        {"site data naming outstation 3", siteData({1, 3}), 0x3F, true},
        {"update time", ByteSequence{0x10, 10, 0, 0}, 0, true},
        {"station status request", ByteSequence{0x20}, 0x21, true},
        {"matching site data", siteData({1, 2}), 0x39, false},
        {"station status request again", ByteSequence{0x20}, 0x21, false},
    };
    // Each request gets the next number starting at 21, and the router must hold that number after
    // each answer.
    std::uint8_t number = 20;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        mark();
        hooks.transmitted.clear();
        router.receiveAtSimTransponder(kTransponder, step.request, ++number, 0, false, false);

        const auto entries = newEntries();
        std::vector<std::string> summaries;
        for (const auto& entry : entries)
            summaries.push_back(entry->getSummaryText());
        // One entry for the request, one for a mismatch record, and one for any answer; for
        // example, the first step expects 3 and the update time 2.
        ASSERT_EQ(entries.size(),
                  1u + (step.recorded ? 1u : 0u) + (step.answerCode != 0 ? 1u : 0u));
        if (step.recorded) {
            // After the request, before its answer.
            EXPECT_EQ(entries[1]->getType(), LogType::System);
            EXPECT_EQ(entries[1]->getSummaryText(), "UNEXPECTED SITE DATA");
            EXPECT_EQ(entries[1]->getDetail(),
                      "ERROR: SITE DATA does not match configuration file");
        }
        if (step.answerCode == 0) {
            EXPECT_TRUE(hooks.transmitted.empty());
            continue;
        }
        ASSERT_EQ(hooks.transmitted.size(), 1u);
        EXPECT_EQ(hooks.transmitted[0].bytes.at(0), step.answerCode);
        EXPECT_EQ(entries.back()->getBytes(), hooks.transmitted[0].bytes);
        EXPECT_EQ(router.getMessageNumber(), number);
    }
}

TEST_F(SimReceiveTest, SimulatedLccAnswersCarryTheLinkFlagOfTheirDestination)
{
    load("site.mot");
    router.setLccSimulationMode(kLccAddress);
    // The simulated transponder lets the LCC answer for destination 005.
    lcc.addSimTransponder(
        std::make_shared<Transponder>(&lcc, &window.queue, kTransponder, "M1/0001A"));

    // STATION STATUS REQUEST to the LCC itself, then to the transponder behind it.
    router.receiveAtSimLcc(kLccAddress, 1, ByteSequence{0x20}, 5, 0, false, false);
    router.receiveAtSimLcc(kTransponder, 1, ByteSequence{0x20}, 6, 0, false, false);
    // Each answer is queued with its destination in header1 and the request's number in header3;
    // the router keeps the last number, 6.
    ASSERT_EQ(lapb.queued.size(), 2u);
    EXPECT_EQ(lapb.queued[0].header1, kLccAddress);
    EXPECT_EQ(lapb.queued[0].header3, 5);
    EXPECT_EQ(lapb.queued[1].header1, kTransponder);
    EXPECT_EQ(lapb.queued[1].header3, 6);
    EXPECT_EQ(router.getMessageNumber(), 6);

    const auto answers = newEntries("STATION STATUS DATA");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]->getAddress(), kLccAddress);
    EXPECT_EQ(static_cast<int>(answers[0]->getType()), 66);  // the LCC's own
    EXPECT_EQ(answers[1]->getAddress(), kTransponder);
    EXPECT_EQ(static_cast<int>(answers[1]->getType()), 47);  // a transponder's
    EXPECT_EQ(answers[0]->getBytes(), lapb.queued[0].bytes);
    // The LCC path never calls the script hooks.
    EXPECT_TRUE(hooks.received.empty());
}

// A simulated IP outstation on loopback, the master connected; the sample site in its IP form
// with the first outstation moved to a free port.
class IpSimReceiveTest : public SimReceiveTest {
protected:
    // Copies the IP site into a temporary folder with the first outstation's endpoint text
    // replaced by a free loopback endpoint, then loads that copy. It then starts a simulated
    // station there and connects the test master. Each wait drives the station's cycle, and the
    // mark comes last so connection entries are not counted.
    void SetUp() override
    {
        std::ifstream in(sampleSite("site.ip"));
        std::stringstream text;
        text << in.rdbuf();
        std::string site = text.str();
        // Only the first occurrence of the endpoint text is replaced, so the site file must
        // contain it.
        site.replace(site.find(kFirstOutstationIp), std::string(kFirstOutstationIp).size(),
                     endpoint);
        const std::string path = (folder.path() / "site.ip").string();
        std::ofstream(path) << site;
        loadFile(path, true);

        IpSimSecondaryStation::Timings timings;
        // Listening is retried without a pause.
        timings.listenRetryMs = 0;
        station = std::make_shared<IpSimSecondaryStation>(endpoint, 1, &router, services.services(),
                                                          timings);
        ipSimLookup.insert(endpoint, station);
        router.setIpOutstationSimulationMode(kTransponder, false);
        router.setIpLink(true);
        station->restartListening();
        ASSERT_TRUE(
            cycleUntil([&] { return station->getState() == IpSimSecondaryStation::Accept; }));
        ASSERT_TRUE(master.connectTo(endpoint));
        ASSERT_TRUE(cycleUntil([&] { return station->isConnected(); }));
        mark();
    }
    // Runs one station cycle per check until the outcome holds or waitFor gives up, and returns
    // false in the latter case.
    bool cycleUntil(const std::function<bool()>& outcome)
    {
        return testsupport::waitFor([&] {
            station->cycle();
            return outcome();
        });
    }
    // Whether what the master reads (after the status of the connection) ends with the frame.
    bool masterReceives(const ByteSequence& frame)
    {
        // Appends whatever the master can read on each check; m_read is never cleared, so a later
        // call matches against the tail of everything read so far.
        return cycleUntil([&] {
            m_read.append(master.readAvailable());
            return m_read.size() >= frame.size() &&
                   m_read.tail(m_read.size() - frame.size()) == frame;
        });
    }

    ByteSequence m_read;
    testsupport::TemporaryFolder folder{"vesk-sim-receive"};
    // Initialized with the other members, before SetUp reads it.
    std::string endpoint = iptest::freeEndpoint(2);
    iptest::TestPeer master;
    std::shared_ptr<IpSimSecondaryStation> station;
};

TEST_F(IpSimReceiveTest, AnswerGoesToTheMasterAndIsLoggedOnce)
{
    // A zero delay sends at once; a delay of 500 holds the answer until the fake clock moves 500
    // ticks.
    for (std::int32_t delay : {0, 500}) {
        SCOPED_TRACE(delay);
        router.setReplyDelay(1, delay);
        mark();
        hooks.transmitted.clear();
        router.receiveAtIpSimOutstation(endpoint, ByteSequence{0x10}, false);
        ASSERT_EQ(hooks.transmitted.size(), 1u);
        const ByteSequence answer = hooks.transmitted[0].bytes;
        EXPECT_EQ(answer.at(0), 0x20);

        // A held-back answer is logged by the station when it goes, not when it is queued.
        EXPECT_EQ(newEntries("DEVICE MODIFICATION REPLY").size(), delay == 0 ? 1u : 0u);
        // Advancing the fake ticks by the delay lets the station's cycle release a held answer.
        ticks.fake.advance(static_cast<std::uint32_t>(delay));
        // The bytes the master must see are the answer in IP framing.
        const ByteSequence frame = iptest::frameOf(answer);
        EXPECT_TRUE(masterReceives(frame));
        const auto logged = newEntries("DEVICE MODIFICATION REPLY");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0]->getAddress(), 1);
        EXPECT_EQ(logged[0]->getPlaceName(), endpoint);
        EXPECT_TRUE(logged[0]->isOs());
    }
}

}  // namespace
