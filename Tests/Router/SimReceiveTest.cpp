#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comms/OwnedServices.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/LccToVesk.h"
#include "Protocol/TransponderToVesk.h"
#include "Router/MessageRouter.h"
#include "Router/ScriptHooks.h"
#include "Support/RecordingQueue.h"
#include "Utility/FileTokenizer.h"

namespace {

std::filesystem::path sampleSite(const char* name)
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Data" /
           name;
}

// What the router hands a running script.
class RecordingHooks : public ScriptHooks {
public:
    struct Received {
        std::uint8_t address;
        ByteSequence bytes;
    };

    void noteTransmittedMessage(std::uint8_t, MessageTag, const ByteSequence&) override {}
    void noteLinkActivity(std::uint8_t, MessageTag, bool) override {}
    void receiveMessage(std::uint8_t address, const ByteSequence& message) override
    {
        received.push_back({address, message});
    }
    void deviceNotResponding(std::uint8_t) override {}
    bool usesConfiguration() const override { return true; }
    std::uint8_t getTransponderAddress() const override { return 0; }

    std::vector<Received> received;
};

// Any bytes as a message; the alert bookkeeping looks at nothing else.
template <typename Base>
class RawMessage : public Base {
public:
    explicit RawMessage(const ByteSequence& bytes) : Base(bytes) {}
    std::string getName() const override { return "RAW"; }
    bool describe() override { return true; }
};
using RawOutstationMessage = RawMessage<TransponderToVesk>;
using RawLinkMessage = RawMessage<LccToVesk>;

// Transponder 005 of the sample site holds outstations 001 and 002, transponder 006 outstation
// 001; the LCC's own address is 2. In the IP form outstation 001 of transponder 005 listens on
// 127.0.0.11:4001 and outstation 002 on 127.0.0.12:4002.
constexpr std::uint8_t kTransponder = 5;
constexpr std::uint8_t kLccAddress = 2;
const char* const kFirstOutstationIp = "127.0.0.11:4001";

class SimReceiveTest : public ::testing::Test {
protected:
    SimReceiveTest()
    {
        services.alerts().enable();
        services.alerts().showAll();
        router.setProcessor(&hooks);
    }

    void load(const char* name)
    {
        FileTokenizer tokenizer(sampleSite(name).string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, std::string(name) == "site.ip"))
            << error;
        m_mark = services.eventLog().getSequenceNumber();
    }

    // The event-log entries made since the site was loaded (or since the last call to mark()).
    std::vector<std::shared_ptr<const LogEntry>> newEntries()
    {
        std::vector<std::shared_ptr<const LogEntry>> result;
        for (const auto& entry : services.eventLog().cachedEntries())
            if (entry->getSequenceNumber() > m_mark)
                result.push_back(entry);
        return result;
    }
    void mark() { m_mark = services.eventLog().getSequenceNumber(); }

    DynamicOutstation& outstation(std::uint8_t address, std::uint8_t transponder = kTransponder)
    {
        DynamicOutstation* found = lcc.getTransponder(transponder)->getOutstation(address);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    platform::ScopedFakeTicks ticks;
    testsupport::RecordingQueue window;
    OwnedServices services;
    LCC lcc{&window.queue};
    RecordingHooks hooks;
    MessageRouter router{services, &lcc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

private:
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
    const char* text;
};

TEST_F(SimReceiveTest, InvalidMessagesAreReportedAndGoNoFurther)
{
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
    load("site.ip");
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        mark();
        services.alerts().clear();
        hooks.received.clear();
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
        EXPECT_EQ(alert.substr(12), std::string("BAD MESSAGE\r\n\r\n") + c.text);
        EXPECT_EQ(services.alerts().getSequenceNumber(0), entries[0]->getSequenceNumber());
        EXPECT_TRUE(hooks.received.empty());
    }
    // Nothing reached the model: no outstation took a clock or a request.
    EXPECT_FALSE(outstation(1).isTimeReceived());
}

// ---- Logging, broadcasts and the script ----

