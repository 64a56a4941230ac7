// Script-defined messages: the pass-through classes, and each entry per mode queuing the
// script's exact bytes on the real station of the link, with the script hook and the log.

#include "ScriptedRouterFixture.h"

#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/IpStationTestSupport.h"
#include "Logger/LogClassification.h"
#include "Protocol/GenericMessages.h"
#include "Protocol/LogType.h"

using namespace scriptedtest;

namespace {

// ---- The pass-through classes.

TEST(GenericMessages, KeepTheBytesAndFileUnderTheirLinksType)
{
    // The first byte, 0x99, is what every class must report as its code.
    const ByteSequence bytes = bytesOf("99 00 FF 7E");
    const GenericMessageTPROS tpros(bytes);
    const GenericMessageLCCTPR lcctpr(bytes);
    const GenericMessageOSTPR ostpr(bytes);
    const GenericMessageTPRLCC tprlcc(bytes);
    const GenericMessageINSTLCC instlcc(bytes);
    const DraskMessage* all[] = {&tpros, &lcctpr, &ostpr, &tprlcc, &instlcc};
    for (const DraskMessage* message : all) {
        EXPECT_EQ(message->getBytes(), bytes);
        EXPECT_EQ(message->getCode(), 0x99);
        EXPECT_EQ(message->getName(), "SCRIPT-DEFINED MESSAGE");
        EXPECT_TRUE(message->getDescription().empty());
    }
    // The five classes differ only in the family they report and the log type that classifyMessage
    // derives from it.
    EXPECT_EQ(tpros.getFamily(), MessageFamily::VeskToOutstation);
    EXPECT_EQ(lcctpr.getFamily(), MessageFamily::VeskToTransponder);
    EXPECT_EQ(ostpr.getFamily(), MessageFamily::VeskToTransponder);
    EXPECT_EQ(tprlcc.getFamily(), MessageFamily::VeskToLcc);
    EXPECT_EQ(instlcc.getFamily(), MessageFamily::InstToLcc);
    EXPECT_EQ(instlcc.isLccLink(), 1);

    EXPECT_EQ(classifyMessage(tpros), LogType::GenericOutstation);
    EXPECT_EQ(classifyMessage(lcctpr), LogType::TprUserDefined);
    EXPECT_EQ(classifyMessage(ostpr), LogType::GenericOutstation);
    EXPECT_EQ(classifyMessage(tprlcc), LogType::TprUserDefined);
    EXPECT_EQ(classifyMessage(instlcc), LogType::LccUserDefined);
}

TEST(GenericMessages, AnyBytesAreValidTheEmptyOnesToo)
{
    // Empty, one-byte and 300-byte inputs: none of them is ever refused or trimmed.
    for (const ByteSequence& bytes : {ByteSequence(), bytesOf("01"), ByteSequence(300, 0xAB)}) {
        GenericMessageTPROS tpros(bytes);
        GenericMessageINSTLCC instlcc(bytes);
        EXPECT_TRUE(tpros.describe());
        EXPECT_TRUE(instlcc.describe());
        EXPECT_EQ(tpros.getBytes(), bytes);
        EXPECT_EQ(instlcc.getLength(), bytes.size());
    }
}

// ---- Serial entries.

class ScriptMessagesTest : public ScriptedRouterFixture {
protected:
    // Address and hex of every logged message, with its type.
    std::vector<std::string> loggedMessages()
    {
        std::vector<std::string> texts;
        // SYSTEM records are left out, so a message's log entry and any failure record are checked
        // separately.
        for (const auto& entry : records())
            if (entry->getType() != LogType::System)
                texts.push_back(hex(entry->getAddress()) + " " +
                                std::to_string(toInt(entry->getType())) + ": " + entry->getHex());
        return texts;
    }
};

TEST_F(ScriptMessagesTest, SendMessageOnTheOutstationLinkQueuesTheBytesAsTheyStand)
{
    router.setTransponderOutstationMode(kTransponder);
    // The station is registered as an outstation, so the router treats address 10 as a reachable
    // device on this link.
    SecondaryStation* station = connectedPrimary(10, true);
    router.sendGenericMessage(10, bytesOf("13 7F 00"), false);
    // The frame is the station's address 0A and the control byte, followed by the script's three
    // bytes exactly as they were given.
    EXPECT_EQ(primaryTurn(station), std::vector<std::string>{"0A 10 13 7F 00"});
    ASSERT_EQ(hooks.transmitted.size(), 1u);
    // The tag is 1 because this is the first message the router has tagged.
    EXPECT_EQ(hooks.transmitted[0].address, 10);
    EXPECT_EQ(hooks.transmitted[0].tag, 1);
    EXPECT_EQ(hooks.transmitted[0].hex, "13 7F 00");
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{"0A 13: 13 7F 00"});
}

