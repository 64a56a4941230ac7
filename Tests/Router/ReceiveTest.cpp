// The receive entries and the master-side handlers: dispatch by mode, bad-message reports of
// every link, logging, the script hook and the station model, over the Data/ sample site.

#include "ReceiveTestSupport.h"

#include <functional>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/Transponder.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccDraskAlert.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Simulation/SimDeviceModificationReply.h"
#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Simulation/SimTprDraskAlert.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"

using namespace receivetest;

namespace {

// LCC endpoint; tests add it to the lookup with frame kind 1 before IP LCC traffic is expected to
// reach a handler.
constexpr const char* kLccEndpoint = "127.0.0.1:5000";

// Lets calls and lambdas write byte literals inline as a ByteSequence.
ByteSequence bytesOf(std::initializer_list<std::uint8_t> bytes)
{
    return ByteSequence(bytes);
}

// Reply built from 3 and 4, which the model later reports as modification 3 and stores 4.
ByteSequence deviceModificationReply()
{
    return SimDeviceModificationReply(3, 4).getBytes();
}

// Type 1 (high occupancy) at site 1, sequence number 7.
ByteSequence outstationAlert()
{
    return SimDraskAlert(Timestamp(10, 20, 30), 1, 7, 1, 0x05).getBytes();
}

// Prefixes the IP LCC header; the expected texts show the result as byte0, byte1, a zero byte,
// number, then the message, e.g. (1, 5, 4, {99 01}) gives 01 05 00 04 99 01.
ByteSequence withLccHeader(std::uint8_t byte0, std::uint8_t byte1, std::uint8_t number,
                           const ByteSequence& message)
{
    return packMessageHeader(byte0, byte1, number, message);
}

class ReceiveTest : public ReceiveFixture {
protected:
    ReceiveTest() { loadSite("site.mot"); }

    // Header for receiveLapb: byte 1 holds the source address, which decides whether the message
    // is the LCC's or a transponder's, and byte 3 the message number.
    PacketHeader lapbHeader(std::uint8_t source, std::uint8_t number)
    {
        PacketHeader header;
        header.headerByte0 = 1;
        header.headerByte1 = source;
        header.headerByte3 = number;
        return header;
    }

    // Dereferenced without a check, so only configured transponder and outstation addresses may be
    // passed.
    DynamicOutstation& outstation(std::uint8_t transponder, std::uint8_t address)
    {
        return *lcc.getTransponder(transponder)->getOutstation(address);
    }