TEST_F(SimReceiveTest, BroadcastIsLoggedOnceAndReachesEveryOutstation)
{
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    const ByteSequence updateTime{0x01, 12, 30, 45};

    // The driver clears the flag, then every simulated station handles the frame; 003 has no
    // outstation under the transponder and is only logged and shown to the script.
    router.resetBroadcastLogged();
    for (std::uint8_t address : {1, 2, 3})
        router.receiveAtSimOutstation(address, updateTime, true);

    auto entries = newEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->getAddress(), 255);
    EXPECT_EQ(entries[0]->getBytes(), updateTime);
    for (std::uint8_t address : {1, 2}) {
        const Timestamp time = outstation(address).getCurrentTime();
        EXPECT_EQ(time.toString(), Timestamp(12, 30, 45).toString()) << int(address);
    }
    // The script hears it once per station, under the station's own address.
    ASSERT_EQ(hooks.received.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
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
    load("site.ip");
    router.setIpOutstationSimulationMode(kTransponder, false);
    const ByteSequence updateTime{0x01, 9, 15, 0};
    for (bool ipLink : {true, false}) {
        SCOPED_TRACE(ipLink);
        mark();
        hooks.received.clear();
        router.setIpLink(ipLink);
        router.receiveAtIpSimOutstation(kFirstOutstationIp, updateTime, false);

        const auto entries = newEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->getAddress(), 1);
        EXPECT_EQ(entries[0]->getPlaceName(), kFirstOutstationIp);
        EXPECT_EQ(entries[0]->isOs(), ipLink);
        ASSERT_EQ(hooks.received.size(), 1u);
        EXPECT_EQ(hooks.received[0].address, 1);
    }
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
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->getAddress(), kTransponder);
    EXPECT_EQ(entries[1]->getAddress(), 9);
    EXPECT_EQ(entries[2]->getAddress(), 255);
    ASSERT_EQ(hooks.received.size(), 4u);
    EXPECT_EQ(hooks.received[3].address, 6);

    // The LCC link has no script hook; the destination names the entry.
    mark();
    hooks.received.clear();
    router.setLccSimulationMode(kLccAddress);
    router.receiveAtSimLcc(kLccAddress, 1, ByteSequence{0xBE}, 3, 0, false, false);
    router.receiveAtSimLcc(kTransponder, 1, ByteSequence{0x20}, 4, 0, false, false);
    entries = newEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getAddress(), kLccAddress);
    EXPECT_EQ(entries[1]->getAddress(), kTransponder);
    EXPECT_NE(entries[0]->getType(), entries[1]->getType());  // LCC's own against relayed
    EXPECT_TRUE(hooks.received.empty());
}

// ---- Alert acknowledgement bookkeeping ----

TEST_F(SimReceiveTest, OutstationAlertTimersFollowExactForms)
{
    load("site.mot");
    router.setOutstationSimulationMode(kTransponder, false);
    DynamicOutstation& first = outstation(1);

    const ByteSequence alert{0x30, 12, 0, 0, 1, 0x21, 0x11, 0x03};  // sequence 0x21 in byte 5
    router.trackSimOutstationSent(1, RawOutstationMessage(alert), 77);
    std::int32_t tag = 0;
    ASSERT_TRUE(first.getAckTag(0x21, tag));
    EXPECT_EQ(tag, 77);

    // Another length, another code, an unconfigured outstation: nothing.
    router.trackSimOutstationSent(1, RawOutstationMessage(alert.mid(0, 7)), 78);
    router.trackSimOutstationSent(1, RawOutstationMessage(ByteSequence{0x31, 0, 0, 0, 0, 5, 0, 0}),
                                  79);
    router.trackSimOutstationSent(3, RawOutstationMessage(alert), 80);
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
    EXPECT_EQ(first.getAckTimerCount(), 0);
}

TEST_F(SimReceiveTest, TransponderAndLccAlertTimersNameTheOutstationInByteOne)
{
    load("site.mot");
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
    router.trackSimTransponderReceived(kTransponder, 3, RawLinkMessage(ByteSequence{0xBA, 7}));
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 1);
    router.trackSimTransponderReceived(kTransponder, 3, RawLinkMessage(acknowledge));
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 0);

    // LCC Simulation: the simulated transponders made from site data.
    router.trackSimLccSent(kTransponder, RawLinkMessage(alert), 21);
    router.trackSimLccSent(6, RawLinkMessage(alert), 22);
    ASSERT_TRUE(behindLcc->getAckTag(0x44, tag));
    EXPECT_EQ(tag, 21);
    EXPECT_EQ(behindTransponder->getAckTimerCount(), 0);
    router.trackSimLccReceived(kTransponder, 3, RawLinkMessage(ByteSequence{0xBA, 8, 0x44}));
    EXPECT_EQ(behindLcc->getAckTimerCount(), 1);
    router.trackSimLccReceived(kTransponder, 3, RawLinkMessage(acknowledge));
    EXPECT_EQ(behindLcc->getAckTimerCount(), 0);
}

}  // namespace