TEST_F(ScriptMessagesTest, SendMessageOnTheTransponderLinkTakesTheNextNumberAndNoTimer)
{
    router.setLccTransponderMode();
    router.setMessageTimeout(5000);
    router.setMessageNumber(6);
    SecondaryStation* station = connectedPrimary(kTransponder, false);
    router.sendGenericMessage(kTransponder, bytesOf("1B"), false);
    // The header carries the number 7, one past the 6 set above, ahead of the script's single byte
    // 1B.
    EXPECT_EQ(primaryTurn(station), std::vector<std::string>{"05 10 05 01 00 07 1B"});
    EXPECT_EQ(router.getMessageNumber(), 7);
    // Only the payload is logged, under address 05 and type 59, the transponder link's
    // user-defined type.
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{"05 59: 1B"});
    // No request timer: however long nobody answers, no timeout record follows.
    ticks.fake.advance(60000);
    router.process();
    EXPECT_TRUE(systemRecords().empty());
}

TEST_F(ScriptMessagesTest, SendInfoCarriesTheScriptsHeaderValues)
{
    router.setLccTransponderMode();
    router.setMessageNumber(6);
    SecondaryStation* station = connectedPrimary(kTransponder, false);
    router.sendGenericBytes(kTransponder, bytesOf("01 99 05 42 20"), false);
    // Byte 1 of the script's header is not used; the router's number is not touched.
    EXPECT_EQ(primaryTurn(station), std::vector<std::string>{"05 10 05 01 05 42 20"});
    EXPECT_EQ(router.getMessageNumber(), 6);
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{"05 59: 20"});

    // Three bytes are shorter than the header, so nothing is queued or hooked; transmitted still
    // holds only the first send.
    router.sendGenericBytes(kTransponder, bytesOf("01 99 05"), false);
    EXPECT_EQ(hooks.transmitted.size(), 1u);
    EXPECT_EQ(station->getQueuedMessages(), 0u);
}

TEST_F(ScriptMessagesTest, SimulatedOutstationSendsTheBytesUnchanged)
{
    router.setOutstationSimulationMode(kTransponder, true);
    // connectedSim leaves the simulated station active with its link up, so simPoll returns what
    // it answers next.
    SimSecondaryStation* station = connectedSim(2, SimSlaveLookup::kOutstationKind);
    router.sendGenericMessage(2, bytesOf("21 00 05"), true);
    EXPECT_EQ(simPoll(station), std::vector<std::string>{"02 10 21 00 05"});
    // Filed as an outstation's message (13), not the transponder link's user-defined one.
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{"02 13: 21 00 05"});
}

TEST_F(ScriptMessagesTest, SimulatedTransponderEchoesTheNumberOnlyForAReply)
{
    router.setTransponderSimulationMode(true);
    router.setMessageNumber(0x33);
    SimSecondaryStation* station = connectedSim(kTransponder, SimSlaveLookup::kTransponderKind);
    router.sendGenericMessage(kTransponder, bytesOf("21 00"), true);
    // As a reply the header carries the router's number, 0x33; the next send, which is not a
    // reply, carries 00 there.
    EXPECT_EQ(simPoll(station), std::vector<std::string>{"05 10 01 05 00 33 21 00"});
    router.sendGenericMessage(kTransponder, bytesOf("21 00"), false);
    EXPECT_EQ(simPoll(station), std::vector<std::string>{"05 12 01 05 00 00 21 00"});
    // The number is read, not advanced.
    EXPECT_EQ(router.getMessageNumber(), 0x33);

    // The script's header is taken whole except byte 1, 99, which goes out as the station's
    // address 05; the hook sees only the payload 3F 20.
    router.sendGenericBytes(kTransponder, bytesOf("07 99 02 44 3F 20"), false);
    EXPECT_EQ(simPoll(station), std::vector<std::string>{"05 14 07 05 02 44 3F 20"});
    // Every one of the three sends reached the hook, whichever entry was used.
    EXPECT_EQ(hooks.transmitted.size(), 3u);
    EXPECT_EQ(hooks.transmitted[2].hex, "3F 20");
}

