/*
 * Tests how a simulated transponder handles incoming simulation messages through
 * processSimMessage. It checks which messages it answers directly, which it refuses with a reject
 * reply carrying a reason code, and which status, extended status and fault messages it queues for
 * takeNextMessage. The base fixture loads a sample site into an LCC, takes transponder 5,
 * refreshes it, connects its simulation and discards the setup's window notifications. Tests then
 * send messages built by small helpers and inspect the direct reply, the drained queue, the
 * transponder's own state and the recorded notifications. Most tests first drive the transponder
 * from INITIALISATION to NORMAL with site data and the time. A derived fixture makes outstations
 * come from the configuration, so incoming site data must match them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Platform/Clock.h"
#include "Platform/WindowMessages.h"
#include "Protocol/Simulation/SimAcknowledge.h"
#include "Protocol/Simulation/SimRequestFaultReport.h"
#include "Protocol/Simulation/SimReset.h"
#include "Protocol/Simulation/SimSiteData.h"
#include "Protocol/Simulation/SimStationStatusData.h"
#include "Protocol/Simulation/SimStationStatusRequest.h"
#include "Protocol/Simulation/SimTprAlertAcknowledge.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprDevSoftwareReply.h"
#include "Protocol/Simulation/SimTprDevSoftwareRequest.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprExtStatusRequest.h"
#include "Protocol/Simulation/SimTprFaultReport.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Protocol/Transponder/FaultReport.h"
#include "SimulatedDeviceTestSupport.h"

using namespace configuration_test;

namespace {

// Address of the transponder under test. kMsn and kPsn are passed to every processSimMessage call
// and come back inside each expected reject reply, where rejectBytes takes them in the order PSN
// then MSN.
constexpr std::uint8_t kTransponder = 5;
constexpr std::int32_t kMsn = 7;
constexpr std::int32_t kPsn = 3;

// Each helper wraps raw bytes in the named simulation message via received<>. The leading byte is
// the message code, and a reject of that message repeats it (0x36 here, 0x1B for the fault
// request, 0xB0, 0x23, 0xBA).
std::unique_ptr<DraskMessage> reset()
{
    return received<SimReset>(ByteSequence{0x36});
}
std::unique_ptr<DraskMessage> statusRequest()
{
    return received<SimStationStatusRequest>(ByteSequence{0x20});
}
std::unique_ptr<DraskMessage> faultRequest()
{
    return received<SimRequestFaultReport>(ByteSequence{0x1B});
}
std::unique_ptr<DraskMessage> siteData(const std::vector<std::uint8_t>& addresses)
{
    return received<SimSiteData>(siteDataBytes(addresses));
}
// Encodes the time with code 0x10. The default of 8 hours is what the start test later reads back
// as the current time 08:00:00.
std::unique_ptr<DraskMessage> updateTime(std::int32_t hours = 8)
{
    return received<SimTransponderUpdateTime>(
        linkcodec::encodeUpdateTime(0x10, Timestamp(hours, 0, 0)));
}
std::unique_ptr<DraskMessage> extStatusRequest(const std::vector<std::uint8_t>& addresses)
{
    return received<SimTprExtStatusRequest>(addressListBytes(0xB0, addresses));
}
std::unique_ptr<DraskMessage> softwareRequest(const std::vector<std::uint8_t>& addresses)
{
    return received<SimTprDevSoftwareRequest>(addressListBytes(0x23, addresses));
}
std::unique_ptr<DraskMessage> controlOutstations(std::uint8_t address)
{
    return received<SimTprControlOutstations>(
        linkcodec::encodeControlOutstations(address, SiteControlData()));
}
std::unique_ptr<DraskMessage> deviceData(std::uint8_t address)
{
    return received<SimTransponderDeviceData>(linkDeviceDataBytes(address));
}
std::unique_ptr<DraskMessage> alertAcknowledge(std::uint8_t address, std::uint8_t sequence)
{
    return received<SimTprAlertAcknowledge>(ByteSequence{0xBA, address, sequence});
}

class SimulatedTransponderTest : public ::testing::Test {
protected:
    // Refresh runs before the simulation connects. The final take discards everything posted
    // during setup, so each test's window checks see only its own notifications.
    void SetUp() override
    {
        loadSampleSite(lcc);
        transponder = lcc.getTransponder(kTransponder);
        ASSERT_NE(transponder, nullptr);
        transponder->refresh();
        transponder->setSimConnected(true);
        window.take();
    }

    // Returns the transponder's direct reply, or null when it sends none. Setting sequenceError
    // makes the transponder treat the message as out of sequence, and the table shows that it then
    // rejects any message with reason 4.
    std::unique_ptr<DraskMessage> send(const DraskMessage& message, bool sequenceError = false)
    {
        return transponder->processSimMessage(message, kMsn, kPsn, sequenceError);
    }

    // Everything the transponder queued, in the order it would be sent.
    std::vector<std::unique_ptr<DraskMessage>> drain()
    {
        // takeNextMessage returns null once the queue is empty, which ends the loop. Draining also
        // empties the queue for the next step.
        std::vector<std::unique_ptr<DraskMessage>> messages;
        while (auto message = transponder->takeNextMessage()) {
            messages.push_back(std::move(message));
        }
        return messages;
    }

    // Reads the live station status from the transponder rather than from a sent message, so it
    // reflects state changes that queued no message.
    std::uint8_t statusByte2() const
    {
        StationStatus status;
        transponder->getStationStatus(status);
        return statusByte2Of(status);
    }

    // INITIALISATION to NORMAL with the outstations given: site data, then the time.
    void toNormal(const std::vector<std::uint8_t>& outstations)
    {
        // Site data is acknowledged with the single byte 0x39. The time yields no direct reply but
        // completes the change to NORMAL. The final drain throws away the start-up reports so
        // later checks begin from an empty queue.
        ASSERT_EQ(bytesOf(send(*siteData(outstations))), ByteSequence{0x39});
        EXPECT_EQ(send(*updateTime()), nullptr);
        ASSERT_TRUE(transponder->isNormalMode());
        drain();
    }

    // The fake tick count and microsecond clock make timing deterministic. window must be declared
    // before lcc, because the LCC is built from the window's queue and members are constructed in
    // declaration order.
    platform::ScopedFakeTicks ticks{5000u};
    platform::ScopedFakeMicroseconds microseconds;
    RecordingQueue window;
    LCC lcc{window.queue()};
    Transponder* transponder = nullptr;
};

// One refusal scenario. When normal is true, the test first reaches NORMAL with outstation 1
// simulated; expected is the complete reject reply.
struct RejectCase {
    const char* name;
    std::function<std::unique_ptr<DraskMessage>()> message;
    bool normal;
    bool sequenceError;
    ByteSequence expected;
};

class SimulatedTransponderRejectTest : public SimulatedTransponderTest,
                                       public ::testing::WithParamInterface<RejectCase> {};

TEST_P(SimulatedTransponderRejectTest, RefusesWithTheReasonOfItsMode)
{
    const RejectCase& entry = GetParam();
    if (entry.normal) {
        toNormal({1});
    }
    // entry.message is called here, so each case builds a fresh message.
    EXPECT_EQ(bytesOf(send(*entry.message(), entry.sequenceError)), entry.expected);
    // A refused message changes nothing.
    EXPECT_EQ(transponder->isNormalMode(), entry.normal);
    EXPECT_TRUE(drain().empty());
}

// Refusals in INITIALISATION use reason 16 with extra byte 2, while site data in NORMAL uses
// reason 16 with extra byte 4. A sequence error gives reason 4 in either mode, even for a reset.
// Reason 1 covers any address that is not simulated (9) and the all-outstations address 0xFF for
// control. For example, a software request for {1, 9} is refused whole although outstation 1
// exists.
INSTANTIATE_TEST_SUITE_P(
    Table, SimulatedTransponderRejectTest,
    ::testing::Values(
        RejectCase{"FaultReportInInitialisation", faultRequest, false, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x1B, 16, ByteSequence{2})},
        RejectCase{"SoftwareInInitialisation", [] { return softwareRequest({1}); }, false, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x23, 16, ByteSequence{2})},
        RejectCase{"DeviceDataInInitialisation", [] { return deviceData(1); }, false, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x4A, 16, ByteSequence{2})},
        RejectCase{"ExtendedStatusInInitialisation", [] { return extStatusRequest({1}); }, false,
                   false, rejectBytes(kTransponder, kPsn, kMsn, 0xB0, 16, ByteSequence{2})},
        RejectCase{"ControlInInitialisation", [] { return controlOutstations(1); }, false, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0xB4, 16, ByteSequence{2})},
        RejectCase{"AlertAcknowledgeInInitialisation", [] { return alertAcknowledge(1, 0); }, false,
                   false, rejectBytes(kTransponder, kPsn, kMsn, 0xBA, 16, ByteSequence{2})},
        RejectCase{"SiteDataInNormal", [] { return siteData({1}); }, true, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x39, 16, ByteSequence{4})},
        RejectCase{"SequenceErrorEvenForReset", reset, true, true,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x36, 4)},
        RejectCase{"SequenceErrorInInitialisation", [] { return siteData({1}); }, false, true,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x39, 4)},
        RejectCase{"SoftwareForAMissingOutstation", [] { return softwareRequest({1, 9}); }, true,
                   false, rejectBytes(kTransponder, kPsn, kMsn, 0x23, 1)},
        RejectCase{"StatusForAMissingOutstation", [] { return extStatusRequest({9}); }, true, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0xB0, 1)},
        RejectCase{"ControlForAMissingOutstation", [] { return controlOutstations(9); }, true,
                   false, rejectBytes(kTransponder, kPsn, kMsn, 0xB4, 1)},
        RejectCase{"ControlHasNoFormForAll", [] { return controlOutstations(0xFF); }, true, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0xB4, 1)},
        RejectCase{"DeviceDataForAMissingOutstation", [] { return deviceData(9); }, true, false,
                   rejectBytes(kTransponder, kPsn, kMsn, 0x4A, 1)}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

TEST_F(SimulatedTransponderTest, ResetAnswersAndReportsItsStartState)
{
    // A reset is echoed with 0x36 and queues exactly one station status for the transponder.
    EXPECT_EQ(bytesOf(send(*reset())), ByteSequence{0x36});
    auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(dynamic_cast<const SimStationStatusData*>(queued[0].get()), nullptr);

    // A status request is answered directly with a station status. The request itself sets bit
    // 0x20 of status byte 2, which is why the reported value is 0x2C.
    auto reply = send(*statusRequest());
    ASSERT_NE(dynamic_cast<const SimStationStatusData*>(reply.get()), nullptr);
    StationStatus status;
    dynamic_cast<const SimStationStatusData&>(*reply).getStationStatus(status);
    // The request's 0x20 is already part of 0x2C.
    EXPECT_EQ(statusByte2Of(status), 0x2C);

    // A transponder fault survives the RESET and is reported in status byte 2.
    std::uint64_t id = 0;
    // id receives the new fault's identifier. The fault is a transponder fault raised against the
    // transponder's own address.
    ASSERT_TRUE(transponder->addFault(id, FaultReport::kTransponder, kTransponder, 2, 0, 255));
    send(*reset());
    // The fault adds bit 0x10 to the earlier value: 0x2C | 0x10 = 0x3C.
    EXPECT_EQ(statusByte2(), 0x3C);
    EXPECT_EQ(transponder->getNumberOfFaults(), 1);
    // The refresh clears it.
    transponder->refresh();
    EXPECT_EQ(statusByte2(), 0x2C);
    EXPECT_EQ(transponder->getNumberOfFaults(), 0);
}

// INITIALISATION to NORMAL: site data and time in either order; the later one reports.
class SimulatedTransponderStartTest : public SimulatedTransponderTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(SimulatedTransponderStartTest, TheLaterOfSiteDataAndTimeReportsEverything)
{
    // The test runs once for each order; the message sent second is the one that reaches NORMAL
    // and triggers the reports.
    const bool siteDataFirst = GetParam();
    if (siteDataFirst) {
        EXPECT_EQ(bytesOf(send(*siteData({1, 2}))), ByteSequence{0x39});
        // The first of the two messages alone queues nothing and leaves the mode unchanged.
        EXPECT_TRUE(drain().empty());
        EXPECT_FALSE(transponder->isNormalMode());
        EXPECT_EQ(send(*updateTime()), nullptr);
    } else {
        EXPECT_EQ(send(*updateTime()), nullptr);
        EXPECT_TRUE(drain().empty());
        EXPECT_FALSE(transponder->isNormalMode());
        EXPECT_EQ(bytesOf(send(*siteData({1, 2}))), ByteSequence{0x39});
    }
    EXPECT_TRUE(transponder->isNormalMode());
    const auto queued = drain();
    // Three messages are expected: one station status for the transponder, then one extended
    // status per outstation in ascending address order. Byte 1 of entry 1 is address 1 and byte 1
    // of entry 2 is address 2.
    ASSERT_EQ(queued.size(), 3u);
    const auto* status = dynamic_cast<const SimStationStatusData*>(queued[0].get());
    ASSERT_NE(status, nullptr);
    StationStatus reported;
    status->getStationStatus(reported);
    // Bit 0x01 of status byte 2 is set once the transponder is in NORMAL.
    EXPECT_EQ(statusByte2Of(reported) & 0x01, 0x01);
    std::uint8_t statusByte1 = 0;
    reported.getStatusByte1(statusByte1);
    EXPECT_EQ(statusByte1, 15);
    for (std::size_t entry = 1; entry < queued.size(); ++entry) {
        ASSERT_NE(dynamic_cast<const SimTprExtStatusData*>(queued[entry].get()), nullptr);
        EXPECT_EQ(queued[entry]->getBytes()[1], entry);
    }
    EXPECT_EQ(transponder->getCurrentTime().toString(), Timestamp(8, 0, 0).toString());
    // Reaching NORMAL leaves every named outstation connected, responding and marked as having
    // received the time.
    for (const std::uint8_t address : {1, 2}) {
        bool connected = false;
        bool responding = false;
        transponder->getSimOutstation(address)->getConnectionState(connected, responding);
        EXPECT_TRUE(connected && responding);
        EXPECT_TRUE(transponder->getSimOutstation(address)->isTimeReceived());
    }
    // The site data's CRC became the configuration CRC.
    const ByteSequence sent = siteDataBytes({1, 2});
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    reported.getConfigurationCrcBytes(high, low);
    EXPECT_EQ(high, sent[sent.size() - 2]);
    EXPECT_EQ(low, sent[sent.size() - 1]);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, SimulatedTransponderStartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SiteDataFirst" : "TimeFirst";
                         });

TEST_F(SimulatedTransponderTest, SiteDataNamingAnOutstationTwiceSimulatesItOnce)
{
    // Duplicates collapse and the addresses come out sorted: {2, 1, 2} becomes {1, 2}.
    EXPECT_EQ(bytesOf(send(*siteData({2, 1, 2}))), ByteSequence{0x39});
    EXPECT_EQ(transponder->getSimOutstationAddresses(), (std::vector<std::uint8_t>{1, 2}));
    send(*updateTime());
    // One status of the transponder, one per outstation.
    EXPECT_EQ(drain().size(), 3u);
}

TEST_F(SimulatedTransponderTest, ListRepliesCoverTheirAddressesAndMarkSilentOutstations)
{
    toNormal({1, 2, 7});
    // Outstation 2 stays simulated but silent; later replies still list it, with zeroed data.
    transponder->getSimOutstation(2)->setConnected(false);

    // 0xFF asks for all simulated outstations, giving three entries. The reply is 1 code byte + 3
    // × 11 = 34 bytes, and each entry starts with its address at bytes 1, 12 and 23.
    auto reply = send(*extStatusRequest({0xFF}));
    const auto* status = dynamic_cast<const SimTprExtStatusData*>(reply.get());
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->getEntryCount(), 3);
    // Code, then eleven bytes per outstation: its address and the status (zero: no data).
    const ByteSequence bytes = reply->getBytes();
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_NE(bytes.mid(2, 10), ByteSequence(10, 0));
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes.mid(13, 10), ByteSequence(10, 0));
    EXPECT_EQ(bytes[23], 7);

    // Entries follow the request's order (7, then 2): 1 code byte + 2 × 3 bytes = 7.
    reply = send(*softwareRequest({7, 2}));
    ASSERT_NE(dynamic_cast<const SimTprDevSoftwareReply*>(reply.get()), nullptr);
    const ByteSequence software = reply->getBytes();
    ASSERT_EQ(software.size(), 7u);
    // Outstation 7 is not configured: 255 and 255; outstation 2 is silent: 0 and 0.
    EXPECT_EQ(software.mid(1, 6), (ByteSequence{7, 255, 255, 2, 0, 0}));

    // DEVICE DATA: a connected outstation answers; a silent one is reported without data.
    reply = send(*deviceData(1));
    EXPECT_NE(dynamic_cast<const SimTprExtStatusData*>(reply.get()), nullptr);
    EXPECT_TRUE(transponder->getSimOutstation(1)->isDeviceDataReceived());
    // The silent outstation gets no refusal: its entry is its address followed by ten zero bytes.
    reply = send(*deviceData(2));
    ASSERT_NE(dynamic_cast<const SimTprExtStatusData*>(reply.get()), nullptr);
    EXPECT_EQ(reply->getBytes().mid(1, 11), (ByteSequence{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // CONTROL OUTSTATIONS after the DEVICE DATA: the configured outstation's simulation data
    // come along.
    reply = send(*controlOutstations(1));
    ASSERT_NE(dynamic_cast<const SimTprExtStatusData*>(reply.get()), nullptr);
    EXPECT_TRUE(transponder->getSimOutstation(1)->isOutstationControlReceived());
    // Control of the silent outstation returns zeroed data and does not mark control as received.
    reply = send(*controlOutstations(2));
    EXPECT_EQ(reply->getBytes().mid(2, 10), ByteSequence(10, 0));
    EXPECT_FALSE(transponder->getSimOutstation(2)->isOutstationControlReceived());
}

TEST_F(SimulatedTransponderTest, FaultReportListsTransponderThenOutstationFaults)
{
    toNormal({1});
    std::uint64_t id = 0;
    ASSERT_TRUE(transponder->addFault(id, FaultReport::kOutstation, 1, 2, 0, 255));
    ASSERT_TRUE(transponder->addFault(id, FaultReport::kTransponder, kTransponder, 14, 0, 255));
    // Clears the notifications posted by addFault, so the search below can only find one posted
    // while the fault request is handled.
    window.take();
    auto reply = send(*faultRequest());
    const auto* report = dynamic_cast<const SimTprFaultReport*>(reply.get());
    ASSERT_NE(report, nullptr);
    // Both the transponder fault and the outstation fault are listed, and answering the request
    // marks the fault data as received.
    EXPECT_EQ(report->getEntryCount(), 2);
    EXPECT_TRUE(transponder->isFaultDataReceived());
    const auto notes = window.take();
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kTransponder)),
              notes.end());
}

TEST_F(SimulatedTransponderTest, AlertAcknowledgeReachesOnlyASimulatedOutstation)
{
    toNormal({1});
    // An alert acknowledge gets no direct reply, whether or not its address is simulated.
    EXPECT_EQ(send(*alertAcknowledge(9, 4)), nullptr);
    transponder->getSimOutstation(1)->setResponding(false);
    // Acknowledging an alert to a simulated outstation sets it back to responding.
    EXPECT_EQ(send(*alertAcknowledge(1, 4)), nullptr);
    bool connected = false;
    bool responding = false;
    transponder->getSimOutstation(1)->getConnectionState(connected, responding);
    EXPECT_TRUE(responding);
}

TEST_F(SimulatedTransponderTest, LinkStateAndRestartReplies)
{
    toNormal({1});
    // The status request sets bit 0x20 of status byte 2, as in the reset test.
    send(*statusRequest());
    EXPECT_EQ(statusByte2() & 0x20, 0x20);
    window.take();

    // Disconnecting returns no message, clears both connection flags and queues nothing.
    EXPECT_EQ(transponder->setSimConnected(false), nullptr);
    bool connected = true;
    bool responding = true;
    transponder->getConnectionState(connected, responding);
    EXPECT_FALSE(connected || responding);
    EXPECT_EQ(transponder->takeNextMessage(), nullptr);

    // Building the restart reply marks the transponder connected and responding again and trims
    // status byte 2.
    auto restart = transponder->makeStationStatusReply();
    ASSERT_NE(dynamic_cast<const SimStationStatusData*>(restart.get()), nullptr);
    // Only the low five bits of status byte 2 stay: NORMAL stays, the request's 0x20 goes.
    EXPECT_EQ(statusByte2(), 0x0F);
    transponder->getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
    // Reconnecting returns a station status message directly.
    EXPECT_NE(dynamic_cast<const SimStationStatusData*>(transponder->setSimConnected(true).get()),
              nullptr);
    // The disconnect, the restart reply and the reconnect leave exactly three identical
    // station-status notifications in the window.
    EXPECT_EQ(window.take(), (std::vector<RecordingQueue::Entry>{
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kTransponder),
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kTransponder),
                                 posted(WM_VESK_STATION_STATUS_CHANGED, 0, kTransponder)}));
}

TEST_F(SimulatedTransponderTest, ResetOfOneOutstationReportsItsStatus)
{
    toNormal({1, 2});
    // Resetting an address that is not simulated queues nothing; resetting outstation 2 queues one
    // extended status carrying its address.
    transponder->resetSimOutstation(9, false);
    EXPECT_TRUE(drain().empty());
    transponder->resetSimOutstation(2, false);
    const auto queued = drain();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_NE(dynamic_cast<const SimTprExtStatusData*>(queued[0].get()), nullptr);
    EXPECT_EQ(queued[0]->getBytes()[1], 2);
}

// With the switch "S" the outstations come from the configuration and site data only picks them.
class PreparedSimulatedTransponderTest : public SimulatedTransponderTest {
protected:
    // Replaces the base SetUp, which is not called. The LCC flag is set before the site loads and
    // the transponder flag before prepareSimulation; no refresh is done here.
    void SetUp() override
    {
        lcc.setAutoSimulateOutstations(true);
        loadSampleSite(lcc);
        transponder = lcc.getTransponder(kTransponder);
        ASSERT_NE(transponder, nullptr);
        transponder->setAutoSimulateOutstations(true);
        lcc.prepareSimulation();
        transponder->setSimConnected(true);
        window.take();
    }
};

TEST_F(PreparedSimulatedTransponderTest, SiteDataMismatchIsRefusedUntilMatchingSiteData)
{
    // The configuration supplies two prepared outstations.
    ASSERT_EQ(transponder->getNumberOfPreparedOutstations(), 2);
    // Site data naming 3, which has no prepared outstation, is refused with reason 32 and extra
    // bytes 8, 3. The mismatch is flagged and no outstation is simulated.
    EXPECT_EQ(bytesOf(send(*siteData({1, 3}))),
              rejectBytes(kTransponder, kPsn, kMsn, 0x39, 32, ByteSequence{8, 3}));
    EXPECT_TRUE(transponder->isSiteDataMismatch());
    EXPECT_EQ(transponder->getNumberOfSimOutstations(), 0);

    // The refused site data does not count: the time alone leaves INITIALISATION.
    send(*updateTime());
    EXPECT_FALSE(transponder->isNormalMode());
    EXPECT_TRUE(drain().empty());
    // {2, 1, 2} collapses to {1, 2}, matching the prepared set, so it is accepted and clears the
    // mismatch. With the time already received, this reaches NORMAL.
    EXPECT_EQ(bytesOf(send(*siteData({2, 1, 2}))), ByteSequence{0x39});
    EXPECT_FALSE(transponder->isSiteDataMismatch());
    EXPECT_TRUE(transponder->isNormalMode());
    // Borrowed: the simulated outstation is the prepared one.
    EXPECT_EQ(transponder->getSimOutstation(1), transponder->getPreparedOutstation(1));
    EXPECT_EQ(drain().size(), 3u);
}

TEST_F(PreparedSimulatedTransponderTest, ResetLeavesThePreparedOutstationsFreshForTheNextSiteData)
{
    send(*updateTime());
    send(*siteData({1, 2}));
    // Time first, then site data, so the prepared outstation has received the time.
    const auto prepared = transponder->getPreparedOutstation(1);
    ASSERT_TRUE(prepared->isTimeReceived());

    // A reset keeps the same prepared outstation objects but returns each to its initial state: no
    // time received, disconnected, not responding and with an empty queue. No outstation stays
    // simulated.
    send(*reset());
    EXPECT_EQ(transponder->getNumberOfSimOutstations(), 0);
    EXPECT_EQ(transponder->getNumberOfPreparedOutstations(), 2);
    EXPECT_EQ(transponder->getPreparedOutstation(1), prepared);
    EXPECT_FALSE(prepared->isTimeReceived());
    bool connected = true;
    bool responding = true;
    prepared->getConnectionState(connected, responding);
    EXPECT_FALSE(connected || responding);
    EXPECT_EQ(prepared->getQueuedMessageCount(), 0);

    // resetSimulation likewise keeps both prepared outstations and simulates none.
    transponder->resetSimulation();
    EXPECT_EQ(transponder->getNumberOfSimOutstations(), 0);
    EXPECT_EQ(transponder->getNumberOfPreparedOutstations(), 2);
}

}  // namespace
