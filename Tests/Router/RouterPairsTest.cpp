// Router pairs end to end: a master router against a simulated-device router on the same sample
// site, each over its real link and drivers, on real threads. Each pair shows a request and the
// model's answer, logged on both sides, the master's request timer stopped, and an alert of the
// simulated side acknowledged by the master.

#include "RouterPairsFixture.h"

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Ip/IpMessageAssembler.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/IpSecondaryStation.h"
#include "Comms/IpSimSecondaryStation.h"
#include "Comms/IpStationTestSupport.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/Polled/CommsDriver.h"
#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimCommsDriver.h"
#include "Comms/Polled/SimPollDriver.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Configuration/LccLevelMessageBuilder.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/MessageHeader.h"
#include "Protocol/LccToInst.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Router/ReplyKinds.h"
#include "Support/TemporaryFolder.h"
#include "Utility/Timestamp.h"

using namespace pairstest;

namespace {

// The polled serial link: the master's polling driver on one end of the loopback adapter pair,
// the simulated stations' driver and the simulation poll driver on the other.
class PolledPairTest : public RouterPairsFixture {
protected:
    PolledPairTest()
        : line(master.services),
          masterDriver(master.slaves, master.router, master.window.queue),
          simDriver(&line.second(), sim.simSlaves, sim.router),
          simPoll(sim.router)
    {
        loadSampleSite();
        master.slaves.setSccDevice(&line.first());
        sim.simSlaves.setSccDevice(&line.second());
        simDriver.setPollTimeout(60000);
    }
    ~PolledPairTest() override
    {
        closeWindows();
        masterDriver.stop();
        simPoll.stop();
        simDriver.stopAllStations();
        simDriver.stop();
        master.slaves.setSccDevice(nullptr);
        sim.simSlaves.setSccDevice(nullptr);
    }

    // The master polls transponder 005's outstations; the other side simulates them, from a
    // script when scripted.
    void pollOutstations(bool scripted)
    {
        master.router.setTransponderOutstationMode(kTransponder);
        master.router.setMessageTimeout(60000);
        master.slaves.loadFromTransponder(master.transponder());
        sim.router.setOutstationSimulationMode(kTransponder, scripted);
        sim.simSlaves.loadFromTransponder(sim.transponder());
    }

    // The master polls the LCC's transponders; the other side simulates them, from a script
    // when scripted.
    void pollTransponders(bool scripted)
    {
        master.router.setLccTransponderMode();
        master.router.setMessageTimeout(60000);
        master.slaves.loadFromLcc(master.lcc);
        sim.lcc.prepareSimulation();
        sim.router.setTransponderSimulationMode(scripted);
        sim.simSlaves.loadFromLcc(sim.lcc);
    }

    bool start()
    {
        simDriver.startAllStations();
        return simDriver.start() && simPoll.start() && masterDriver.start();
    }

    LoopbackSccDevicePair line;
    CommsDriver masterDriver;
    SimCommsDriver simDriver;
    SimPollDriver simPoll;
};

TEST_F(PolledPairTest, OutstationLinkMasterAgainstSimulatedOutstations)
{
    pollOutstations(false);
    sim.outstation().setDeviceModification(0x07, 0x33);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return master.slaves.isLinkUp(kOutstation); }));

    // A request, answered by the simulated outstation's model.
    ASSERT_NE(master.router.sendDeviceModificationRequest(kOutstation, false), 0);
    ASSERT_NO_FATAL_FAILURE(expectDeviceModificationAnswered(0x07, 0x33));

    // An alert of the simulated outstation: logged and stored by the master, acknowledged, and
    // the simulated outstation's acknowledgement timer stopped.
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    ASSERT_TRUE(
        sim.outstation().raiseAlert(DynamicOutstation::kAlertHiocc1, 0, 1, time, sequenceNumber));
    ASSERT_NE(sim.router.sendSimDraskAlert(kOutstation, sequenceNumber, 0,
                                           MessageRouter::kSerialEndpoint),
              0);
    ASSERT_NO_FATAL_FAILURE(expectAlertAcknowledged(sim.outstation(), sequenceNumber));
    EXPECT_TRUE(logsExactly(sim, "DRASK ALERT", 1));
    expectNoBadMessages();
}