    bool responding(DynamicOutstation& outstation)
    {
        bool connected = false;
        bool isResponding = false;
        outstation.getConnectionState(connected, isResponding);
        return isResponding;
    }
};

// ---- Bad messages ----

struct InvalidCase {
    // run sets a mode on a fresh router and lookup and delivers one bad input; text is the single
    // detail expected.
    const char* name;
    std::function<void(MessageRouter&, IpSlaveLookup&)> run;
    std::string text;
};

TEST_F(ReceiveTest, InvalidMessageTextsOfEveryHandler)
{
    // ASSERT_TRUE inside a lambda only returns from the lambda, so a failed add fails the test but
    // the case still runs.
    auto ipStation = [](IpSlaveLookup& lookup, std::uint8_t address, const char* endpoint,
                        std::uint8_t frameKind) {
        ASSERT_TRUE(lookup.add(address, endpoint, nullptr, frameKind));
    };
    // Serial and LAPB texts read "device NNN:" and the hex, with the address printed as three
    // octal digits, so 10 gives 012. IP outstation texts use the OS and PACKET lines, with the
    // endpoint while the IP link is on and the device number otherwise. IP LCC texts print the
    // whole packet, header included, and name the device from header byte 1, so 0x0A gives 012;
    // with fewer than two bytes the device is 000. A message of the other direction is as invalid
    // as garbage.
    const std::vector<InvalidCase> cases = {
        {"outstation link",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setTransponderOutstationMode(5);
             r.receive(10, bytesOf({0x99, 0x01}), {}, false);
         },
         "Invalid message received from device 012:\r\n99 01"},
        {"outstation link, a message of the other direction",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setTransponderOutstationMode(5);
             r.receive(1, AlertAcknowledge(7).getBytes(), {}, false);
         },
         "Invalid message received from device 001:\r\n34 07"},
        {"OAL",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setOalMode(5);
             r.receive(2, bytesOf({0x30, 0x01}), {}, false);
         },
         "Invalid message received from device 002:\r\n30 01"},
        {"transponder link",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setLccTransponderMode();
             r.receive(3, bytesOf({0x99, 0x01}), {}, false);
         },
         "Invalid message received from device 003:\r\n99 01"},
        {"IP outstation link, IP link on",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 10, "10.0.1.5:4000", 0);
             r.setInstationOutstationIpMode(5);
             r.setIpLink(true);
             r.receiveIp("10.0.1.5:4000", bytesOf({0x30}), 0);
         },
         "Invalid message received from device;\r\nOS: 10.0.1.5:4000\r\nPACKET = 30"},
        {"IP outstation link, IP link off",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 10, "10.0.1.5:4000", 0);
             r.setIpOalMode(5);
             r.receiveIp("10.0.1.5:4000", bytesOf({0x30}), 0);
         },
         "Invalid message received from device;\r\nOS: 012\r\nPACKET = 30"},
        {"LCC link",
         [&](MessageRouter& r, IpSlaveLookup&) {
             r.setInstationLccMode(2);
             r.receiveLapb(lapbHeader(5, 4), bytesOf({0x99, 0x01}));
         },
         "Invalid message received from device 005:\r\n99 01"},
        {"IP LCC link",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, false);
             r.receiveIp(kLccEndpoint, withLccHeader(1, 5, 4, bytesOf({0x99, 0x01})), 0);
         },
         "Invalid message received from device 005:\r\n01 05 00 04 99 01"},
        {"scripted IP LCC link",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, true);
             r.receiveIp(kLccEndpoint, withLccHeader(1, 6, 4, bytesOf({0x99, 0x01})), 0);
         },
         "Invalid message received from device 006:\r\n01 06 00 04 99 01"},
        {"IP LCC header with byte 2 set",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, false);
             // A non-zero third header byte makes the packet invalid, though its body is the same
             // one-byte message the dispatch test accepts.
             r.receiveIp(kLccEndpoint, bytesOf({0x01, 0x05, 0x01, 0x04, 0x20}), 0);
         },
         "Invalid message received from device 005:\r\n01 05 01 04 20"},
        {"IP LCC header of two bytes",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, false);
             r.receiveIp(kLccEndpoint, bytesOf({0x01, 0x0A}), 0);
         },
         "Invalid message received from device 012:\r\n01 0A"},
        {"IP LCC header of one byte",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, true);
             r.receiveIp(kLccEndpoint, bytesOf({0x07}), 0);
         },
         "Invalid message received from device 000:\r\n07"},
        {"IP LCC, nothing at all",
         [&](MessageRouter& r, IpSlaveLookup& lookup) {
             ipStation(lookup, 2, kLccEndpoint, 1);
             r.setInstationLccIpMode(2, false);
             r.receiveIp(kLccEndpoint, ByteSequence(), 0);
         },
         "Invalid message received from device 000:\r\n"},
        {"IP outstation simulation, endpoint of no configured outstation",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setIpOutstationSimulationMode(5, false);
             r.setIpLink(true);
             r.receiveIp("10.9.9.9:1", bytesOf({0x01, 0x02}), 0);
         },
         "Invalid message received from device;\r\nOS: 10.9.9.9:1\r\nPACKET = 01 02"},
        {"scripted IP outstation simulation, endpoint unknown, IP link off",
         [](MessageRouter& r, IpSlaveLookup&) {
             r.setIpOutstationSimulationMode(5, true);
             r.receiveIp("10.9.9.9:1", bytesOf({0x01, 0x02}), 0);
         },
         "Invalid message received from device;\r\nOS: 000\r\nPACKET = 01 02"},
    };

    // Each case builds its own services, lookup, script and router, so one case's reports and
    // alerts cannot leak into the next; only lcc and et are shared with the fixture.
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedServices fresh;
        fresh.eventLog().setFileLoggingSuspended(true);
        fresh.alerts().enable();
        fresh.alerts().showAll();
        IpSlaveLookup lookup(fresh);
        RecordingScript hooks;
        MessageRouter r(fresh, &lcc, nullptr, nullptr, &lookup, nullptr, nullptr, &et);
        r.setProcessor(&hooks);
        c.run(r, lookup);

        std::vector<std::string> details;
        std::uint64_t sequenceNumber = 0;
        // Every entry must be a bad-message entry; the last one's sequence number is kept to match
        // the alert raised for it.
        for (const auto& entry : fresh.eventLog().cachedEntries()) {
            EXPECT_EQ(entry->getType(), LogType::BadMessage);
            EXPECT_EQ(entry->getSummaryText(), "BAD MESSAGE RECEIVED");
            details.push_back(entry->detail());
            sequenceNumber = entry->getSequenceNumber();
        }
        EXPECT_EQ(details, std::vector<std::string>{c.text});
        ASSERT_EQ(fresh.alerts().getCount(), 1);
        std::string alert;
        fresh.alerts().getAlertText(0, alert);
        // The first 12 characters of the alert text are not compared; the rest is the heading, a
        // blank line and the same detail as the log entry.
        EXPECT_EQ(alert.substr(12), "BAD MESSAGE\r\n\r\n" + c.text);
        EXPECT_EQ(fresh.alerts().getSequenceNumber(0), sequenceNumber);
        EXPECT_TRUE(hooks.received.empty()) << "the script never sees a bad message";
    }
}

