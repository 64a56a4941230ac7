/*
 * Checks how the LCC, its transponders and their outstations apply decoded messages that arrive on
 * the LCC link and on a transponder link: connection flags, station status, fault lists and the
 * notifications each change posts. ReceivedLinkMessagesTest loads a configuration from site.mot
 * and drives LCC::processMessage and Transponder::processMessage/receiveMessage with messages
 * built from raw bytes. FaultListTest instead attaches a simulated transponder (address 7) and
 * outstation (address 3) to a bare LCC and calls the fault-list methods directly. RecordingQueue
 * collects every posted notification, and each test drains it with take() before the step whose
 * notifications it checks, so earlier setup cannot leak into an expected list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Protocol/Lcc/LccAcknowledge.h"
#include "Protocol/Lcc/LccAlertAcknowledge.h"
#include "Protocol/Lcc/LccDeviceSoftwareReply.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccExtendedStatusData.h"
#include "Protocol/Lcc/LccFaultReportReply.h"
#include "Protocol/Lcc/LccMessageReject.h"
#include "Protocol/Lcc/LccMode.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/TransponderAcknowledge.h"
#include "Protocol/Transponder/TransponderAlertAcknowledge.h"
#include "Protocol/Transponder/TransponderDeviceModificationReply.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderExtendedStatusData.h"
#include "Protocol/Transponder/TransponderFaultReportReply.h"
#include "Protocol/Transponder/TransponderMessageReject.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Protocol/Transponder/TransponderTrafficData.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::posted;
using configuration_test::RecordingQueue;
using Entry = RecordingQueue::Entry;

namespace {

// Device addresses as they appear in the loaded configuration; SetUp fails unless a transponder
// with address 5 is configured, and the LCC's own messages are routed with address 2.
constexpr std::uint8_t kLcc = 2;
constexpr std::uint8_t kTransponder = 5;

// A received message as the router hands it over: made from its bytes and decoded.
template <class Message, class... Arguments>
std::unique_ptr<Message> received(const ByteSequence& bytes, Arguments... arguments)
{
    // Extra arguments are passed to the message constructor unchanged: the tests use them for the
    // link flag and, for traffic data, the number of lane entries per group.
    auto message = std::make_unique<Message>(bytes, arguments...);
    // describe() runs before the message is handed to processMessage, so the handlers see the same
    // decoded state they would get from the router.
    message->describe();
    return message;
}

// Builds a 29-byte station status frame; only status byte 2, at index 5, varies, and the tests
// read it back through getStatusByte2 to see what the receiver stored.
ByteSequence stationStatusBytes(std::uint8_t statusByte2)
{
    ByteSequence bytes(29, 0);
    bytes[0] = 0x21;
    bytes[3] = 0x07;
    bytes[5] = statusByte2;
    bytes[22] = 3;
    bytes[23] = 206;
    return bytes;
}

// One five-byte fault record, in the field order that faultReportBytes writes it.
struct Fault {
    std::uint8_t deviceType;
    std::uint8_t deviceAddress;
    std::uint8_t faultType;
    std::uint8_t faultData;
    std::uint8_t state;
};

// Frames the records behind a single code byte, so n records give 1 + 5n bytes; the five records
// of the LCC fault test make 26 bytes and a count of 5.
ByteSequence faultReportBytes(const std::vector<Fault>& faults)
{
    ByteSequence bytes({0x1D});
    for (const Fault& f : faults) {
        bytes.append(
            ByteSequence({f.deviceType, f.deviceAddress, f.faultType, f.faultData, f.state}));
    }
    return bytes;
}

// Outstation, 12:34:56, HIOCC1, sequence number, site 1, lanes 0 and 2.
ByteSequence alertBytes(std::uint8_t outstation, std::uint8_t sequenceNumber)
{
    // Exactly nine bytes; the alert tests expect an acknowledgement only for this length, and the
    // last byte 0x05 has bits 0 and 2 set, which the test reads back as lane flags 0 and 2.
    return ByteSequence({0xB8, outstation, 12, 34, 56, 1, sequenceNumber, 1, 0x05});
}

// One group of all seven values for site 1, lane 1 (one lane entry per group, as configured).
ByteSequence trafficBytes(std::uint8_t outstation)
{
    // Sixteen bytes; the tests expect the CRC read back as 0xABCD, the first of the seven values
    // as 100 and the seventh as 7.
    return ByteSequence(
        {0xB6, outstation, 10, 20, 30, 0xAB, 0xCD, 0x0F, 0x11, 100, 1, 2, 3, 4, 45, 7});
}

// Eleven bytes per record, the outstation address first; records are appended behind a single code
// byte to form an extended status message.
ByteSequence extendedStatusRecord(std::uint8_t outstation, std::uint8_t first)
{
    return ByteSequence({outstation, first, 1, 0, 0, 0, 0, 0, 0, 0x12, 0x34});
}

// The same seven bytes serve both the LCC-link and the transponder-link reject, so the two reject
// tests differ only in which path receives them.
ByteSequence rejectBytes()
{
    return ByteSequence({0x3F, 0x21, 1, 0, 0, 0, 0});
}

// Reads status byte 2 through the out-parameter getter; starts from 0 so a getter that writes
// nothing yields 0.
std::uint8_t statusByte2(const StationStatus& status)
{
    std::uint8_t byte = 0;
    status.getStatusByte2(byte);
    return byte;
}

// Each test gets a fresh LCC loaded from the same configuration file, so connection flags, fault
// lists and notifications start from what loading leaves.
class ReceivedLinkMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parse failure stops the test with the parser's error text attached, instead of letting
        // later lookups fail on an empty configuration.
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
        // Kept as a raw pointer into the LCC's own transponders; it is valid only while m_lcc
        // lives, which the fixture guarantees.
        m_transponder = m_lcc.getTransponder(kTransponder);
        ASSERT_NE(m_transponder, nullptr);
        // Drops the notifications posted while loading, so every expected list below holds only
        // what the test itself caused.
        m_window.take();
    }

    // Keeps only the connected flag; the responding flag is filled and discarded.
    bool connected(const Transponder& transponder)
    {
        bool isConnected = false;
        bool isResponding = false;
        transponder.getConnectionState(isConnected, isResponding);
        return isConnected;
    }
    // The pair is (connected, responding), in the order getConnectionState fills its
    // out-parameters, so make_pair(true, false) means connected but not responding.
    std::pair<bool, bool> flags(const Transponder& transponder)
    {
        std::pair<bool, bool> result;
        transponder.getConnectionState(result.first, result.second);
        return result;
    }
    std::pair<bool, bool> flags(const DynamicOutstation& outstation)
    {
        std::pair<bool, bool> result;
        outstation.getConnectionState(result.first, result.second);
        return result;
    }
    // The LCC's own (connected, responding) pair, in the same order as flags().
    std::pair<bool, bool> lccFlags()
    {
        std::pair<bool, bool> result;
        m_lcc.getConnectionState(result.first, result.second);
        return result;
    }

    // Declared before m_lcc because members are initialised in declaration order: m_lcc takes
    // m_window.queue() at construction, so swapping the two would hand it a queue that does not
    // exist yet.
    RecordingQueue m_window;
    LCC m_lcc{m_window.queue()};
    Transponder* m_transponder = nullptr;
};

}  // namespace

// ---- The LCC's own messages.

TEST_F(ReceivedLinkMessagesTest, LccStationStatusSetsBothFlagsAndPostsOnlyTheStatus)
{
    // The trailing 1 is the link argument the LCC-link message classes take; status byte 2 of 0x31
    // has bit 0x01 set, which the test later reads as normal mode.
    const auto message = received<LccStationStatusData>(stationStatusBytes(0x31), std::uint8_t{1});
    // A station status needs no reply, so the handler returns a null message.
    EXPECT_EQ(m_lcc.processMessage(kLcc, *message), nullptr);
    EXPECT_EQ(lccFlags(), std::make_pair(true, true));
    EXPECT_TRUE(m_lcc.isStationStatusReceived());
    StationStatus status;
    m_lcc.getStationStatus(status);
    EXPECT_EQ(statusByte2(status), 0x31);
    bool normal = false;
    m_lcc.isNormalMode(normal);
    EXPECT_TRUE(normal);
    // Only the status notification is expected: marking the LCC connected and responding posts
    // nothing further here.
    EXPECT_EQ(m_window.take(),
              (std::vector<Entry>{posted(WM_VESK_STATION_STATUS_CHANGED, 0, kLcc)}));
}

TEST_F(ReceivedLinkMessagesTest, LccModeSetsTheFlagsAndKeepsTheStationStatusMode)
{
    // The mode message both marks the LCC connected and switches it out of normal mode; the test
    // expects the mode notification alone.
    const auto message = received<LccMode>(ByteSequence({0xBF, 1, 0, 0}));
    EXPECT_EQ(m_lcc.processMessage(kLcc, *message), nullptr);
    EXPECT_EQ(lccFlags(), std::make_pair(true, true));
    bool normal = true;
    m_lcc.isNormalMode(normal);
    // Starts as true so that reading false proves isNormalMode wrote the value.
    EXPECT_FALSE(normal);
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{posted(WM_VESK_LCC_MODE_CHANGED, 0, kLcc)}));
}

TEST_F(ReceivedLinkMessagesTest, LccFaultReportAppliesLccRecordsAndHandsTransponderRecordsOn)
{
    // Record order matters: each record applied to a configured device posts one notification in
    // turn, and the record for address 9 posts nothing, which yields four notifications from five
    // records.
    const auto message = received<LccFaultReportReply>(
        faultReportBytes({
            {8, kLcc, 2, 0, 0xFF},          // mains failed at the LCC
            {7, kTransponder, 2, 0, 0xFF},  // mains failed at transponder 5
            {7, 9, 2, 0, 0xFF},             // a transponder not configured: dropped
            {8, kLcc, 14, 0, 0xFF},         // battery low
            {6, 1, 16, 3, 0xFF},            // an outstation record: the LCC's flags too
        }),
        std::uint8_t{1});
    // Guards the framing: 26 bytes must decode into exactly five records before the per-record
    // effects are checked.
    ASSERT_EQ(message->getCount(), 5);
    EXPECT_EQ(m_lcc.processMessage(kLcc, *message), nullptr);
    // Read against the records: mains at the LCC, mains at transponder 5, battery at the LCC and
    // the outstation record credited to the LCC; the record for transponder 9 leaves no entry.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kLcc),
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kTransponder),
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kLcc),
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kLcc),
                               }));
    EXPECT_EQ(lccFlags(), std::make_pair(true, true));
    EXPECT_TRUE(m_lcc.isFaultDataReceived());
    EXPECT_TRUE(m_lcc.getFaultFlags().mainsFailed);
    EXPECT_TRUE(m_lcc.getFaultFlags().batteryLow);
    // The outstation record has fault type 16 and fault data 3, and the test expects it to set
    // index 3 of the LCC's softwareException flags.
    EXPECT_TRUE(m_lcc.getFaultFlags().softwareException[3]);
    EXPECT_TRUE(m_transponder->getFaultFlags().mainsFailed);
    EXPECT_TRUE(m_transponder->isFaultDataReceived());
    // Transponder 6 receives no record, so its fault data stays unreceived; records go only to the
    // device they address.
    EXPECT_FALSE(m_lcc.getTransponder(6)->isFaultDataReceived());
}

TEST_F(ReceivedLinkMessagesTest, LccAcknowledgeOfResetDisconnectsEveryTransponder)
{
    // Both configured transponders and one outstation are made live first, so the second
    // acknowledgement has something to disconnect.
    for (std::uint8_t address : {std::uint8_t{5}, std::uint8_t{6}}) {
        m_lcc.getTransponder(address)->setConnected(true);
        m_lcc.getTransponder(address)->setResponding(true);
    }
    m_transponder->getOutstation(1)->setConnected(true);
    // Discards the notifications those setters posted.
    m_window.take();

    // An acknowledgement with code 0x10 leaves every link state as it was and posts nothing.
    m_lcc.processMessage(kLcc, *received<LccAcknowledge>(ByteSequence({0x10}), std::uint8_t{1}));
    EXPECT_TRUE(connected(*m_lcc.getTransponder(6)));
    EXPECT_TRUE(m_window.take().empty());

    // With code 0x36 the test expects both transponders and outstation 1 of transponder 5 to drop
    // to (false, false).
    m_lcc.processMessage(kLcc, *received<LccAcknowledge>(ByteSequence({0x36}), std::uint8_t{1}));
    EXPECT_EQ(flags(*m_lcc.getTransponder(5)), std::make_pair(false, false));
    EXPECT_EQ(flags(*m_lcc.getTransponder(6)), std::make_pair(false, false));
    EXPECT_EQ(flags(*m_transponder->getOutstation(1)), std::make_pair(false, false));
}

TEST_F(ReceivedLinkMessagesTest, MessageForAnUnconfiguredTransponderIsIgnored)
{
    const auto message = received<LccStationStatusData>(stationStatusBytes(1), std::uint8_t{1});
    // Address 9 is not configured: the message is dropped with no reply, no notification and no
    // change to the LCC's own flags.
    EXPECT_EQ(m_lcc.processMessage(9, *message), nullptr);
    EXPECT_TRUE(m_window.take().empty());
    EXPECT_EQ(lccFlags(), std::make_pair(false, false));
}

// ---- A transponder's messages on the LCC link.

TEST_F(ReceivedLinkMessagesTest, LccLinkRejectDoesNotMarkTheTransponderConnected)
{
    // On the LCC link a reject still posts a comms notification for the transponder, yet leaves
    // its flags at (false, false); compare the transponder-link reject below.
    const auto reject = received<LccMessageReject>(rejectBytes(), std::uint8_t{1});
    EXPECT_EQ(m_lcc.processMessage(kTransponder, *reject), nullptr);
    EXPECT_EQ(flags(*m_transponder), std::make_pair(false, false));
    EXPECT_EQ(m_window.take(),
              (std::vector<Entry>{posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0)}));
}

TEST_F(ReceivedLinkMessagesTest, LccLinkStationStatusOfATransponder)
{
    // Status byte 2 of 0x11 has bit 0x01 set, so the transponder is expected to be in normal mode.
    const auto message = received<LccStationStatusData>(stationStatusBytes(0x11), std::uint8_t{1});
    m_lcc.processMessage(kTransponder, *message);
    EXPECT_EQ(flags(*m_transponder), std::make_pair(true, true));
    EXPECT_TRUE(m_transponder->isStationStatusReceived());
    EXPECT_TRUE(m_transponder->isNormalMode());
    StationStatus status;
    m_transponder->getStationStatus(status);
    EXPECT_EQ(statusByte2(status), 0x11);
    // The status belongs to the transponder it was routed to; the LCC's own status stays
    // unreceived.
    EXPECT_FALSE(m_lcc.isStationStatusReceived());
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, kTransponder),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0),
                               }));
}

TEST_F(ReceivedLinkMessagesTest, LccLinkAlertIsAppliedAndAcknowledgedWithTheLccLinkFlag)
{
    // The LCC-link handler replies with an acknowledgement that repeats the outstation and
    // sequence number after code 0xBA.
    const auto alert = received<LccDraskAlert>(alertBytes(1, 77), std::uint8_t{1});
    const std::unique_ptr<LccAlertAcknowledge> acknowledgement =
        m_lcc.processMessage(kTransponder, *alert);
    ASSERT_NE(acknowledgement, nullptr);
    EXPECT_EQ(acknowledgement->getBytes(), ByteSequence({0xBA, 1, 77}));
    // The reply carries the LCC-link flag so that it is sent back on the link the alert came from.
    EXPECT_EQ(acknowledgement->isLccLink(), 1);

    std::array<std::uint8_t, 8> laneFlags{};
    Timestamp time;
    std::int32_t sequenceNumber = 0;
    bool active = false;
    ASSERT_TRUE(m_transponder->getOutstation(1)->getHiocc1Alert(1, laneFlags, time, sequenceNumber,
                                                                active));
    EXPECT_TRUE(active);
    EXPECT_EQ(sequenceNumber, 77);
    EXPECT_EQ(laneFlags[0], 1);
    EXPECT_EQ(laneFlags[2], 1);
    EXPECT_EQ(flags(*m_transponder->getOutstation(1)), std::make_pair(true, true));

    // An outstation that is not configured is still acknowledged.
    const auto other = received<LccDraskAlert>(alertBytes(9, 78), std::uint8_t{1});
    // Outstation 9 is not configured, yet the acknowledgement is still built from the alert's
    // bytes.
    const auto second = m_lcc.processMessage(kTransponder, *other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getBytes(), ByteSequence({0xBA, 9, 78}));
}

TEST_F(ReceivedLinkMessagesTest, LccLinkTrafficExtendedStatusAndSoftwareReachTheOutstations)
{
    // The 1 sets one lane entry per group, matching the single lane in trafficBytes.
    m_lcc.processMessage(kTransponder,
                         *received<LccTrafficData>(trafficBytes(1), 1, std::uint8_t{1}));
    DynamicOutstation& outstation = *m_transponder->getOutstation(1);
    std::int32_t site = 0;
    std::int32_t lane = 0;
    std::uint8_t values[7] = {};
    // Group 0, entry 0: the only entry the message holds.
    outstation.getTrafficData(0, 0, site, lane, values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6]);
    EXPECT_EQ(site, 1);
    EXPECT_EQ(lane, 1);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[6], 7);

    // Three records: one for outstation 1, one all-zero record for outstation 2 that the receiver
    // skips, and one for unconfigured outstation 9 that is dropped.
    ByteSequence extended({0xB2});
    extended.append(extendedStatusRecord(1, 0x22));
    extended.append(ByteSequence({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // no data: skipped
    extended.append(extendedStatusRecord(9, 0x22));                    // not configured
    m_lcc.processMessage(kTransponder, *received<LccExtendedStatusData>(extended, std::uint8_t{1}));
    EXPECT_TRUE(outstation.isExtendedStatusKnown());
    EXPECT_FALSE(m_transponder->getOutstation(2)->isExtendedStatusKnown());

    // Only outstation 1 is expected to take the modification value 10; outstation 2 stays unknown.
    const ByteSequence software({0x25, 1, 10, 206, 2, 0, 0});
    m_lcc.processMessage(kTransponder,
                         *received<LccDeviceSoftwareReply>(software, std::uint8_t{1}));
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    outstation.getDeviceModification(modification, storesType);
    EXPECT_EQ(modification, 10);
    EXPECT_TRUE(outstation.isDeviceModificationKnown());
    EXPECT_FALSE(m_transponder->getOutstation(2)->isDeviceModificationKnown());
}

TEST_F(ReceivedLinkMessagesTest, LccLinkFaultReportOfAnOutstation)
{
    // Connected first so that the fault record visibly disconnects it.
    m_transponder->getOutstation(1)->setConnected(true);
    m_window.take();
    const auto message = received<LccFaultReportReply>(
        faultReportBytes({{6, 1, 1, 0, 0xFF}, {6, 9, 1, 0, 0xFF}}), std::uint8_t{1});
    m_lcc.processMessage(kTransponder, *message);
    // The record has fault type 1, which the test expects to clear the outstation's connected
    // flag.
    EXPECT_FALSE(flags(*m_transponder->getOutstation(1)).first);
    // The outstation's own fault is not the transponder's.
    EXPECT_FALSE(m_transponder->isFaultDataReceived());
    // Outstation 1 posts its comms change then its fault change, both carrying its address and the
    // transponder's; the transponder's comms notification follows, and outstation 9 posts nothing.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, 1, kTransponder),
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 1, kTransponder),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0),
                               }));
}

// ---- A transponder's messages on the transponder link.

TEST_F(ReceivedLinkMessagesTest, TransponderLinkRejectMarksTheTransponderConnected)
{
    // On the transponder link a reject marks the transponder (true, true): any frame received on
    // that link counts as contact.
    const auto reject = received<TransponderMessageReject>(rejectBytes());
    EXPECT_EQ(m_transponder->processMessage(*reject), nullptr);
    EXPECT_EQ(flags(*m_transponder), std::make_pair(true, true));
    EXPECT_EQ(m_window.take(),
              (std::vector<Entry>{posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0)}));
}

TEST_F(ReceivedLinkMessagesTest, TransponderLinkStationStatus)
{
    // receiveMessage also records the frame time; the test reads back the last constructor field,
    // 4, as the millisecond.
    const PrecisionTimestamp time(1, 2, 3, 4);
    m_transponder->receiveMessage(*received<TransponderStationStatusData>(stationStatusBytes(0x10)),
                                  time);
    EXPECT_EQ(m_transponder->getLastReceived().getMillisecond(), 4);
    EXPECT_TRUE(m_transponder->isStationStatusReceived());
    // Status byte 2 of 0x10 has bit 0x01 clear, so the transponder is not in normal mode.
    EXPECT_FALSE(m_transponder->isNormalMode());
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, kTransponder),
                                   posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0),
                               }));
}

TEST_F(ReceivedLinkMessagesTest, UnobtainableFaultDisconnectsTheTransponderAndItsOutstations)
{
    // The reject is sent first only to make the transponder connected and responding before the
    // fault.
    m_transponder->processMessage(*received<TransponderMessageReject>(rejectBytes()));
    for (std::uint8_t address : {std::uint8_t{1}, std::uint8_t{2}}) {
        m_transponder->getOutstation(address)->setConnected(true);
        m_transponder->getOutstation(address)->setResponding(true);
    }
    m_window.take();

    m_transponder->processMessage(
        *received<TransponderFaultReportReply>(faultReportBytes({{7, kTransponder, 1, 0, 0xFF}})));
    EXPECT_EQ(flags(*m_transponder), std::make_pair(false, false));
    EXPECT_TRUE(m_transponder->getFaultFlags().unobtainable);
    EXPECT_EQ(flags(*m_transponder->getOutstation(1)), std::make_pair(false, false));
    EXPECT_EQ(flags(*m_transponder->getOutstation(2)), std::make_pair(false, false));
    const std::vector<Entry> entries = m_window.take();
    ASSERT_FALSE(entries.empty());
    // Only the last two notifications are pinned: the fault change followed by the comms change.
    EXPECT_EQ(entries[entries.size() - 2], posted(WM_VESK_FAULT_REPORT_CHANGED, 0, kTransponder));
    EXPECT_EQ(entries.back(), posted(WM_VESK_COMMS_STATUS_CHANGED, kTransponder, 0));

    // Cleared: connected again, responding taken again from the not-responding flag.
    m_transponder->processMessage(
        *received<TransponderFaultReportReply>(faultReportBytes({{7, kTransponder, 1, 0, 0x00}})));
    // Clearing the unobtainable record (state 0x00) restores connected and responding for the
    // transponder and both outstations.
    EXPECT_EQ(flags(*m_transponder), std::make_pair(true, true));
    EXPECT_FALSE(m_transponder->getFaultFlags().unobtainable);
    EXPECT_EQ(flags(*m_transponder->getOutstation(1)), std::make_pair(true, true));
    EXPECT_EQ(flags(*m_transponder->getOutstation(2)), std::make_pair(true, true));

    // A not-responding fault that remains: connected, not responding.
    m_transponder->processMessage(
        *received<TransponderFaultReportReply>(faultReportBytes({{7, kTransponder, 15, 0, 0xFF}})));
    // Fault type 15 still present leaves the transponder connected but not responding, and
    // outstation 1 follows it.
    EXPECT_EQ(flags(*m_transponder), std::make_pair(true, false));
    EXPECT_EQ(flags(*m_transponder->getOutstation(1)), std::make_pair(true, false));
}

TEST_F(ReceivedLinkMessagesTest, TransponderLinkAlertIsAcknowledgedFromItsBytes)
{
    // The transponder-link acknowledgement repeats the outstation and sequence number from the
    // alert: 0xBA, 2, 0x41.
    const auto alert = received<TransponderDraskAlert>(alertBytes(2, 0x41));
    const std::unique_ptr<TransponderAlertAcknowledge> acknowledgement =
        m_transponder->processMessage(*alert);
    ASSERT_NE(acknowledgement, nullptr);
    EXPECT_EQ(acknowledgement->getBytes(), ByteSequence({0xBA, 2, 0x41}));
    // Receiving the alert on this link also records which transponder outstation 2 is reached
    // through.
    EXPECT_EQ(m_transponder->getOutstation(2)->getTransponderAddress(), kTransponder);

    // Without all nine bytes there is nothing to repeat: no acknowledgement.
    ByteSequence shortAlert = alertBytes(2, 0x42);
    // Seven bytes here, ten below: both lengths get a null reply.
    shortAlert.resize(7);
    EXPECT_EQ(m_transponder->processMessage(*received<TransponderDraskAlert>(shortAlert)), nullptr);
    ByteSequence longAlert = alertBytes(2, 0x43);
    longAlert.append(ByteSequence({0}));
    EXPECT_EQ(m_transponder->processMessage(*received<TransponderDraskAlert>(longAlert)), nullptr);
}

TEST_F(ReceivedLinkMessagesTest, TransponderLinkAcknowledgeOfResetDisconnectsTheOutstations)
{
    DynamicOutstation& outstation = *m_transponder->getOutstation(1);
    outstation.setConnected(true);
    outstation.setResponding(true);
    // An acknowledgement with code 0x21 leaves the outstation as it was.
    m_transponder->processMessage(*received<TransponderAcknowledge>(ByteSequence({0x21})));
    EXPECT_EQ(flags(outstation), std::make_pair(true, true));
    m_transponder->processMessage(*received<TransponderAcknowledge>(ByteSequence({0x36})));
    EXPECT_EQ(flags(outstation), std::make_pair(false, false));
    // The 0x36 acknowledgement disconnects the outstations, but the transponder itself stays
    // (true, true) because it has just been heard from.
    EXPECT_EQ(flags(*m_transponder), std::make_pair(true, true));
}

TEST_F(ReceivedLinkMessagesTest, TransponderLinkRecordsReachTheOutstationsWithTheFrameTime)
{
    // Each record type is given its own frame time, and the outstation's last-received millisecond
    // follows each: 140, then 150, then 160.
    const PrecisionTimestamp time(11, 12, 13, 140);
    ByteSequence extended({0xB2});
    extended.append(extendedStatusRecord(2, 0x22));
    m_transponder->receiveMessage(*received<TransponderExtendedStatusData>(extended), time);
    DynamicOutstation& outstation = *m_transponder->getOutstation(2);
    EXPECT_TRUE(outstation.isExtendedStatusKnown());
    EXPECT_EQ(outstation.getLastReceived().getMillisecond(), 140);

    m_transponder->receiveMessage(
        *received<TransponderDeviceModificationReply>(ByteSequence({0x25, 2, 9, 207})),
        PrecisionTimestamp(11, 12, 14, 150));
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    outstation.getDeviceModification(modification, storesType);
    EXPECT_EQ(modification, 9);
    EXPECT_EQ(storesType, 207);
    EXPECT_EQ(outstation.getLastReceived().getMillisecond(), 150);

    m_transponder->receiveMessage(*received<TransponderTrafficData>(trafficBytes(2), 1),
                                  PrecisionTimestamp(11, 12, 15, 160));
    Timestamp trafficTime;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t groups = 0;
    outstation.getTrafficDataHeader(trafficTime, selection, crc, groups);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(crc, 0xABCD);
    EXPECT_EQ(outstation.getLastReceived().getMillisecond(), 160);
}

// ---- Station status and fault lists.

class FaultListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A simulated transponder with address 7, built against this LCC and the shared queue and
        // then registered with the LCC.
        m_simulated = std::make_shared<Transponder>(&m_lcc, m_window.queue(), 7, "M1/7");
        m_lcc.addSimTransponder(m_simulated);
        // Outstation address 3 under the simulated transponder; the LCC-level tests reach it
        // through transponder address 7.
        m_outstation = std::make_shared<DynamicOutstation>(m_simulated.get(), 3, m_window.queue(),
                                                           60, 30, 30, 30, &m_lcc);
        m_simulated->addSimOutstation(m_outstation);
        // Drops the notifications posted while building the simulated devices.
        m_window.take();
    }

    // Sets the LCC's status through a fresh StationStatus, so every other field of that status is
    // default.
    void setLccStatusByte2(std::uint8_t byte)
    {
        StationStatus status;
        status.setStatusByte2(byte);
        m_lcc.setStationStatus(status);
    }
    std::uint8_t lccStatusByte2()
    {
        StationStatus status;
        m_lcc.getStationStatus(status);
        return statusByte2(status);
    }
    std::uint8_t transponderStatusByte2()
    {
        StationStatus status;
        m_simulated->getStationStatus(status);
        return statusByte2(status);
    }

    RecordingQueue m_window;
    LCC m_lcc{m_window.queue()};
    std::shared_ptr<Transponder> m_simulated;
    std::shared_ptr<DynamicOutstation> m_outstation;
};

TEST_F(FaultListTest, IdentifiersCountOnlyStoredRecords)
{
    // Seeded with 99 so the test can tell an identifier written by addFault from one left
    // untouched.
    std::uint64_t first = 99;
    std::uint64_t failed = 99;
    std::uint64_t second = 99;
    // A null record is refused by both the transponder and the LCC.
    EXPECT_FALSE(m_simulated->applyFault(nullptr));
    EXPECT_FALSE(m_lcc.applyFault(nullptr, 7));
    ASSERT_TRUE(m_simulated->addFault(first, 7, 7, 2, 0, 255));
    // Failed adds write no identifier and use none up: the next stored record still gets
    // identifier 1.
    EXPECT_FALSE(m_simulated->addFault(failed, 6, 9, 2, 0, 255));  // no such outstation
    EXPECT_FALSE(m_simulated->addFault(failed, 8, 7, 2, 0, 255));  // not the transponder's
    EXPECT_EQ(failed, 99u);
    ASSERT_TRUE(m_simulated->addFault(second, 6, 3, 16, 5, 255));
    // Identifiers count from 0 in the order records are stored.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(m_simulated->getNumberOfFaults(), 2);

    // Finds by identifier; the same identifier with a second argument of 1 finds nothing.
    const auto found = m_simulated->findFault(1, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getDeviceAddress(), 3);
    EXPECT_EQ(m_simulated->findFault(1, 1), nullptr);
    EXPECT_EQ(m_simulated->getFault(0)->getId(), 0u);
    EXPECT_EQ(m_simulated->getFault(1)->getId(), 1u);
    // Index lookups outside 0..count-1, on either side, return null instead of failing.
    EXPECT_EQ(m_simulated->getFault(2), nullptr);
    EXPECT_EQ(m_simulated->getFault(-1), nullptr);
    EXPECT_TRUE(m_simulated->getFaultFlags().mainsFailed);
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0x10);

    // A record found earlier outlives its removal.
    m_simulated->removeFault(1, 0);
    // The earlier lookup keeps the record readable after it has left the list.
    EXPECT_EQ(found->getFaultType(), 16);
    EXPECT_EQ(m_simulated->getNumberOfFaults(), 1);
    m_simulated->removeFault(0, 0);
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0);
    EXPECT_FALSE(m_simulated->clearFault(0, 0));

    // The counter restarts with the transponder's dynamic data.
    m_simulated->resetDynamicData();
    // After resetDynamicData the identifier counter is back at 0.
    std::uint64_t again = 99;
    ASSERT_TRUE(m_simulated->addFault(again, 7, 7, 8, 0, 255));
    EXPECT_EQ(again, 0u);
}

TEST_F(FaultListTest, LccMainsFaultSetsTheBitUntilRemoved)
{
    std::uint64_t id = 0;
    // The last argument is the transponder address, 0 for an LCC-level record; the add posts a
    // fault notification and then a station status notification.
    ASSERT_TRUE(m_lcc.addFault(id, 8, kLcc, 2, 0, 255, 0));
    EXPECT_TRUE(m_lcc.getFaultFlags().mainsFailed);
    EXPECT_TRUE(m_lcc.isFaultDataReceived());
    EXPECT_EQ(lccStatusByte2() & 0x10, 0x10);
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_FAULT_REPORT_CHANGED, 0, 0),
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, 0),
                               }));

    std::uint8_t deviceAddress = 0;
    // Clearing reports the record's device address and turns off the mains flag but keeps the
    // record, marked as no longer remaining.
    ASSERT_TRUE(m_lcc.clearFault(static_cast<std::uint32_t>(id), 0, deviceAddress));
    EXPECT_EQ(deviceAddress, kLcc);
    EXPECT_FALSE(m_lcc.getFaultFlags().mainsFailed);
    // Bit 0x10 of status byte 2 follows the presence of records, not whether they remain, so it
    // stays set until the record is removed.
    EXPECT_EQ(lccStatusByte2() & 0x10, 0x10);
    EXPECT_EQ(m_lcc.getNumberOfFaults(), 1);
    EXPECT_FALSE(m_lcc.findFault(static_cast<std::uint32_t>(id), 0)->remains());

    m_lcc.removeFault(static_cast<std::uint32_t>(id), 0);
    EXPECT_EQ(lccStatusByte2() & 0x10, 0);
    EXPECT_EQ(m_lcc.getNumberOfFaults(), 0);
    std::uint8_t unchanged = 42;
    EXPECT_FALSE(m_lcc.clearFault(static_cast<std::uint32_t>(id), 0, unchanged));
    EXPECT_EQ(unchanged, 42);
}

TEST_F(FaultListTest, StatusByteTwoKeepsTheOwnersMask)
{
    // 0xC1 plus the battery fault gives 0xD1 (bit 0x10 added); after removal the test expects
    // 0x01, not 0xC1.
    setLccStatusByte2(0xC1);
    std::uint64_t id = 0;
    ASSERT_TRUE(m_lcc.addFault(id, 8, kLcc, 14, 0, 255, 0));
    EXPECT_EQ(lccStatusByte2(), 0xD1);
    m_lcc.removeFault(static_cast<std::uint32_t>(id), 0);
    EXPECT_EQ(lccStatusByte2(), 0x01);

    setLccStatusByte2(0x31);
    m_window.take();
    // Leaving normal mode clears bit 0x01: 0x31 becomes 0x30, and the mode notification comes
    // before the status one.
    m_lcc.setNormalMode(false);
    EXPECT_EQ(lccStatusByte2(), 0x30);
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_LCC_MODE_CHANGED, 0, 0),
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, 0),
                               }));
    m_lcc.setNormalMode(true);
    bool normal = false;
    m_lcc.isNormalMode(normal);
    EXPECT_TRUE(normal);
    EXPECT_EQ(lccStatusByte2(), 0x31);
}

TEST_F(FaultListTest, LinkFaultsOfATransponderCountAtTheLcc)
{
    std::uint64_t id = 0;
    // The LCC refuses fault types 15 and 1 for its own device type 8; nothing is stored.
    EXPECT_FALSE(m_lcc.addFault(id, 8, kLcc, 15, 0, 255, 0));
    EXPECT_FALSE(m_lcc.addFault(id, 8, kLcc, 1, 0, 255, 0));
    EXPECT_EQ(m_lcc.getNumberOfFaults(), 0);

    // The same type 15 for transponder 7 is accepted: it sets the LCC's bit 0x10 and the
    // transponder's notResponding flag, but not the transponder's own bit.
    ASSERT_TRUE(m_lcc.addFault(id, 7, 7, 15, 0, 255, 0));
    EXPECT_EQ(lccStatusByte2() & 0x10, 0x10);
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0);
    EXPECT_TRUE(m_simulated->getFaultFlags().notResponding);

    std::uint64_t other = 0;
    ASSERT_TRUE(m_lcc.addFault(other, 7, 7, 8, 0, 255, 0));
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0x10);
    // A second accepted record at the LCC takes the next identifier.
    EXPECT_EQ(other, id + 1);
    // No simulated transponder of that address.
    EXPECT_FALSE(m_lcc.addFault(other, 7, 8, 2, 0, 255, 0));
}

TEST_F(FaultListTest, UnobtainableTransponderAddedAtTheLccDisconnectsItsOutstations)
{
    // All four flags are raised first so the unobtainable record has something to clear.
    m_simulated->setConnected(true);
    m_simulated->setResponding(true);
    m_outstation->setConnected(true);
    m_outstation->setResponding(true);
    std::uint64_t id = 0;
    ASSERT_TRUE(m_lcc.addFault(id, 7, 7, 1, 0, 255, 0));
    bool connected = true;
    bool responding = true;
    m_simulated->getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    m_outstation->getConnectionState(connected, responding);
    EXPECT_FALSE(connected);

    std::uint8_t deviceAddress = 0;
    // Clearing the record reconnects the transponder and its outstation and marks both responding.
    ASSERT_TRUE(m_lcc.clearFault(static_cast<std::uint32_t>(id), 0, deviceAddress));
    EXPECT_EQ(deviceAddress, 7);
    m_simulated->getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(responding);
    m_outstation->getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(responding);
}

TEST_F(FaultListTest, LccListsInOrder)
{
    std::uint64_t id = 0;
    // Expected order afterwards: the LCC's own records first (indexes 0 and 1), then the
    // transponder-level ones, with the transponder's own type-12 record ahead of the outstation
    // records added before it.
    ASSERT_TRUE(m_lcc.addFault(id, 8, kLcc, 2, 0, 255, 0));
    ASSERT_TRUE(m_lcc.addFault(id, 6, 3, 16, 1, 255, 7));
    ASSERT_TRUE(m_lcc.addFault(id, 8, kLcc, 8, 0, 255, 0));
    ASSERT_TRUE(m_lcc.addFault(id, 7, 7, 12, 1, 255, 0));
    m_window.take();
    ASSERT_TRUE(m_lcc.addFault(id, 6, 3, 16, 2, 255, 7));
    // The outstation's own address in the LCC's notification, after the simulated outstation's
    // own notifications.
    const std::vector<Entry> entries = m_window.take();
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(std::find(entries.begin(), entries.end(), posted(WM_VESK_FAULT_REPORT_CHANGED, 0, 3)),
              entries.end());
    ASSERT_TRUE(m_lcc.addFault(id, 6, 3, 16, 3, 255, 7));
    EXPECT_FALSE(m_lcc.addFault(id, 6, 4, 16, 3, 255, 7));  // no such simulated outstation
    EXPECT_FALSE(m_lcc.addFault(id, 6, 3, 16, 3, 255, 9));  // no such simulated transponder

    ASSERT_EQ(m_lcc.getNumberOfFaults(), 6);
    ASSERT_NE(m_lcc.getFault(2), nullptr);
    // Index 2 is the first transponder-level record: the transponder's own, device type 7.
    EXPECT_EQ(m_lcc.getFault(2)->getDeviceType(), 7);
    EXPECT_EQ(m_lcc.getFault(6), nullptr);
    EXPECT_EQ(m_lcc.getFault(-1), nullptr);
    // Transponder-level index 0 is the transponder's record and index 3 the outstation record with
    // fault data 3; index 4 is past the end.
    EXPECT_EQ(m_lcc.getTransponderLevelFault(0)->getDeviceType(), 7);
    EXPECT_EQ(m_lcc.getTransponderLevelFault(3)->getFaultData(), 3);
    EXPECT_EQ(m_lcc.getTransponderLevelFault(4), nullptr);
    EXPECT_EQ(m_lcc.findFault(1, 0)->getTransponderAddress(), 7);
    // The simulated transponder's bit counts its outstations' faults.
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0x10);

    // Drops every record of transponder 7 and keeps the LCC's two in their order.
    m_lcc.forgetTransponderFaults(7);
    EXPECT_EQ(m_lcc.getNumberOfFaults(), 2);
    EXPECT_EQ(m_lcc.getFault(0)->getFaultType(), 2);
    EXPECT_EQ(m_lcc.getFault(1)->getFaultType(), 8);
    // Nothing recomputed.
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0x10);
    m_lcc.forgetTransponderFaults(9);
    EXPECT_EQ(m_lcc.getNumberOfFaults(), 2);
}

TEST_F(FaultListTest, RemovingATransponderLevelRecordUpdatesThatTransponder)
{
    std::uint64_t id = 0;
    ASSERT_TRUE(m_lcc.addFault(id, 6, 3, 16, 1, 255, 7));
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0x10);
    m_window.take();
    // Removing the outstation record clears the simulated transponder's bit 0x10 and posts for
    // transponder 7 before the LCC's own notification.
    m_lcc.removeFault(static_cast<std::uint32_t>(id), 0);
    EXPECT_EQ(transponderStatusByte2() & 0x10, 0);
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, 7),
                                   posted(WM_VESK_STATION_STATUS_CHANGED, 0, 0),
                               }));
}

TEST_F(FaultListTest, TransponderStationStatusAndItsStartState)
{
    StationStatus status;
    status.setStatusByte2(0x2D);
    // Status byte 2 of 0x2D has bit 0x01 set, so normal mode; setting the status by hand does not
    // count as receiving one.
    m_simulated->setStationStatus(status);
    EXPECT_TRUE(m_simulated->isNormalMode());
    EXPECT_FALSE(m_simulated->isStationStatusReceived());
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{posted(WM_VESK_STATION_STATUS_CHANGED, 0, 7)}));

    std::uint64_t id = 0;
    ASSERT_TRUE(m_simulated->addFault(id, 7, 7, 2, 0, 255));
    // Resets the transponder: faults removed, a status marked received, status byte 1 set to 7 and
    // status byte 2 to 0x2C (bit 0x01 cleared, so not normal mode).
    m_simulated->clearToInitialState();
    EXPECT_EQ(m_simulated->getNumberOfFaults(), 0);
    EXPECT_TRUE(m_simulated->isStationStatusReceived());
    m_simulated->getStationStatus(status);
    std::uint8_t statusByte1 = 0;
    status.getStatusByte1(statusByte1);
    EXPECT_EQ(statusByte1, 7);
    EXPECT_EQ(statusByte2(status), 0x2C);
    EXPECT_FALSE(m_simulated->isNormalMode());
    // The reset status carries the transponder's own software modification and stores type.
    EXPECT_EQ(status.getSoftwareModification(), m_simulated->getSoftwareModification());
    EXPECT_EQ(status.getStoresTypeNumber(), m_simulated->getStoresTypeNumber());
}

TEST(OutstationFaultTest, UnobtainableThatRemainsKeepsResponding)
{
    RecordingQueue window;
    // Built with no transponder and no LCC, so only the outstation's own handling of fault records
    // is exercised.
    DynamicOutstation outstation(nullptr, 3, window.queue(), nullptr);
    outstation.setConnected(true);
    outstation.setResponding(true);
    FaultReport record;
    record.setDeviceType(6);
    record.setFaultType(1);
    record.setRemains(0xFF);
    // An unobtainable record still present on the transponder's link clears connected and leaves
    // responding untouched.
    outstation.applyFault(record, true);
    bool connected = true;
    bool responding = false;
    outstation.getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(responding);
    window.take();

    // Cleared on the transponder's link: responding too. Not responding that remains: only that.
    outstation.setResponding(false);
    // Cleared on the transponder's link the record sets responding again, even though it was set
    // false just before.
    record.setRemains(0);
    outstation.applyFault(record, true);
    outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(responding);
    FaultReport silent;
    silent.setFaultType(15);
    silent.setRemains(1);
    // Any nonzero state counts as remaining: state 1 with fault type 15 leaves the outstation
    // connected but not responding.
    outstation.applyFault(silent, false);
    outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_FALSE(responding);
    window.take();
    // A default record still posts a comms notification and then a fault notification, both
    // carrying outstation address 3.
    outstation.applyFault(FaultReport(), false);
    EXPECT_EQ(window.take(), (std::vector<Entry>{
                                 posted(WM_VESK_COMMS_STATUS_CHANGED, 3, 0),
                                 posted(WM_VESK_FAULT_REPORT_CHANGED, 3, 0),
                             }));
}

// Damaged messages of every class on both links: whatever the decoder made of them, nothing is
// read past their end and an acknowledgement comes only with a whole alert.
TEST_F(ReceivedLinkMessagesTest, DamagedMessagesOfEveryClass)
{
    // A fixed seed makes the 400 generated messages the same on every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // A linear congruential step; the byte taken is bits 16 to 23 of the new state.
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    const std::uint8_t codes[] = {0x1D, 0x21, 0x25, 0xB2, 0xB8, 0xB6, 0x36, 0x3F, 0xBF};
    for (int round = 0; round < 400; ++round) {
        ByteSequence bytes;
        // Lengths run from 0 to 39, so empty, short, nine-byte and over-long frames all occur.
        const std::size_t length = next() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            bytes.append(ByteSequence({next()}));
        }
        if (!bytes.empty()) {
            // The first byte cycles through the nine message codes so each code is paired with
            // many lengths.
            bytes[0] = codes[round % std::size(codes)];
        }
        const std::uint8_t link = 1;
        // Only the length decides whether an alert is acknowledged, whatever the first byte holds.
        const bool wholeAlert = bytes.size() == 9;
        m_transponder->processMessage(*received<TransponderFaultReportReply>(bytes));
        m_transponder->processMessage(*received<TransponderStationStatusData>(bytes));
        m_transponder->processMessage(*received<TransponderDeviceModificationReply>(bytes));
        m_transponder->processMessage(*received<TransponderExtendedStatusData>(bytes));
        m_transponder->processMessage(*received<TransponderTrafficData>(bytes, 2));
        EXPECT_EQ(m_transponder->processMessage(*received<TransponderDraskAlert>(bytes)) != nullptr,
                  wholeAlert);
        m_transponder->processMessage(*received<TransponderAcknowledge>(bytes));
        for (std::uint8_t address : {kLcc, kTransponder}) {
            m_lcc.processMessage(address, *received<LccFaultReportReply>(bytes, link));
            m_lcc.processMessage(address, *received<LccStationStatusData>(bytes, link));
            m_lcc.processMessage(address, *received<LccDeviceSoftwareReply>(bytes, link));
            m_lcc.processMessage(address, *received<LccExtendedStatusData>(bytes, link));
            m_lcc.processMessage(address, *received<LccTrafficData>(bytes, 2, link));
            m_lcc.processMessage(address, *received<LccAcknowledge>(bytes, link));
            m_lcc.processMessage(address, *received<LccMode>(bytes));
            m_lcc.processMessage(address, *received<LccMessageReject>(bytes, link));
        }
        EXPECT_EQ(m_lcc.processMessage(kTransponder, *received<LccDraskAlert>(bytes, link)) !=
                      nullptr,
                  wholeAlert);
        // Alerts routed to the LCC's own address never get an acknowledgement.
        EXPECT_EQ(m_lcc.processMessage(kLcc, *received<LccDraskAlert>(bytes, link)), nullptr);
        // Drains each round's notifications so the queue does not carry them into the next round.
        m_window.take();
    }
}