TEST_F(PolledPairTest, TransponderLinkMasterAgainstSimulatedTransponders)
{
    pollTransponders(false);
    // A simulated outstation behind the simulated transponder, as SITE DATA would make it.
    auto device = std::make_shared<DynamicOutstation>(&sim.transponder(), kOutstation, nullptr, 60,
                                                      10, 30, 30, &sim.lcc);
    sim.transponder().addSimOutstation(device);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return master.slaves.isLinkUp(kTransponder); }));

    // A request, answered by the simulated transponder's model.
    ASSERT_NE(master.router.sendTprStationStatusRequest(kTransponder, false), 0);
    ASSERT_TRUE(waitUntil([&] { return master.transponder().isStationStatusReceived(); }));
    EXPECT_TRUE(waitUntil([&] { return !master.tprTimerRunning(2, kTransponder); }));
    expectExchangeLogged("STATION STATUS REQUEST", "STATION STATUS DATA");
    bool connected = false;
    bool responding = false;
    master.transponder().getConnectionState(connected, responding);
    EXPECT_TRUE(responding);

    // An alert of the simulated outstation, sent by its transponder and acknowledged.
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    ASSERT_TRUE(device->raiseAlert(DynamicOutstation::kAlertHiocc1, 0, 1, time, sequenceNumber));
    ASSERT_NE(sim.router.sendSimTprDraskAlert(kTransponder, kOutstation, sequenceNumber), 0);
    ASSERT_NO_FATAL_FAILURE(expectAlertAcknowledged(*device, sequenceNumber));
    expectNoBadMessages();
}

// A scripted simulated outstation (mode 3 scripted): REPLY OFF keeps the model's answer back,
// OVERRIDE answers with the script's bytes instead of the model's.
TEST_F(PolledPairTest, ScriptedOutstationsReplyOffAndOverride)
{
    pollOutstations(true);
    sim.router.setSimAutoReply(kOutstation, toInt(AutoReplyKind::DevMod), 0);
    const ByteSequence overrideBytes{0x21, 0x22, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    sim.router.storeScriptedReply(kOutstation, toInt(ScriptedReplyKind::ExtStatus), overrideBytes);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return master.slaves.isLinkUp(kOutstation); }));

    ASSERT_NE(master.router.sendDeviceModificationRequest(kOutstation, false), 0);
    ASSERT_NE(master.router.sendExtendedStatusRequest(kOutstation, false), 0);
    // The link keeps the order: once the second answer is in, the first will never come.
    ASSERT_TRUE(waitUntil([&] { return master.logged("EXTENDED STATUS REPLY") == 1; }));
    EXPECT_TRUE(master.outstation().isExtendedStatusKnown());
    EXPECT_TRUE(waitUntil([&] {
        return !master.osTimerRunning(routertest::TestRouter::kExtendedStatusRow, kOutstation);
    }));
    EXPECT_TRUE(logsExactly(sim, "DEVICE MODIFICATION REQUEST", 1));
    EXPECT_TRUE(logsExactly(sim, "EXTENDED STATUS REQUEST", 1));
    EXPECT_EQ(master.logged("DEVICE MODIFICATION REPLY"), 0u);
    EXPECT_FALSE(master.outstation().isDeviceModificationKnown());
    EXPECT_TRUE(master.osTimerRunning(routertest::TestRouter::kDeviceModificationRow, kOutstation));
    expectNoBadMessages();
}

// A scripted simulated transponder (mode 4 scripted), the same two ways.
TEST_F(PolledPairTest, ScriptedTranspondersReplyOffAndOverride)
{
    pollTransponders(true);
    sim.router.setSimAutoReply(kTransponder, toInt(AutoReplyKind::FaultReport), 0);
    StationStatus status;
    status.setStatusByte1(0x11);
    status.setStatusByte2(0x05);
    sim.router.storeScriptedReply(kTransponder, toInt(ScriptedReplyKind::StationStatus),
                                  SimStationStatusData(status).getBytes());
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return master.slaves.isLinkUp(kTransponder); }));

    ASSERT_NE(master.router.sendTprRequestFaultReport(kTransponder, false), 0);
    ASSERT_NE(master.router.sendTprStationStatusRequest(kTransponder, false), 0);
    ASSERT_TRUE(waitUntil([&] {
        return master.transponder().isStationStatusReceived() &&
               !master.tprTimerRunning(2, kTransponder);
    }));
    StationStatus received;
    master.transponder().getStationStatus(received);
    std::uint8_t byte1 = 0;
    std::uint8_t byte2 = 0;
    received.getStatusByte1(byte1);
    received.getStatusByte2(byte2);
    EXPECT_EQ(byte1, 0x11);
    EXPECT_EQ(byte2, 0x05);
    EXPECT_TRUE(logsExactly(sim, "REQUEST FAULT REPORT", 1));
    EXPECT_TRUE(logsExactly(sim, "STATION STATUS REQUEST", 1));
    EXPECT_TRUE(master.tprTimerRunning(1, kTransponder)) << "REPLY OFF: no fault report";
    expectNoBadMessages();
}