TEST_F(ReceiveTest, BadMessageAlertIsOfTheBadMessageCategory)
{
    router.setTransponderOutstationMode(5);
    router.receive(10, bytesOf({0x99, 0x01}), {}, false);
    expectOneInvalidReport("Invalid message received from device 012:\r\n99 01");
}

// The rejected bytes must not mark outstation 1 responding or store a modification, both of which
// an accepted reply does.
TEST_F(ReceiveTest, InvalidMessageChangesNoRespondingStateAndNoModel)
{
    router.setTransponderOutstationMode(5);
    router.receive(1, bytesOf({0x20, 0x03}), {}, false);  // one byte short
    EXPECT_EQ(badMessages().size(), 1u);
    EXPECT_FALSE(responding(outstation(5, 1)));
    EXPECT_FALSE(outstation(5, 1).isDeviceModificationKnown());
    EXPECT_TRUE(messageEntries().empty());
}

// ---- Dispatch ----

TEST_F(ReceiveTest, EveryEntryDropsWhatItsModeDoesNotTake)
{
    // The outstation endpoint is added with frame kind 0 and the LCC endpoint with kind 1, so
    // receiveIp can reach both handlers.
    ASSERT_TRUE(ipLookup.add(1, "127.0.0.11:4001", nullptr, 0));
    ASSERT_TRUE(ipLookup.add(2, kLccEndpoint, nullptr, 1));
    // An acknowledgement from address 2, the LCC named by the LCC modes below.
    const ByteSequence lccAcknowledgement = withLccHeader(1, 2, 4, bytesOf({0x20}));
    struct Mode {
        const char* name;
        std::function<void()> enter;
        bool serial;       // receive logs an outstation message
        bool transponder;  // receive logs a transponder message
        bool ip;           // receiveIp logs an outstation message
        bool ipLcc;        // receiveIp logs an LCC message
        bool lapb;         // receiveLapb logs an LCC message
    };
    // Names are the mode numbers; each mode takes at most one of the five deliveries, and Off and
    // the engineers-terminal mode take none.
    const std::vector<Mode> modes = {
        {"Off", [&] { router.clearMode(); }, false, false, false, false, false},
        {"1", [&] { router.setTransponderOutstationMode(5); }, true, false, false, false, false},
        {"2", [&] { router.setLccTransponderMode(); }, false, true, false, false, false},
        {"6", [&] { router.setInstationOutstationIpMode(5); }, false, false, true, false, false},
        {"7", [&] { router.setInstationLccMode(2); }, false, false, false, false, true},
        {"8", [&] { router.setInstationLccIpMode(2, false); }, false, false, false, true, false},
        {"10", [&] { router.setOalMode(5); }, true, false, false, false, false},
        {"11", [&] { router.setIpOalMode(5); }, false, false, true, false, false},
        {"13", [&] { router.setEngineersTerminalIpMode(); }, false, false, false, false, false},
    };
    // The IP link stays on so IP deliveries are logged where taken; with it off, an IP outstation
    // message is applied but not logged.
    router.setIpLink(true);
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        mode.enter();
        // Bytes of another link that reach a handler are a bad message, not a logged one.
        auto logged = [&](const std::function<void()>& deliver) {
            // Counting entries before and after the delivery keeps earlier deliveries of the same
            // mode out of the result.
            const std::size_t before = messageEntries().size();
            deliver();
            return messageEntries().size() > before;
        };
        EXPECT_EQ(logged([&] { router.receive(1, deviceModificationReply(), {}, false); }),
                  mode.serial);
        EXPECT_EQ(logged([&] { router.receive(5, bytesOf({0x20}), {}, false); }), mode.transponder);
        EXPECT_EQ(
            logged([&] { router.receiveIp("127.0.0.11:4001", deviceModificationReply(), 0); }),
            mode.ip);
        EXPECT_EQ(logged([&] { router.receiveIp(kLccEndpoint, lccAcknowledgement, 0); }),
                  mode.ipLcc);
        EXPECT_EQ(logged([&] { router.receiveLapb(lapbHeader(2, 4), bytesOf({0x20})); }),
                  mode.lapb);
    }
}