TEST_F(ScriptMessagesTest, WithoutAStationNothingIsTakenOrLogged)
{
    router.setTransponderOutstationMode(kTransponder);
    // Address 10 is not in the poll list, so no station is found; address 9 below was never
    // activated.
    router.sendGenericMessage(10, bytesOf("13"), false);  // not in the poll list
    router.setOutstationSimulationMode(kTransponder, true);
    router.sendGenericMessage(9, bytesOf("21"), false);  // not active
    EXPECT_TRUE(hooks.transmitted.empty());
    EXPECT_TRUE(loggedMessages().empty());
    // No tag was drawn, so a send without a station leaves the router's tag count where it was.
    EXPECT_EQ(router.getLastTag(), 0);
}

TEST_F(ScriptMessagesTest, EntriesDoNothingInModesWithoutARule)
{
    SecondaryStation* station = connectedPrimary(kTransponder, false);
    // The unary plus turns each captureless lambda into a plain function pointer, so the list has
    // one element type.
    for (auto setMode : {+[](MessageRouter& r) { r.clearMode(); },
                         +[](MessageRouter& r) { r.setOalMode(kTransponder); },
                         +[](MessageRouter& r) { r.setLccSimulationMode(1); },
                         +[](MessageRouter& r) { r.setInstationLccMode(1); }}) {
        setMode(router);
        router.sendGenericMessage(kTransponder, bytesOf("1B"), false);
        router.sendGenericBytes(kTransponder, bytesOf("01 00 00 01 1B"), false);
        router.sendGenericBroadcast(bytesOf("1B"));
    }
    // This IP mode does have rules for IP sends, but a serial SEND INFO entry still does nothing
    // in it.
    router.setInstationOutstationIpMode(kTransponder);
    router.sendGenericBytes(kTransponder, bytesOf("01 00 00 01 1B"), false);
    EXPECT_EQ(station->getQueuedMessages(), 0u);
    EXPECT_EQ(slaves.getQueuedBroadcasts(), 0u);
    EXPECT_TRUE(hooks.transmitted.empty());
    EXPECT_TRUE(loggedMessages().empty());
}

TEST_F(ScriptMessagesTest, BroadcastGoesOutUnchangedWithoutTagOrHook)
{
    router.setTransponderOutstationMode(kTransponder);
    // Broadcasts in two modes: the count of queued broadcasts rises by one each time.
    router.sendGenericBroadcast(bytesOf("01 0C 1E 00"));
    EXPECT_EQ(slaves.getQueuedBroadcasts(), 1u);
    router.setLccTransponderMode();
    router.sendGenericBroadcast(bytesOf("FF 01 00 00 10"));
    EXPECT_EQ(slaves.getQueuedBroadcasts(), 2u);
    // Both are logged under FF, the broadcast address, with each mode's log type: 13 for the
    // outstation link and 59 for the transponder link.
    EXPECT_EQ(loggedMessages(),
              (std::vector<std::string>{"FF 13: 01 0C 1E 00", "FF 59: FF 01 00 00 10"}));
    EXPECT_TRUE(hooks.transmitted.empty());
    EXPECT_EQ(router.getLastTag(), 0);
    EXPECT_TRUE(systemRecords().empty());
}

TEST_F(ScriptMessagesTest, BroadcastTooLongForOneFrameIsLoggedAsNotSent)
{
    router.setTransponderOutstationMode(kTransponder);
    // 400 bytes do not fit in one frame, so nothing is queued and only the SYSTEM record says so.
    router.sendGenericBroadcast(ByteSequence(400, 0x55));
    EXPECT_EQ(slaves.getQueuedBroadcasts(), 0u);
    EXPECT_EQ(
        systemRecords(),
        std::vector<std::string>{
            "MESSAGE NOT SENT | Unable to send SCRIPT-DEFINED MESSAGE to the broadcast address"});
}

// ---- IP entries. The stations are registered but never connected, so each send is refused.

class ScriptIpMessagesTest : public ScriptMessagesTest {
protected:
    // Never listened on in these tests, which is what makes each send below refused.
    static constexpr const char* kEndpoint = "127.0.0.9:4000";
};