// The LCC link: two LAPB drivers on the loopback adapter pair, each on its own thread, the
// instation's router in mode 7 and the simulated LCC's in mode 5. Time is the fake tick source,
// moved by the test, so the link timers need no real waiting.
class LapbPairTest : public RouterPairsFixture {
protected:
    LapbPairTest()
        : line(master.services),
          masterDriver(&line.first(), 1, master.services, &master.router),
          simDriver(&line.second(), 0, sim.services, &sim.router)
    {
        loadSampleSite();
        master.router.setLapbDriver(&masterDriver);
        sim.router.setLapbDriver(&simDriver);
        lccAddress = master.lcc.getAddress();
        line.first().setReceiveWaitMs(1);
        line.second().setReceiveWaitMs(1);
        masterDriver.setInstationLccMode(lccAddress);
        simDriver.setLccSimulationMode(lccAddress);
    }
    ~LapbPairTest() override
    {
        closeWindows();
        masterDriver.stop();
        simDriver.stop();
    }

    // Moves time on while the outcome is awaited, a little per look, so the link timers run.
    template <typename Outcome>
    bool waitAdvancing(Outcome outcome)
    {
        return waitUntil([&] {
            if (outcome())
                return true;
            ticks.fake.advance(20);
            return false;
        });
    }

    platform::ScopedFakeTicks ticks{100000u};
    LoopbackSccDevicePair line;
    CommsDriverLAPB masterDriver;
    CommsDriverLAPB simDriver;
    std::uint8_t lccAddress = 0;
};

TEST_F(LapbPairTest, LccLinkInstationAgainstSimulatedLcc)
{
    master.router.setInstationLccMode(lccAddress);
    master.router.setMessageTimeout(60000);
    sim.lcc.prepareSimulation();
    sim.router.setLccSimulationMode(lccAddress);
    // A simulated transponder with one outstation, as SITE DATA would make them.
    ASSERT_TRUE(sim.lcc.addSimTransponder(kTransponder));
    const auto simulated = sim.lcc.getSimTransponder(kTransponder);
    ASSERT_TRUE(simulated);
    auto device = std::make_shared<DynamicOutstation>(simulated.get(), kOutstation, nullptr, 60, 10,
                                                      30, 30, &sim.lcc);
    simulated->addSimOutstation(device);

    ASSERT_TRUE(masterDriver.start());
    ASSERT_TRUE(simDriver.start());
    masterDriver.connect();
    simDriver.connect();
    ASSERT_TRUE(waitAdvancing([&] {
        return masterDriver.getLinkState() == CommsDriverLAPB::LinkInformationTransfer &&
               simDriver.getLinkState() == CommsDriverLAPB::LinkInformationTransfer;
    }));

    // A request to the LCC itself, answered by the simulated LCC's model.
    ASSERT_NE(master.router.sendLccStationStatusRequest(lccAddress, false, 1,
                                                        MessageRouter::kLapbEndpoint),
              0);
    ASSERT_TRUE(waitUntil([&] { return master.lcc.isStationStatusReceived(); }));
    EXPECT_TRUE(waitUntil([&] { return !master.tprTimerRunning(2, lccAddress); }));
    expectExchangeLogged("STATION STATUS REQUEST", "STATION STATUS DATA");

    // An alert of the outstation behind the simulated transponder, acknowledged.
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    ASSERT_TRUE(device->raiseAlert(DynamicOutstation::kAlertHiocc1, 0, 1, time, sequenceNumber));
    ASSERT_NE(sim.router.sendSimLccDraskAlert(kTransponder, kOutstation, sequenceNumber), 0);
    ASSERT_NO_FATAL_FAILURE(expectAlertAcknowledged(*device, sequenceNumber));
    expectNoBadMessages();
}