// In this mode the bytes go to et unchanged, whatever the endpoint, empty included, and nothing is
// logged; after leaving it, et gets nothing more.
TEST_F(ReceiveTest, EngineersTerminalOverIpTakesTheBytesUnchanged)
{
    router.setEngineersTerminalIpMode();
    const ByteSequence bytes = bytesOf({0x99, 0x00, 0x01});
    router.receiveIp("1.2.3.4:5", bytes, 0);
    router.receiveIp("", bytes, 0);
    EXPECT_EQ(et.received, (std::vector<ByteSequence>{bytes, bytes}));
    EXPECT_TRUE(services.eventLog().cachedEntries().empty());
    router.setOalMode(5);
    router.receiveIp("1.2.3.4:5", bytes, 0);
    EXPECT_EQ(et.received.size(), 2u);
}

// No station is registered in ipLookup, so both endpoints are unknown and the bytes are dropped
// without any log entry, bad-message or otherwise, and without a script call.
TEST_F(ReceiveTest, IpMessageFromNoStationIsDroppedWithoutRecord)
{
    router.setInstationOutstationIpMode(5);
    router.setIpLink(true);
    router.receiveIp("127.0.0.11:4001", bytesOf({0x99}), 0);
    router.setInstationLccIpMode(2, true);
    router.receiveIp(kLccEndpoint, bytesOf({0x99}), 0);
    EXPECT_TRUE(services.eventLog().cachedEntries().empty());
    EXPECT_TRUE(script.received.empty());
}

// ---- Outstation links ----

TEST_F(ReceiveTest, OutstationMessageIsLoggedGivenToTheScriptAndApplied)
{
    // An accepted serial message gives one entry without the IP or OAL flag, reaches the script
    // with its address and unchanged bytes, is stored by the model and marks the outstation
    // responding.
    router.setTransponderOutstationMode(5);
    router.receive(1, deviceModificationReply(), {}, false);

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getType(), LogType::DeviceModificationReply);
    EXPECT_EQ(entries[0]->getAddress(), 1);
    EXPECT_FALSE(entries[0]->isOs());
    EXPECT_FALSE(entries[0]->isOal());
    ASSERT_EQ(script.received.size(), 1u);
    EXPECT_EQ(script.received[0].first, 1);
    EXPECT_EQ(script.received[0].second, deviceModificationReply());
    std::uint8_t modification = 0;
    std::uint8_t stores = 0;
    outstation(5, 1).getDeviceModification(modification, stores);
    EXPECT_EQ(modification, 3);
    EXPECT_EQ(stores, 4);
    EXPECT_TRUE(responding(outstation(5, 1)));
}

TEST_F(ReceiveTest, OalAlertIsLoggedAsOalAndAppliedButNeverAcknowledged)
{
    // The alert of unconfigured address 7 is still logged as OAL and passed to the script, but
    // only outstation 1 stores an alert.
    router.setOalMode(5);
    router.receive(1, outstationAlert(), {}, false);
    router.receive(7, outstationAlert(), {}, false);  // no such outstation

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->getType(), LogType::DraskAlert);
        EXPECT_TRUE(entry->isOal());
    }
    EXPECT_EQ(script.received.size(), 2u);
    std::array<std::uint8_t, 8> flags{};
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    bool active = false;
    ASSERT_TRUE(outstation(5, 1).getHiocc1Alert(1, flags, time, sequenceNumber, active));
    EXPECT_EQ(sequenceNumber, 7);
}

