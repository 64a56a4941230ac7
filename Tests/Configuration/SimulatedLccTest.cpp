/*
 * Tests the LCC's handling of simulated instation messages. The LCC is loaded with a sample site
 * and sent messages through processSimMessage, which returns the direct reply. What it queues for
 * later is read back with takeNextMessage, and the notes it posts to the window are read from
 * RecordingQueue. SetUp loads the site, refreshes, connects the simulation and discards the notes
 * so far, so each test begins in INITIALISATION with an empty note list. The tests cover refusals
 * before site data, site data starting transponders, extended status and fault reports, the order
 * of time and site data, link state, and a three-thread run that must not deadlock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/Lcc/SimLccAlertAcknowledge.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Lcc/SimLccDevicePoll.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccExtStatusRequest.h"
#include "Protocol/Lcc/SimLccFaultReport.h"
#include "Protocol/Lcc/SimLccMode.h"
#include "Protocol/Lcc/SimLccPoll.h"
#include "Protocol/Lcc/SimLccRequestFaultReport.h"
#include "Protocol/Lcc/SimLccReset.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Lcc/SimLccStationStatusData.h"
#include "Protocol/Lcc/SimLccStationStatusRequest.h"
#include "Protocol/Lcc/SimLccUpdateTime.h"
#include "Protocol/Transponder/FaultReport.h"
#include "SimulatedDeviceTestSupport.h"
#include "Support/StubMessage.h"
#include "Support/WaitFor.h"

using namespace configuration_test;

namespace {

// kLcc is the LCC's own address; rejects carry it even when a transponder was addressed. kMsn and
// kPsn go with every message sent, and rejectBytes takes them in the order PSN, MSN.
constexpr std::uint8_t kLcc = 2;
constexpr std::uint8_t kLink = 1;
constexpr std::int32_t kMsn = 9;
constexpr std::int32_t kPsn = 4;

// Each helper wraps its bytes in a received message of one class on link kLink; the leading byte
// is the message code that the tests later find echoed in replies and rejects.
std::unique_ptr<DraskMessage> reset()
{
    return received<SimLccReset>(ByteSequence{0x36}, kLink);
}
std::unique_ptr<DraskMessage> siteData(const std::vector<std::uint8_t>& addresses)
{
    return received<SimLccSiteData>(siteDataBytes(addresses), kLink);
}
// The time message carries a timestamp of the given hour with minutes and seconds of 0; the tests
// use the default of 8.
std::unique_ptr<DraskMessage> updateTime(std::int32_t hours = 8)
{
    return received<SimLccUpdateTime>(linkcodec::encodeUpdateTime(0x10, Timestamp(hours, 0, 0)),
                                      kLink);
}
// The tests pass {0xFF} here to get an entry for every simulated transponder, and a list of
// addresses to ask for those alone.
std::unique_ptr<DraskMessage> extStatusRequest(const std::vector<std::uint8_t>& addresses)
{
    return received<SimLccExtStatusRequest>(addressListBytes(0xB0, addresses), kLink);
}
std::unique_ptr<DraskMessage> faultRequest()
{
    return received<SimLccRequestFaultReport>(ByteSequence{0x1B}, kLink);
}
std::unique_ptr<DraskMessage> statusRequest()
{
    return received<SimLccStationStatusRequest>(ByteSequence{0x20}, kLink);
}
std::unique_ptr<DraskMessage> deviceData(std::uint8_t address)
{
    return received<SimLccDeviceData>(linkDeviceDataBytes(address), kLink);
}
std::unique_ptr<DraskMessage> controlOutstations(std::uint8_t address)
{
    return received<SimLccControlOutstations>(
        linkcodec::encodeControlOutstations(address, SiteControlData()), kLink);
}

// A message of each code, whatever its class.
template <std::uint8_t... Codes>
std::vector<std::unique_ptr<DraskMessage>> anyMessages()
{
    // The fold expression pushes one stub per code, in the order the codes are given, so a test
    // can loop over codes without a real message class for each.
    std::vector<std::unique_ptr<DraskMessage>> messages;
    (messages.push_back(std::make_unique<testsupport::StubMessage<InstToLcc, "ANY", Codes>>(kLink)),
     ...);
    return messages;
}

using Queued = std::pair<std::uint8_t, std::unique_ptr<DraskMessage>>;

// Fake ticks start at 5000 and microseconds are faked, so no test depends on real time. window
// must be declared before lcc because members are built in declaration order and lcc is given
// window.queue().
class SimulatedLccTest : public ::testing::Test {
protected:
    void SetUp() override { start(false); }

    // window.take() discards the notes from loading and connecting, so a test's later take() sees
    // only what the test itself caused.
    void start(bool withSimulation)
    {
        loadSampleSite(lcc, withSimulation);
        lcc.refresh();
        lcc.setSimConnected(true);
        window.take();
    }

    // Every message goes with the same MSN and PSN, so expected reject bytes can be built from
    // kMsn and kPsn; sequenceError passes through to the LCC.
    std::unique_ptr<DraskMessage> send(std::uint8_t address, const DraskMessage& message,
                                       bool sequenceError = false)
    {
        return lcc.processSimMessage(address, message, kMsn, kPsn, sequenceError);
    }

    // takeNextMessage sets address to the destination of each message it returns; the loop ends at
    // the first null, so the pairs come in queue order.
    std::vector<Queued> drain()
    {
        std::vector<Queued> messages;
        std::uint8_t address = 0;
        while (auto message = lcc.takeNextMessage(address)) {
            messages.emplace_back(address, std::move(message));
        }
        return messages;
    }

    std::uint8_t statusByte2(const DraskMessage& message)
    {
        // Code, CRC (2 bytes), status byte 1, a byte of 0, status byte 2.
        return message.getBytes()[5];
    }

    // A device counts as up only when it is both connected and responding; the overload below does
    // the same for an outstation.
    bool isUp(const Transponder& transponder)
    {
        bool connected = false;
        bool responding = false;
        transponder.getConnectionState(connected, responding);
        return connected && responding;
    }

    bool isUp(const DynamicOutstation& outstation)
    {
        bool connected = false;
        bool responding = false;
        outstation.getConnectionState(connected, responding);
        return connected && responding;
    }

    platform::ScopedFakeTicks ticks{5000u};
    platform::ScopedFakeMicroseconds microseconds;
    RecordingQueue window;
    LCC lcc{window.queue()};
};

// Before site data, each of the eight codes is refused with reason 16 and the extra byte 2, both
// at the LCC's address and at transponder 5.
TEST_F(SimulatedLccTest, InInitialisationTheEightCodesAreRefusedForEveryAddress)
{
    for (const auto& any : anyMessages<0x10, 0x1B, 0x23, 0x4A, 0xB0, 0xB4, 0xBA, 0xBF>()) {
        const DraskMessage& message = *any;
        const std::uint8_t code = message.getBytes()[0];
        for (const std::uint8_t address : {kLcc, std::uint8_t{5}}) {
            // The LCC refuses for its transponders too, with its own address.
            EXPECT_EQ(bytesOf(send(address, message)),
                      rejectBytes(kLcc, kPsn, kMsn, code, 16, ByteSequence{2}))
                << int(code) << " for " << int(address);
        }
    }
    // A reset flagged as a sequence error gets reason 4 and no extra byte. The poll is answered
    // with 0xBF and three zero bytes, the device poll is echoed, and none of these queue anything.
    EXPECT_EQ(bytesOf(send(5, *reset(), true)), rejectBytes(kLcc, kPsn, kMsn, 0x36, 4));
    EXPECT_EQ(bytesOf(send(kLcc, *received<SimLccPoll>(ByteSequence{0xBE}))),
              (ByteSequence{0xBF, 0, 0, 0}));
    EXPECT_EQ(bytesOf(send(kLcc, *received<SimLccDevicePoll>(ByteSequence{0xBC}))),
              ByteSequence{0xBC});
    EXPECT_TRUE(drain().empty());
}

TEST_F(SimulatedLccTest, SiteDataMakesReportsAndStartsItsTransponders)
{
    // Site data is answered with its own code 0x39 and puts the LCC in NORMAL mode. It queues one
    // station status for the LCC and one for each named transponder, in the order LCC, 5, 9.
    EXPECT_EQ(bytesOf(send(kLcc, *siteData({5, 9}))), ByteSequence{0x39});
    bool normal = false;
    lcc.isNormalMode(normal);
    EXPECT_TRUE(normal);
    const auto queued = drain();
    ASSERT_EQ(queued.size(), 3u);
    const std::uint8_t addresses[] = {kLcc, 5, 9};
    for (std::size_t entry = 0; entry < queued.size(); ++entry) {
        EXPECT_EQ(queued[entry].first, addresses[entry]);
        EXPECT_NE(dynamic_cast<const SimLccStationStatusData*>(queued[entry].second.get()),
                  nullptr);
    }
    // All of the bits 0x2F in the LCC's status byte 2 are set, and byte 3 (status byte 1) is 15.
    EXPECT_EQ(statusByte2(*queued[0].second) & 0x2F, 0x2F);
    EXPECT_EQ(queued[0].second->getBytes()[3], 15);
    // Transponder 5 is in the sample site and takes its geographic address from it; 9 is not
    // configured, so it gets the "[UNDEFINED]" text but is still simulated and up.
    EXPECT_EQ(lcc.getSimTransponder(5)->getGeographicAddress(), "M25/1240B");
    EXPECT_EQ(lcc.getSimTransponder(9)->getGeographicAddress(), "[UNDEFINED]");
    EXPECT_TRUE(isUp(*lcc.getSimTransponder(9)));
    // Made for the LCC: INITIALISATION until their own site data and a time.
    EXPECT_FALSE(lcc.getSimTransponder(5)->isNormalMode());
    EXPECT_EQ(lcc.getSimTransponder(5)->getExtendedStatus().getMode(), 1);

    // The site data also posts a device-tree reset for the LCC, with 0 as the device.
    const auto notes = window.take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), posted(WM_VESK_DEVICE_TREE_RESET, 0, kLcc)),
              notes.end());

    // Once site data has been accepted, a second one is refused with reason 16 and extra byte 4,
    // and the set of transponders stays at two.
    EXPECT_EQ(bytesOf(send(kLcc, *siteData({5}))),
              rejectBytes(kLcc, kPsn, kMsn, 0x39, 16, ByteSequence{4}));
    EXPECT_EQ(lcc.getNumberOfSimTransponders(), 2);
    // A transponder the LCC does not simulate gets nothing.
    EXPECT_EQ(send(7, *statusRequest()), nullptr);
}

TEST_F(SimulatedLccTest, SiteDataNamingATransponderTwiceSimulatesItOnce)
{
    // The duplicate 5 is dropped, and the addresses keep their first-seen order. Three station
    // statuses are queued: one for the LCC and one for each of the two distinct transponders.
    EXPECT_EQ(bytesOf(send(kLcc, *siteData({5, 6, 5}))), ByteSequence{0x39});
    EXPECT_EQ(lcc.getSimTransponderAddresses(), (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(drain().size(), 3u);
}

TEST_F(SimulatedLccTest, ExtendedStatusListsTheTranspondersAndRefusesAMissingOne)
{
    // Transponder 9 is disconnected before the request. The reply is 23 bytes: the code, then an
    // 11-byte entry for 5 (bytes 1–11) and an 11-byte entry for 9 (bytes 12–22). The entry for 9
    // is its address followed by ten zero bytes.
    send(kLcc, *siteData({5, 9}));
    lcc.getSimTransponder(9)->setLccSimConnected(false);
    auto reply = send(kLcc, *extStatusRequest({0xFF}));
    ASSERT_NE(dynamic_cast<const SimLccExtStatusData*>(reply.get()), nullptr);
    const ByteSequence bytes = reply->getBytes();
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(bytes[1], 5);
    // The transponder's own status: flags 0x22, mode INITIALISATION.
    EXPECT_EQ(bytes[2], 0x22);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes.mid(12, 11), (ByteSequence{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A list that names 7, which the LCC does not simulate, is refused as a whole with reason 1.
    EXPECT_EQ(bytesOf(send(kLcc, *extStatusRequest({5, 7}))),
              rejectBytes(kLcc, kPsn, kMsn, 0xB0, 1));
}

TEST_F(SimulatedLccTest, FaultReportListsTheLccsOwnFaultsAndUnreachableTransponders)
{
    // Four faults are added: one on the LCC, one each on transponders 6 and 5, and one on
    // outstation 1 whose last argument names transponder 5. The LCC's own report is expected to
    // hold only two entries.
    send(kLcc, *siteData({5, 6}));
    send(5, *siteData({1}));
    std::uint64_t id = 0;
    ASSERT_TRUE(lcc.addFault(id, FaultReport::kLcc, kLcc, 2, 0, 255, 0));
    ASSERT_TRUE(lcc.addFault(id, FaultReport::kTransponder, 6, 1, 0, 255, 0));
    ASSERT_TRUE(lcc.addFault(id, FaultReport::kTransponder, 5, 14, 0, 255, 0));
    ASSERT_TRUE(lcc.addFault(id, FaultReport::kOutstation, 1, 2, 0, 255, 5));
    auto reply = send(kLcc, *faultRequest());
    const auto* report = dynamic_cast<const SimLccFaultReport*>(reply.get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->getEntryCount(), 2);
    EXPECT_TRUE(lcc.isFaultDataReceived());
}

// The faults the LCC keeps for its transponders: applied to the devices they name, and
// reported by the transponder they belong to.
TEST_F(SimulatedLccTest, TransponderAndOutstationFaultsReachTheirDevices)
{
    // Full set-up: the LCC is in NORMAL mode with a time, transponder 5 has outstations 1 and 2,
    // and transponder 6 has outstation 5.
    send(kLcc, *siteData({5, 6}));
    send(kLcc, *updateTime());
    send(5, *siteData({1, 2}));
    send(6, *siteData({5}));
    const auto transponder = lcc.getSimTransponder(5);
    ASSERT_TRUE(transponder->isNormalMode());
    ASSERT_TRUE(isUp(*transponder->getSimOutstation(1)));

    std::uint64_t unobtainable = 0;
    // Fault type 1 on transponder 5 takes it down, and both of its outstations go down with it.
    ASSERT_TRUE(lcc.addFault(unobtainable, FaultReport::kTransponder, 5, 1, 0, 255, 0));
    EXPECT_FALSE(isUp(*transponder));
    EXPECT_FALSE(isUp(*transponder->getSimOutstation(1)));
    EXPECT_FALSE(isUp(*transponder->getSimOutstation(2)));

    std::uint64_t outstationFault = 0;
    // The last argument picks the parent transponder. Transponder 5's report holds two entries
    // (its own fault and outstation 2's), and transponder 6's report holds one (outstation 5's).
    ASSERT_TRUE(lcc.addFault(outstationFault, FaultReport::kOutstation, 2, 2, 0, 255, 5));
    // Outstation 5 behind transponder 6 is not transponder 5's.
    std::uint64_t other = 0;
    ASSERT_TRUE(lcc.addFault(other, FaultReport::kOutstation, 5, 2, 0, 255, 6));
    auto reply = send(5, *faultRequest());
    const auto* report = dynamic_cast<const SimLccFaultReport*>(reply.get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->getEntryCount(), 2);
    reply = send(6, *faultRequest());
    ASSERT_NE(dynamic_cast<const SimLccFaultReport*>(reply.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const SimLccFaultReport&>(*reply).getEntryCount(), 1);

    std::uint8_t device = 0;
    // clearFault takes the low 32 bits of the id returned by addFault and reports which device the
    // fault was on. Clearing it brings transponder 5 and its outstation back up.
    ASSERT_TRUE(lcc.clearFault(static_cast<std::uint32_t>(unobtainable), 0, device));
    EXPECT_EQ(device, 5);
    EXPECT_TRUE(isUp(*transponder));
    EXPECT_TRUE(isUp(*transponder->getSimOutstation(1)));

    // The LCC's reset clears them everywhere.
    lcc.refresh();
    // refresh removes every fault and every simulated transponder, not only the ones this test
    // added.
    EXPECT_EQ(lcc.getNumberOfFaults(), 0);
    EXPECT_EQ(lcc.getNumberOfSimTransponders(), 0);
}

// A transponder behind the LCC reaches NORMAL mode with its own site data and a time, in either
// order.
TEST_F(SimulatedLccTest, TransponderSiteDataThenTheLccsTime)
{
    // The first drain discards the LCC's own station statuses, so the next drain holds only what
    // transponder 5's site data causes.
    send(kLcc, *siteData({5}));
    drain();
    EXPECT_EQ(bytesOf(send(5, *siteData({1, 2}))), ByteSequence{0x39});
    auto queued = drain();
    // Without a time the station status goes all the same, still INITIALISATION.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, 5);
    EXPECT_EQ(statusByte2(*queued[0].second) & 0x01, 0);

    // The time is answered with its code 0x10. The transponder enters NORMAL and queues a station
    // status with bit 0x01 now set, then one extended status for each outstation; byte 1 of each
    // is the outstation address, 1 and then 2.
    EXPECT_EQ(bytesOf(send(kLcc, *updateTime())), ByteSequence{0x10});
    const auto transponder = lcc.getSimTransponder(5);
    EXPECT_TRUE(transponder->isNormalMode());
    queued = drain();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_NE(dynamic_cast<const SimLccStationStatusData*>(queued[0].second.get()), nullptr);
    EXPECT_EQ(statusByte2(*queued[0].second) & 0x01, 1);
    for (std::size_t entry = 1; entry < 3; ++entry) {
        EXPECT_EQ(queued[entry].first, 5);
        ASSERT_NE(dynamic_cast<const SimLccExtStatusData*>(queued[entry].second.get()), nullptr);
        EXPECT_EQ(queued[entry].second->getBytes()[1], entry);
    }
    EXPECT_TRUE(transponder->getSimOutstation(2)->isTimeReceived());
}

// Here the time comes first: the transponder's clock is set, but it stays in INITIALISATION until
// its own site data arrives.
TEST_F(SimulatedLccTest, TheLccsTimeThenTransponderSiteData)
{
    send(kLcc, *siteData({5}));
    EXPECT_EQ(bytesOf(send(kLcc, *updateTime())), ByteSequence{0x10});
    drain();
    const auto transponder = lcc.getSimTransponder(5);
    EXPECT_TRUE(transponder->isClockSet());
    EXPECT_FALSE(transponder->isNormalMode());

    // Site data on a clocked transponder puts it straight into NORMAL, and its outstations receive
    // the time and come up.
    EXPECT_EQ(bytesOf(send(5, *siteData({1, 2}))), ByteSequence{0x39});
    EXPECT_TRUE(transponder->isNormalMode());
    const auto queued = drain();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(statusByte2(*queued[0].second) & 0x01, 1);
    EXPECT_TRUE(transponder->getSimOutstation(1)->isTimeReceived());
    EXPECT_TRUE(isUp(*transponder->getSimOutstation(1)));
    // A second site data for the transponder is refused by the transponder.
    EXPECT_EQ(bytesOf(send(5, *siteData({1}))),
              rejectBytes(5, kPsn, kMsn, 0x39, 16, ByteSequence{4}));
}

// A clock set on the LCC before site data is handed to each transponder the site data creates. A
// time-changed note is posted for device 5 under the LCC.
TEST_F(SimulatedLccTest, ALccClockSetBeforeSiteDataStartsTheTransponders)
{
    lcc.setClock(Timestamp(9, 30, 0));
    send(kLcc, *siteData({5}));
    const auto transponder = lcc.getSimTransponder(5);
    EXPECT_TRUE(transponder->isClockSet());
    EXPECT_EQ(transponder->getCurrentTime().toString(), Timestamp(9, 30, 0).toString());
    const auto notes = window.take();
    EXPECT_NE(std::find(notes.begin(), notes.end(), posted(WM_VESK_DEVICE_TIME_CHANGED, 5, kLcc)),
              notes.end());
}

// start(true) loads the site again with simulation data, so transponder 5 gets copies of
// outstations 1 and 2 that carry it; transponder 9 has none configured to copy.
TEST_F(SimulatedLccTest, SimulationDataComeWithTheCopiedOutstations)
{
    lcc.clear();
    start(true);
    send(kLcc, *siteData({5, 9}));
    const auto transponder = lcc.getSimTransponder(5);
    ASSERT_NE(transponder->getCopiedOutstation(1), nullptr);
    ASSERT_NE(transponder->getCopiedOutstation(2), nullptr);
    EXPECT_TRUE(transponder->getCopiedOutstation(1)->hasSimulationData());
    // Not configured: nothing to copy.
    EXPECT_EQ(lcc.getSimTransponder(9)->getCopiedOutstation(1), nullptr);

    send(kLcc, *updateTime());
    send(5, *siteData({1}));
    // DEVICE DATA is answered with an extended status, and the live outstation 1 is then without
    // simulation data. After control outstations, it has the data and is fully configured.
    auto reply = send(5, *deviceData(1));
    EXPECT_NE(dynamic_cast<const SimLccExtStatusData*>(reply.get()), nullptr);
    EXPECT_FALSE(transponder->getSimOutstation(1)->hasSimulationData());
    reply = send(5, *controlOutstations(1));
    ASSERT_NE(dynamic_cast<const SimLccExtStatusData*>(reply.get()), nullptr);
    EXPECT_TRUE(transponder->getSimOutstation(1)->hasSimulationData());
    EXPECT_TRUE(transponder->getSimOutstation(1)->isFullyConfigured());
}

// The byte after the code names the transponder: 5 here, and 7, which is not simulated, below.
// Neither gets an answer, but transponder 5, made silent above, is responding again afterwards.
TEST_F(SimulatedLccTest, AlertAcknowledgeIsForwardedWithoutAnswer)
{
    send(kLcc, *siteData({5}));
    send(kLcc, *updateTime());
    send(5, *siteData({1}));
    const auto transponder = lcc.getSimTransponder(5);
    transponder->setResponding(false);
    const auto acknowledge = received<SimLccAlertAcknowledge>(ByteSequence{0xBA, 5, 3}, kLink);
    EXPECT_EQ(send(kLcc, *acknowledge), nullptr);
    bool connected = false;
    bool responding = false;
    transponder->getConnectionState(connected, responding);
    EXPECT_TRUE(responding);
    const auto missing = received<SimLccAlertAcknowledge>(ByteSequence{0xBA, 7, 3}, kLink);
    EXPECT_EQ(send(kLcc, *missing), nullptr);
}

// While the link is up the LCC's status byte 2 is 0x2F. Disconnecting returns no message, stops
// takeNextMessage giving anything and gives 0x0F; reconnecting returns a station status. Three
// station-status notes are expected over these steps.
TEST_F(SimulatedLccTest, LinkStateAndStationStatusReplies)
{
    send(kLcc, *siteData({5}));
    auto reply = send(kLcc, *statusRequest());
    ASSERT_NE(dynamic_cast<const SimLccStationStatusData*>(reply.get()), nullptr);
    EXPECT_EQ(statusByte2(*reply), 0x2F);
    window.take();

    EXPECT_EQ(lcc.setSimConnected(false), nullptr);
    std::uint8_t address = 0;
    EXPECT_EQ(lcc.takeNextMessage(address), nullptr);
    reply = lcc.makeStationStatusReply();
    ASSERT_NE(dynamic_cast<const SimLccStationStatusData*>(reply.get()), nullptr);
    EXPECT_EQ(statusByte2(*reply), 0x0F);
    reply = lcc.setSimConnected(true);
    ASSERT_NE(dynamic_cast<const SimLccStationStatusData*>(reply.get()), nullptr);
    EXPECT_EQ(window.take(), (std::vector<RecordingQueue::Entry>{
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kLcc),
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kLcc),
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kLcc)}));

    // The window restarts a simulated transponder: its station status goes to the instation.
    drain();
    lcc.getSimTransponder(5)->sendLccStationStatus();
    const auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, 5);
    lcc.getSimTransponder(5)->resetSimOutstation(1, true);
    EXPECT_TRUE(drain().empty());
}

TEST_F(SimulatedLccTest, ResetOfOneOutstationBehindTheLccReportsItAtTheLcc)
{
    send(kLcc, *siteData({5}));
    send(kLcc, *updateTime());
    send(5, *siteData({1}));
    drain();
    // After full set-up, resetting one outstation queues a single extended status addressed to its
    // transponder 5.
    lcc.getSimTransponder(5)->resetSimOutstation(1, true);
    const auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, 5);
    EXPECT_NE(dynamic_cast<const SimLccExtStatusData*>(queued[0].second.get()), nullptr);
}

// The LAPB thread handles site data and the transponders' requests while the router's tick takes
// and queues messages and the window restarts transponders: the locks are always taken LCC,
// transponder, outstation, the queues' last, so every thread finishes.
TEST_F(SimulatedLccTest, SiteDataWhileOtherThreadsUseTheTransponders)
{
    // running counts the threads still going. The link thread sets stop after its 60 rounds, which
    // ends the other two loops.
    std::atomic<bool> stop{false};
    std::atomic<int> running{3};
    std::thread link([&] {
        // Each round resets the LCC and builds it up again, so the other threads see transponders
        // vanish and reappear; they null-check every lookup for that reason.
        for (int round = 0; round < 60; ++round) {
            send(kLcc, *reset());
            send(kLcc, *siteData({5, 6}));
            send(kLcc, *updateTime());
            send(5, *siteData({1, 2}));
            send(6, *siteData({1}));
            send(5, *received<SimLccExtStatusRequest>(ByteSequence{0xB0, 0xFF}, kLink));
            send(kLcc, *extStatusRequest({0xFF}));
            send(kLcc, *faultRequest());
        }
        stop = true;
        --running;
    });
    std::thread tick([&] {
        while (!stop) {
            std::uint8_t address = 0;
            lcc.takeNextMessage(address);
            if (const auto transponder = lcc.getSimTransponder(5)) {
                transponder->answerLccSimMessage(*faultRequest(), 0, 0);
                if (const auto outstation = transponder->getSimOutstation(1)) {
                    std::int32_t tag = 0;
                    bool done = false;
                    lcc.queueMessage(outstation->runLccSimulation(tag, done), 5);
                }
            }
        }
        --running;
    });
    std::thread dialogs([&] {
        while (!stop) {
            if (const auto transponder = lcc.getSimTransponder(6)) {
                transponder->resetSimOutstation(1, true);
                transponder->sendLccStationStatus();
            }
            std::uint64_t id = 0;
            lcc.addFault(id, FaultReport::kTransponder, 5, 14, 0, 255, 0);
            lcc.getNumberOfSimTransponders();
        }
        --running;
    });
    // The predicate also takes the window's notes, so they do not pile up while the threads run.
    const bool finished = testsupport::waitFor([&] {
        window.take();
        return running == 0;
    });
    if (!finished) {
        // Joining would wait for ever: the threads are deadlocked.
        std::fprintf(stderr, "simulated LCC threads did not finish\n");
        std::abort();
    }
    link.join();
    tick.join();
    dialogs.join();
    window.take();
    // The last round's site data named 5 and 6, and no reset follows it, so two transponders
    // remain.
    EXPECT_EQ(lcc.getNumberOfSimTransponders(), 2);
}

}  // namespace