// The outstation link over IP: the master's client stations (mode 6) against simulated IP
// outstations (mode 9) listening on 127.0.0.x. The site's IP form is copied with a port the
// system says is free, so that other programs on the machine cannot be in the way.
class IpOutstationPairTest : public RouterPairsFixture {
protected:
    IpOutstationPairTest() : endpoint(iptest::freeEndpoint(11))
    {
        std::string text = testsupport::readFile(routertest::dataFolder() / "site.ip");
        const std::string configured = "127.0.0.11:4001";
        const std::size_t at = text.find(configured);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, configured.size(), endpoint);
        const std::string site = folder.write("site.ip", text);
        master.load(site, true);
        sim.load(site, true);
    }
    ~IpOutstationPairTest() override { closeWindows(); }

    testsupport::TemporaryFolder folder{"vesk-router-pairs"};
    std::string endpoint;
};

TEST_F(IpOutstationPairTest, IpOutstationMasterAgainstSimulatedIpOutstation)
{
    master.router.setInstationOutstationIpMode(kTransponder);
    master.router.setIpLink(true);
    master.router.setMessageTimeout(60000);
    sim.router.setIpOutstationSimulationMode(kTransponder, false);
    sim.router.setIpLink(true);
    sim.outstation().setDeviceModification(0x07, 0x33);
    ASSERT_TRUE(sim.ipSimSlaves.add(kOutstation, endpoint, &sim.router));
    ASSERT_TRUE(master.ipSlaves.add(kOutstation, endpoint, &master.router, 0));
    sim.ipSimSlaves.startAll();
    sim.ipSimSlaves.restartAll();
    master.ipSlaves.startAll();
    const auto client = master.ipSlaves.find(endpoint);
    const auto server = sim.ipSimSlaves.find(endpoint);
    ASSERT_TRUE(waitUntil([&] {
        if (!client->isConnected())
            client->connect();  // refused until the simulated station listens
        return client->isConnected() && server->isConnected();
    }));

    ASSERT_NE(master.router.sendIpDeviceModificationRequest(kOutstation, endpoint, false), 0);
    ASSERT_NO_FATAL_FAILURE(expectDeviceModificationAnswered(0x07, 0x33));

    Timestamp time;
    std::int32_t sequenceNumber = 0;
    ASSERT_TRUE(
        sim.outstation().raiseAlert(DynamicOutstation::kAlertHiocc1, 0, 1, time, sequenceNumber));
    ASSERT_NE(sim.router.sendSimDraskAlert(kOutstation, sequenceNumber, 0, endpoint), 0);
    ASSERT_NO_FATAL_FAILURE(expectAlertAcknowledged(sim.outstation(), sequenceNumber));
    expectNoBadMessages();
    EXPECT_EQ(master.logged("MESSAGE NOT SENT"), 0u);
}

// The LCC link over IP (mode 8): the master's LCC station against a loopback peer that frames
// with the IP packetizer and answers with the simulated LCC's model. The test thread plays the
// peer between its looks at the outcome.
class IpLccPairTest : public RouterPairsFixture {
protected:
    IpLccPairTest() : endpoint(iptest::freeEndpoint(2))
    {
        loadSampleSite();
        lccAddress = master.lcc.getAddress();
    }
    ~IpLccPairTest() override { closeWindows(); }

    // The next whole message the master's station sent, with its header split off; false while
    // none has come whole.
    bool nextMessage(std::uint8_t& destination, std::uint8_t& source, std::uint8_t& number,
                     ByteSequence& message)
    {
        pending.append(peer.readAvailable());
        while (!pending.empty()) {
            ByteSequence output;
            std::int32_t position = -1;
            std::int32_t libraryResult = 0;
            const int status = assembler.assemble(pending, output, position, libraryResult, true);
            if (status == IpMessageAssembler::Incomplete)
                return false;
            pending.eraseFront(IpMessageAssembler::consumedBy(status, position, pending.size()));
            if ((status == IpMessageAssembler::Complete ||
                 status == IpMessageAssembler::CompleteWithMore) &&
                unpackMessageHeader(output, destination, source, number, message))
                return true;
        }
        return false;
    }
    // Waits for the next message whose first byte is the code.
    bool awaitMessage(std::uint8_t code, std::uint8_t& destination, std::uint8_t& number,
                      ByteSequence& message)
    {
        std::uint8_t source = 0;
        return waitUntil([&] {
            return nextMessage(destination, source, number, message) && !message.empty() &&
                   message[0] == code;
        });
    }
    // Sends a message of the LCC (or of a transponder behind it) to the master.
    bool sendToMaster(std::uint8_t source, std::uint8_t number, const ByteSequence& message)
    {
        const ByteSequence frame =
            IpMessagePacketizer(packMessageHeader(1, source, number, message),
                                IpMessagePacketizer::ProtocolLcc)
                .getFrame();
        return !frame.empty() && peer.write(frame);
    }