// With the IP link off the message reaches the script and the model but is not logged; once the
// link is on, entries take the endpoint as place and the IP flag, and only the IP OAL entry
// carries the IP OAL flag.
TEST_F(ReceiveTest, IpOutstationMessageIsLoggedOnlyWhileTheIpLinkIsOn)
{
    ASSERT_TRUE(ipLookup.add(1, "127.0.0.11:4001", nullptr, 0));
    router.setInstationOutstationIpMode(5);
    router.receiveIp("127.0.0.11:4001", deviceModificationReply(), 0);
    EXPECT_TRUE(messageEntries().empty());
    EXPECT_EQ(script.received.size(), 1u);
    EXPECT_TRUE(outstation(5, 1).isDeviceModificationKnown());

    router.setIpLink(true);
    router.receiveIp("127.0.0.11:4001", deviceModificationReply(), 0);
    router.setIpOalMode(5);
    router.receiveIp("127.0.0.11:4001", deviceModificationReply(), 0);
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->getAddress(), 1);
        EXPECT_EQ(entry->getPlaceName(), "127.0.0.11:4001");
        EXPECT_TRUE(entry->isOs());
    }
    EXPECT_FALSE(entries[0]->isIpOal());
    EXPECT_TRUE(entries[1]->isIpOal());
}

// ---- Transponder and LCC links ----

TEST_F(ReceiveTest, TransponderMessageIsLoggedGivenToTheScriptAndMarksItResponding)
{
    // A transponder alert is logged under the transponder's address, reaches the script and marks
    // transponder 5 responding.
    router.setLccTransponderMode();
    const ByteSequence alert = SimTprDraskAlert(1, Timestamp(1, 2, 3), 1, 9, 1, 1).getBytes();
    router.receive(5, alert, {}, false);
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getType(), LogType::TprDraskAlert);
    EXPECT_EQ(entries[0]->getAddress(), 5);
    EXPECT_EQ(script.received.size(), 1u);
    bool connected = false;
    bool isResponding = false;
    lcc.getTransponder(5)->getConnectionState(connected, isResponding);
    EXPECT_TRUE(isResponding);
}

// The source address picks the log type: 2, the LCC of setInstationLccMode(2), gives an LCC
// acknowledgement and 5 a transponder one. The transponder alert draws the model's acknowledgement
// as a fourth entry, and the script hears nothing in this mode.
TEST_F(ReceiveTest, LccLinkTypesFollowTheAddressAndTheScriptIsNotTold)
{
    router.setInstationLccMode(2);
    router.receiveLapb(lapbHeader(2, 1), bytesOf({0x20}));  // the LCC's own acknowledgement
    router.receiveLapb(lapbHeader(5, 2), bytesOf({0x20}));  // a transponder's
    router.receiveLapb(lapbHeader(5, 3),
                       SimLccDraskAlert(1, Timestamp(1, 2, 3), 1, 9, 1, 1, 0).getBytes());
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccMessageAcknowledge);
    EXPECT_EQ(entries[0]->getAddress(), 2);
    EXPECT_EQ(entries[1]->getType(), LogType::TprMessageAcknowledge);
    EXPECT_EQ(entries[1]->getAddress(), 5);
    EXPECT_EQ(entries[2]->getType(), LogType::TprDraskAlert);
    EXPECT_EQ(entries[3]->getType(), LogType::TprAlertAcknowledge) << "the model's answer";
    EXPECT_TRUE(script.received.empty());
}

// Only the LCC's own address 2 gets the IP flag and the endpoint as place; a transponder's message
// through the same endpoint gets neither.
TEST_F(ReceiveTest, IpLccMessageIsLoggedAtItsEndpointWithTheIpFlagForTheLccOnly)
{
    ASSERT_TRUE(ipLookup.add(2, kLccEndpoint, nullptr, 1));
    router.setInstationLccIpMode(2, false);
    router.setIpLink(true);
    router.receiveIp(kLccEndpoint, withLccHeader(1, 2, 4, bytesOf({0x20})), 0);
    router.receiveIp(kLccEndpoint, withLccHeader(1, 5, 4, bytesOf({0x20})), 0);
    // Header byte 0 of 0: no acknowledgement form, so a lone byte is no message.
    router.receiveIp(kLccEndpoint, withLccHeader(0, 5, 4, bytesOf({0x20})), 0);

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccMessageAcknowledge);
    EXPECT_TRUE(entries[0]->isOs());
    EXPECT_EQ(entries[0]->getPlaceName(), kLccEndpoint);
    EXPECT_EQ(entries[1]->getType(), LogType::TprMessageAcknowledge);
    EXPECT_FALSE(entries[1]->isOs());
    EXPECT_EQ(badMessages().size(), 1u);
    EXPECT_TRUE(script.received.empty()) << "only the scripted form tells the script";
}