TEST_F(ScriptIpMessagesTest, RefusedIpSendsKeepTheirLogEntryAndSayNothingWasSent)
{
    struct Case {
        const char* name;
        void (*enter)(MessageRouter&);
        bool simulated;
        bool reply;  // through sendGenericIpReply
        std::int32_t logType;
        const char* target;
    };
    const Case cases[] = {
        {"InstationOutstation", [](MessageRouter& r) { r.setInstationOutstationIpMode(5); }, false,
         false, 13, "OS "},
        {"InstationLccIp", [](MessageRouter& r) { r.setInstationLccIpMode(1, true); }, false, false,
         81, "LCC "},
        {"InstationLccIpFrame", [](MessageRouter& r) { r.setInstationLccIpMode(1, true); }, false,
         true, 81, "LCC "},
        {"OutstationSimulationIp",
         [](MessageRouter& r) { r.setIpOutstationSimulationMode(5, true); }, true, false, 13,
         "OS "},
        {"OutstationSimulationIpFrame",
         [](MessageRouter& r) { r.setIpOutstationSimulationMode(5, true); }, true, true, 13, "OS "},
    };
    // Address 3 is registered in both lookups, so the real and the simulated modes each find a
    // station for the endpoint.
    ASSERT_TRUE(ipSlaves.add(3, kEndpoint, &router, 0));
    ASSERT_TRUE(ipSimSlaves.add(3, kEndpoint, &router));
    router.setIpLink(true);
    std::uint32_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the hook's list are cleared for each case, but the router's tag count is
        // not, which is what the tag check relies on.
        services.eventLog().clear();
        hooks.transmitted.clear();
        c.enter(router);
        if (c.reply)
            router.sendGenericIpReply(3, kEndpoint, bytesOf("11 22"));
        else
            router.sendGenericIpMessage(3, kEndpoint, bytesOf("11 22"), false);
        ++sent;
        ASSERT_EQ(hooks.transmitted.size(), 1u);
        EXPECT_EQ(hooks.transmitted[0].hex, "11 22");
        // The tag equals the running count of sends, 1 for the first case up to 5 for the last, so
        // each refused send still draws a new tag.
        EXPECT_EQ(hooks.transmitted[0].tag, static_cast<MessageTag>(sent));
        const auto entries = records();
        // Exactly two records each time: the message as if sent, then MESSAGE NOT SENT naming the
        // link's target.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(toInt(entries[0]->getType()), c.logType);
        EXPECT_EQ(entries[0]->getHex(), "11 22");
        EXPECT_EQ(entries[0]->getPlaceName(), kEndpoint);
        EXPECT_TRUE(entries[0]->isOs());
        EXPECT_EQ(entries[1]->getSummaryText(), "MESSAGE NOT SENT");
        EXPECT_EQ(entries[1]->getDetail(),
                  std::string("Unable to send SCRIPT-DEFINED MESSAGE to ") + c.target + kEndpoint);
    }
    // Every send counted as a transmission of device 3.
    EXPECT_EQ(services.statistics().getArrayCount(CommsStatistics::Transmitted, 3), sent);
}

TEST_F(ScriptIpMessagesTest, IpLccSendTakesANumberEvenWhenRefused)
{
    ASSERT_TRUE(ipSlaves.add(1, kEndpoint, &router, 1));
    router.setInstationLccIpMode(1, true);
    router.setMessageNumber(6);
    router.sendGenericIpMessage(1, kEndpoint, bytesOf("20"), false);
    // A message and a reply each advance the number by one, from 6 to 7 to 8, though neither
    // reaches the wire.
    EXPECT_EQ(router.getMessageNumber(), 7);
    router.sendGenericIpReply(1, kEndpoint, bytesOf("20"));
    EXPECT_EQ(router.getMessageNumber(), 8);
    router.sendGenericIpMessage(1, kEndpoint, bytesOf("20"), true);
    // With the last argument true, the number goes to 0 instead of advancing to 9.
    EXPECT_EQ(router.getMessageNumber(), 0);
}

TEST_F(ScriptIpMessagesTest, UnknownEndpointOrOtherModeSendsNothing)
{
    router.setInstationOutstationIpMode(kTransponder);
    // Port 4001 is not registered, so no station is found for the endpoint.
    router.sendGenericIpMessage(3, "127.0.0.9:4001", bytesOf("11"), false);
    // The LCC-transponder mode has no rule for IP sends, so even the registered endpoint gets
    // nothing, not even a log record.
    router.setLccTransponderMode();
    ASSERT_TRUE(ipSlaves.add(3, kEndpoint, &router, 0));
    router.sendGenericIpMessage(3, kEndpoint, bytesOf("11"), false);
    router.sendGenericIpReply(3, kEndpoint, bytesOf("11"));
    EXPECT_TRUE(hooks.transmitted.empty());
    EXPECT_TRUE(records().empty());
}