    std::string endpoint;
    std::uint8_t lccAddress = 0;
    iptest::TestPeer peer;
    IpMessageAssembler assembler;
    ByteSequence pending;
};

TEST_F(IpLccPairTest, IpLccMasterAgainstAFramingPeer)
{
    master.router.setInstationLccIpMode(lccAddress, false);
    master.router.setIpLink(true);
    master.router.setMessageTimeout(60000);
    sim.lcc.prepareSimulation();
    ASSERT_TRUE(peer.listenOn(endpoint));
    ASSERT_TRUE(master.ipSlaves.add(lccAddress, endpoint, &master.router, 1));
    master.ipSlaves.startAll();
    const auto station = master.ipSlaves.find(endpoint);
    station->connect();
    ASSERT_TRUE(peer.acceptOne());
    ASSERT_TRUE(waitUntil([&] { return station->isConnected(); }));

    // The request reaches the peer whole; the simulated LCC's model answers it.
    ASSERT_NE(master.router.sendLccStationStatusRequest(lccAddress, false, 1, endpoint), 0);
    std::uint8_t destination = 0;
    std::uint8_t number = 0;
    ByteSequence request;
    ASSERT_TRUE(awaitMessage(0x20, destination, number, request));
    EXPECT_EQ(destination, lccAddress);
    MessageDecoder decoder(request, static_cast<const LccLookup*>(&sim.lcc));
    decoder.setMode(OperatingMode::LccSimulation);
    const std::unique_ptr<DraskMessage> decoded = decoder.decode(destination, 1);
    ASSERT_NE(decoded, nullptr);
    std::unique_ptr<DraskMessage> answer =
        sim.lcc.processSimMessage(destination, *decoded, number, 0, false);
    ASSERT_NE(answer, nullptr);
    if (auto* lccMessage = dynamic_cast<LccToInst*>(answer.get()))
        lccMessage->setLccLink(1);
    ASSERT_TRUE(sendToMaster(lccAddress, number, answer->getBytes()));

    ASSERT_TRUE(waitUntil([&] { return master.lcc.isStationStatusReceived(); }));
    EXPECT_TRUE(waitUntil([&] { return !master.tprTimerRunning(2, lccAddress); }));
    EXPECT_TRUE(logsExactly(master, "STATION STATUS REQUEST", 1));
    EXPECT_TRUE(logsExactly(master, "STATION STATUS DATA", 1));

    // An alert of an outstation behind transponder 005: logged, stored and acknowledged.
    const std::unique_ptr<DraskMessage> alert = LccLevelMessageBuilder::get().makeAlert(
        kOutstation, Timestamp(10, 20, 30), DynamicOutstation::kAlertHiocc1, 7, 1, 1);
    if (auto* lccMessage = dynamic_cast<LccToInst*>(alert.get()))
        lccMessage->setLccLink(0);
    ASSERT_TRUE(sendToMaster(kTransponder, 9, alert->getBytes()));
    ByteSequence acknowledge;
    ASSERT_TRUE(awaitMessage(0xBA, destination, number, acknowledge));
    EXPECT_EQ(destination, kTransponder);
    EXPECT_EQ(acknowledge, (ByteSequence{0xBA, kOutstation, 7}));
    EXPECT_TRUE(logsExactly(master, "DRASK ALERT", 1));
    EXPECT_TRUE(master.holdsAlert(7));
    EXPECT_TRUE(logsExactly(master, "ALERT ACKNOWLEDGE", 1));
    EXPECT_EQ(master.logged("BAD MESSAGE RECEIVED"), 0u);
}

}  // namespace