// Without configuration the script's transponderAddress replaces the packet's address in choosing
// the log type: 0 makes the packet from 5 an LCC message, and 5 makes the packet from 2 a
// transponder one. The script still receives the packet's address, 5, and the body without the
// header.
TEST_F(ReceiveTest, ScriptedIpLccWithoutConfigurationTakesTheLinkFromTheScript)
{
    ASSERT_TRUE(ipLookup.add(2, kLccEndpoint, nullptr, 1));
    router.setInstationLccIpMode(2, true);
    router.setIpLink(true);
    script.withConfiguration = false;

    script.transponderAddress = 0;  // the script talks to the LCC
    router.receiveIp(kLccEndpoint, withLccHeader(1, 5, 4, bytesOf({0x20})), 0);
    script.transponderAddress = 5;
    router.receiveIp(kLccEndpoint, withLccHeader(1, 2, 4, bytesOf({0x20})), 0);
    script.withConfiguration = true;  // the packet address decides again
    router.receiveIp(kLccEndpoint, withLccHeader(1, 2, 4, bytesOf({0x20})), 0);

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->getType(), LogType::LccMessageAcknowledge);
    EXPECT_EQ(entries[1]->getType(), LogType::TprMessageAcknowledge);
    EXPECT_FALSE(entries[1]->isOs()) << "no IP flag without a configuration";
    EXPECT_EQ(entries[2]->getType(), LogType::LccMessageAcknowledge);
    EXPECT_TRUE(entries[2]->isOs());
    ASSERT_EQ(script.received.size(), 3u);
    EXPECT_EQ(script.received[0].first, 5);
    EXPECT_EQ(script.received[0].second, bytesOf({0x20}));
}

// ---- Automatic acknowledgement table ----

TEST_F(ReceiveTest, AutoAcknowledgeSetterKeepsItsRange)
{
    // The table starts all on, and these four calls lie outside its range, so the loops find every
    // entry still on.
    router.setAutoAcknowledge(300, 0, 0);
    router.setAutoAcknowledge(5, 8, 0);
    router.setAutoAcknowledge(-1, 0, 0);
    router.setAutoAcknowledge(5, -1, 0);
    for (int address = 0; address < MessageRouter::kAddressRows; ++address)
        for (int type = 0; type < MessageRouter::kAlertTypes; ++type)
            ASSERT_TRUE(router.getAutoAcknowledge(static_cast<std::uint8_t>(address),
                                                  static_cast<std::uint8_t>(type)));
    // Row 255 and type 7 are accepted, the highest values used here.
    router.setAutoAcknowledge(255, 7, 0);
    router.setAutoAcknowledge(0, 0, 0);
    EXPECT_FALSE(router.getAutoAcknowledge(255, 7));
    EXPECT_FALSE(router.getAutoAcknowledge(0, 0));
    router.clearMode();
    router.setOalMode(5);
    EXPECT_FALSE(router.getAutoAcknowledge(255, 7)) << "a mode change keeps the table";
}