// ---- IP entries with the other end connected: the exact bytes on the wire.

TEST_F(ScriptIpMessagesTest, ConnectedStationsCarryTheExactBytes)
{
    using testsupport::waitFor;
    router.setIpLink(true);

    // Instation-Outstation: the message framed for the outstation link.
    const std::string outstationEndpoint = iptest::freeEndpoint(1);
    ASSERT_TRUE(ipSlaves.add(3, outstationEndpoint, &router, 0));
    const auto outstation = ipSlaves.find(outstationEndpoint);
    iptest::TestPeer device;
    // The test peer listens first; acceptOne keeps cycling the station until it has accepted the
    // station's connection.
    ASSERT_TRUE(device.listenOn(outstationEndpoint));
    ASSERT_TRUE(outstation->connect());
    ASSERT_TRUE(device.acceptOne([&] { outstation->cycle(); }));
    ASSERT_TRUE(waitFor([&] {
        outstation->cycle();
        return outstation->isConnected();
    }));
    router.setInstationOutstationIpMode(kTransponder);
    router.sendGenericIpMessage(3, outstationEndpoint, bytesOf("13 01 02"), false);
    // frameOf's default framing is what the outstation link puts around the script's bytes.
    const ByteSequence outstationFrame = iptest::frameOf(bytesOf("13 01 02"));
    EXPECT_EQ(device.readExactly(outstationFrame.size(), [&] { outstation->cycle(); }),
              outstationFrame);

    // Instation-LCC over IP: the IP message header with the next number, LCC framing.
    const std::string lccEndpoint = iptest::freeEndpoint(1);
    ASSERT_TRUE(ipSlaves.add(1, lccEndpoint, &router, 1));
    const auto lcc = ipSlaves.find(lccEndpoint);
    iptest::TestPeer lccDevice;
    ASSERT_TRUE(lccDevice.listenOn(lccEndpoint));
    ASSERT_TRUE(lcc->connect());
    ASSERT_TRUE(lccDevice.acceptOne([&] { lcc->cycle(); }));
    ASSERT_TRUE(waitFor([&] {
        lcc->cycle();
        return lcc->isConnected();
    }));
    router.setInstationLccIpMode(1, true);
    router.setMessageNumber(6);
    router.sendGenericIpMessage(1, lccEndpoint, bytesOf("20"), false);
    // The IP message header carries the number 7, one past the 6 set above, and the frame uses the
    // LCC protocol's framing.
    const ByteSequence lccFrame =
        iptest::frameOf(bytesOf("01 01 00 07 20"), IpMessagePacketizer::ProtocolLcc);
    EXPECT_EQ(lccDevice.readExactly(lccFrame.size(), [&] { lcc->cycle(); }), lccFrame);

    // Simulated IP outstation: SEND MESSAGE framed, SEND FRAME as it stands.
    const std::string simEndpoint = iptest::freeEndpoint(2);
    ASSERT_TRUE(ipSimSlaves.add(3, simEndpoint, &router));
    const auto sim = ipSimSlaves.find(simEndpoint);
    // The simulated station listens in turn; the peer connects only once its state has reached
    // Accept.
    sim->restartListening();
    ASSERT_TRUE(waitFor([&] {
        sim->cycle();
        return sim->getState() == IpSimSecondaryStation::Accept;
    }));
    iptest::TestPeer master;
    ASSERT_TRUE(master.connectTo(simEndpoint));
    ASSERT_TRUE(waitFor([&] {
        sim->cycle();
        return sim->isConnected();
    }));
    router.setIpOutstationSimulationMode(kTransponder, true);
    router.sendGenericIpMessage(3, simEndpoint, bytesOf("21 00"), false);
    const ByteSequence simFrame = iptest::frameOf(bytesOf("21 00"));
    EXPECT_EQ(master.readExactly(simFrame.size(), [&] { sim->cycle(); }), simFrame);
    // SEND FRAME writes the script's three bytes with no framing, so exactly those three bytes are
    // read back.
    router.sendGenericIpReply(3, simEndpoint, bytesOf("30 31 32"));
    EXPECT_EQ(master.readExactly(3, [&] { sim->cycle(); }), bytesOf("30 31 32"));

    EXPECT_TRUE(systemRecords().empty());
    // Four sends, all delivered: no SYSTEM record and four hook entries.
    EXPECT_EQ(hooks.transmitted.size(), 4u);
}

}  // namespace