TEST_F(ReceiveTest, AlertOfAnUnknownOutstationIsAcknowledgedAsTheTableAllows)
{
    // Outstation 7 is polled but not configured under transponder 5, so the router answers its
    // alert as row 7 of the table allows.
    router.setTransponderOutstationMode(5);
    slaveLookup.addToPollList(7, true);
    struct Case {
        const char* name;
        std::uint8_t typeByte;
        std::uint8_t sequenceNumber;
        std::int32_t clearedType;  // -1: every flag on
        bool acknowledged;
    };
    // Type byte 6 is read as type 0: clearing type 6 leaves it acknowledged, while clearing type 0
    // stops it.
    const Case cases[] = {
        {"every flag on", 1, 7, -1, true},
        {"its type cleared", 1, 8, 1, false},
        {"another type cleared", 2, 9, 1, true},
        {"a reserved type byte counts as type 0", 6, 10, 6, true},
        {"type 0 cleared stops a reserved type byte", 6, 11, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int type = 0; type < MessageRouter::kAlertTypes; ++type)
            router.setAutoAcknowledge(7, type, type == c.clearedType ? 0 : 1);
        services.eventLog().clear();
        // The router queues its acknowledgement on station 7, so the queue grows by one exactly
        // when one is expected.
        const std::uint32_t before = slaveLookup.getStation(7)->getQueuedMessages();
        ByteSequence alert = outstationAlert();
        // Bytes 4 and 5 of the generated alert take the case's type byte and sequence number; the
        // expected acknowledgement carries the same number.
        alert[4] = c.typeByte;
        alert[5] = c.sequenceNumber;
        router.receive(7, alert, {}, false);

        const auto entries = messageEntries();
        ASSERT_EQ(entries.size(), c.acknowledged ? 2u : 1u);
        EXPECT_EQ(entries[0]->getType(), LogType::DraskAlert);
        EXPECT_EQ(slaveLookup.getStation(7)->getQueuedMessages(),
                  before + (c.acknowledged ? 1 : 0));
        if (c.acknowledged) {
            EXPECT_EQ(entries[1]->getType(), LogType::AlertAcknowledge);
            EXPECT_EQ(entries[1]->getAddress(), 7);
            EXPECT_EQ(entries[1]->getBytes(), AlertAcknowledge(c.sequenceNumber).getBytes());
            EXPECT_FALSE(entries[1]->isOs());
        }
    }
    EXPECT_TRUE(badMessages().empty());
}

TEST_F(ReceiveTest, OnlyAlertsOfUnknownDevicesAreAcknowledgedByTheRouter)
{
    // With transponder 9 absent, outstation 1 is unknown: a reply draws no answer, but the alert
    // gets the router's acknowledgement carrying its sequence number 7.
    router.setTransponderOutstationMode(9);  // no such transponder: no outstation is known
    slaveLookup.addToPollList(1, true);
    router.receive(1, deviceModificationReply(), {}, false);
    EXPECT_EQ(messageEntries().size(), 1u) << "nothing answers a reply";
    router.receive(1, outstationAlert(), {}, false);
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2]->getType(), LogType::AlertAcknowledge);
    EXPECT_EQ(entries[2]->getBytes(), AlertAcknowledge(7).getBytes());
}

TEST_F(ReceiveTest, ConfiguredOutstationIsAcknowledgedByTheModelWhateverTheTable)
{
    // A configured outstation is acknowledged by the model even with every table entry of its row
    // cleared; one message is queued on station 1.
    router.setTransponderOutstationMode(5);
    slaveLookup.addToPollList(1, true);
    for (int type = 0; type < MessageRouter::kAlertTypes; ++type)
        router.setAutoAcknowledge(1, type, 0);
    router.receive(1, outstationAlert(), {}, false);
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->getType(), LogType::AlertAcknowledge);
    EXPECT_EQ(entries[1]->getBytes(), AlertAcknowledge(7).getBytes());
    EXPECT_EQ(slaveLookup.getStation(1)->getQueuedMessages(), 1u);

    // OAL sends nothing, neither the model's acknowledgement nor the router's.
    router.setOalMode(5);
    slaveLookup.addToPollList(7, true);
    router.receive(1, outstationAlert(), {}, false);
    router.receive(7, outstationAlert(), {}, false);
    // Both OAL alerts are logged, but neither station's queue grows.
    EXPECT_EQ(messageEntries().size(), 4u);
    EXPECT_EQ(slaveLookup.getStation(1)->getQueuedMessages(), 1u);
    EXPECT_EQ(slaveLookup.getStation(7)->getQueuedMessages(), 0u);
}

// With the link off only the acknowledgement is logged, without the IP flag; with it on the alert
// is logged too, and the acknowledgement gets the IP flag but an empty place.
TEST_F(ReceiveTest, IpOutstationAcknowledgementIsLoggedWithTheIpLinkFlagAndNoPlace)
{
    ASSERT_TRUE(ipLookup.add(7, "127.0.0.17:4007", nullptr, 0));
    router.setInstationOutstationIpMode(5);
    router.receiveIp("127.0.0.17:4007", outstationAlert(), 0);
    router.setIpLink(true);
    router.receiveIp("127.0.0.17:4007", outstationAlert(), 0);

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->getType(), LogType::AlertAcknowledge) << "logged with the IP link off";
    EXPECT_FALSE(entries[0]->isOs());
    EXPECT_EQ(entries[1]->getType(), LogType::DraskAlert);
    EXPECT_EQ(entries[2]->getType(), LogType::AlertAcknowledge);
    EXPECT_TRUE(entries[2]->isOs());
    EXPECT_EQ(entries[2]->getPlaceName(), "");
    EXPECT_EQ(entries[2]->getAddress(), 7);
}

TEST_F(ReceiveTest, TransponderAlertAcknowledgementNumbering)
{
    router.setLccTransponderMode();
    slaveLookup.addToPollList(5, false);
    slaveLookup.addToPollList(9, false);
    const ByteSequence alert = SimTprDraskAlert(3, Timestamp(1, 2, 3), 1, 9, 1, 1).getBytes();
    const ByteSequence acknowledgement = TransponderAlertAcknowledge(3, 9).getBytes();

    // An unconfigured transponder: the router's acknowledgement takes the next number.
    router.setMessageNumber(7);
    router.receive(9, alert, {}, false);
    EXPECT_EQ(router.getMessageNumber(), 8);
    // A configured one: the model's acknowledgement goes out as a reply, numbered 0.
    router.receive(5, alert, {}, false);
    EXPECT_EQ(router.getMessageNumber(), 0);
    // With row 9 type 1 cleared, the third alert is logged without an answer: five entries in all,
    // and only one message queued on station 9.
    router.setAutoAcknowledge(9, 1, 0);
    router.receive(9, alert, {}, false);

    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1]->getType(), LogType::TprAlertAcknowledge);
    EXPECT_EQ(entries[1]->getAddress(), 9);
    EXPECT_EQ(entries[1]->getBytes(), acknowledgement);
    EXPECT_EQ(entries[3]->getType(), LogType::TprAlertAcknowledge);
    EXPECT_EQ(entries[3]->getAddress(), 5);
    EXPECT_EQ(entries[4]->getType(), LogType::TprDraskAlert);
    EXPECT_EQ(slaveLookup.getStation(9)->getQueuedMessages(), 1u);
}

TEST_F(ReceiveTest, LccReplyForATransponderLeavesWithTheLinkFlagClear)
{
    // The model's answer to the transponder alert goes back on LAPB to source 5 with header byte 3
    // of 0, and is logged as a transponder acknowledgement, not an LCC one.
    router.setInstationLccMode(2);
    router.receiveLapb(lapbHeader(5, 3),
                       SimLccDraskAlert(1, Timestamp(1, 2, 3), 1, 9, 1, 1, 0).getBytes());
    ASSERT_EQ(lapb.queued.size(), 1u);
    EXPECT_EQ(lapb.queued[0].header0, 5);
    EXPECT_EQ(lapb.queued[0].header3, 0) << "a reply";
    EXPECT_EQ(lapb.queued[0].bytes, LccAlertAcknowledge(1, 9, 0).getBytes());
    const auto entries = messageEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->getType(), LogType::TprAlertAcknowledge) << "LCC-link flag clear";
}

// A scripted simulated IP outstation answers only through its own station.
class ReceiveIpSiteTest : public ReceiveFixture {
protected:
    ReceiveIpSiteTest() { loadSite("site.ip"); }
};

// The endpoint belongs to outstation 1 in site.ip, but with no station registered in ipLookup the
// bytes are reported and reach neither the log nor the script.
TEST_F(ReceiveIpSiteTest, ScriptedIpOutstationWithoutItsStationIsReported)
{
    router.setIpOutstationSimulationMode(5, true);
    router.setIpLink(true);
    router.receiveIp("127.0.0.11:4001", bytesOf({0x01, 0x02}), 0);
    expectOneInvalidReport(
        "Invalid message received from device;\r\nOS: 127.0.0.11:4001\r\nPACKET = 01 02");
    EXPECT_TRUE(messageEntries().empty());
    EXPECT_TRUE(script.received.empty());
}

}  // namespace
