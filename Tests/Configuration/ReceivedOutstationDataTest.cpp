/*
 * Drives DynamicOutstation with received traffic, vehicle, alert, reply and fault data, and checks
 * both the values it stores and the notifications it posts. Both fixtures build outstation 3 on
 * the queue of their own RecordingQueue. Each test reads the stored state back through the
 * outstation's getters, then calls take() to drain the recorded notifications and compares them
 * with expected posted() entries. Helpers build TRAFFIC DATA bytes for the three layouts and read
 * back either a lane entry or the group count. The layout tests run once per layout through a
 * parameterized suite.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/ModelNotifications.h"
#include "ConfigurationTestSupport.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"

using configuration_test::RecordingQueue;
using Entry = RecordingQueue::Entry;
using Layout = DynamicOutstation::TrafficLayout;

namespace {

Entry posted(std::uint32_t id)
{
    // Outstation 3 of no transponder.
    return {id, 3, 0, false};
}

struct LaneValues {
    int site = -1;
    int lane = -1;
    std::vector<int> values;
};

// Reads one lane entry into a LaneValues. Site and lane start at -1 and the seven values at 0, so
// a call that writes nothing leaves site at -1; tests use this to detect a missing entry.
LaneValues laneValues(const DynamicOutstation& outstation, int group, int entry)
{
    LaneValues result;
    std::uint8_t v[7] = {};
    outstation.getTrafficData(group, entry, result.site, result.lane, v[0], v[1], v[2], v[3], v[4],
                              v[5], v[6]);
    result.values.assign(v, v + 7);
    return result;
}

// Returns only the group count from the traffic header; the other outputs are scratch. groups
// starts at -1, so an unwritten count would show.
std::int32_t groupCount(const DynamicOutstation& outstation)
{
    Timestamp time;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t groups = -1;
    outstation.getTrafficDataHeader(time, selection, crc, groups);
    return groups;
}

// A TRAFFIC DATA of the layout with the given header fields and group bytes.
ByteSequence trafficBytes(Layout layout, std::uint8_t selection, const ByteSequence& groups)
{
    ByteSequence bytes;
    // The outstation header is 7 bytes: 0x31, the time 10:20:30 as three bytes, the CRC 0xABCD
    // high byte first, and the selection. The link layouts put a byte 3 after their code 0xB6, for
    // 8 bytes.
    if (layout == Layout::Outstation) {
        bytes = ByteSequence({0x31, 10, 20, 30, 0xAB, 0xCD, selection});
    } else {
        bytes = ByteSequence({0xB6, 3, 10, 20, 30, 0xAB, 0xCD, selection});
    }
    bytes.append(groups);
    return bytes;
}

// m_window is declared before m_outstation because members are built in declaration order, and the
// outstation is constructed with m_window's queue.
class ReceivedOutstationDataTest : public ::testing::Test {
protected:
    RecordingQueue m_window;
    DynamicOutstation m_outstation{nullptr, 3, m_window.queue(), nullptr};
};

}  // namespace

class TrafficLayoutTest : public ::testing::TestWithParam<Layout> {
protected:
    RecordingQueue m_window;
    DynamicOutstation m_outstation{nullptr, 3, m_window.queue(), nullptr};
};

TEST_P(TrafficLayoutTest, HeaderAloneSetsTimeCrcAndSelection)
{
    const Layout layout = GetParam();
    ByteSequence bytes = trafficBytes(layout, 0x0F, ByteSequence());
    // The link layouts are at least 15 bytes long: pad with a skipped group.
    while (layout != Layout::Outstation && bytes.size() < 15) {
        bytes.append(0x00);
    }
    m_outstation.applyTrafficBytes(bytes, layout);
    Timestamp time;
    std::uint8_t selection = 0;
    std::uint16_t crc = 0;
    std::int32_t groups = -1;
    m_outstation.getTrafficDataHeader(time, selection, crc, groups);
    EXPECT_EQ(time.toString(), "10:20:30");
    EXPECT_EQ(crc, 0xABCD);
    EXPECT_EQ(selection, 0x0F);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(m_window.take(), std::vector<Entry>{posted(WM_VESK_TRAFFIC_DATA_CHANGED)});
}

TEST_P(TrafficLayoutTest, ShortMessageChangesNothing)
{
    const Layout layout = GetParam();
    ByteSequence bytes = trafficBytes(layout, 0x0F, ByteSequence());
    // One byte short of each minimum: 6 against the outstation's 7-byte header, 14 against the
    // links' 15 bytes. Nothing posted shows the message was dropped before any change.
    bytes.resize(layout == Layout::Outstation ? 6 : 14);
    m_outstation.applyTrafficBytes(bytes, layout);
    EXPECT_TRUE(m_window.take().empty());
}

TEST_P(TrafficLayoutTest, BadSiteGroupIsSkippedByTheGroupSize)
{
    const Layout layout = GetParam();
    // Selection speed and occupancy: 2 bytes per lane entry, 1 entry per group.
    const ByteSequence groups({0x05, 1, 2, 0x12, 100, 7, 0x2F, 90, 8});
    // With selection 0x09 each group is 3 bytes. 0x05 has site 0 and is skipped whole, taking 1
    // and 2 with it. 0x12 gives site 1 lane 2 with 100 and 7, and 0x2F gives site 2 lane 15 with
    // 90.
    m_outstation.applyTrafficBytes(trafficBytes(layout, 0x09, groups), layout);
    ASSERT_EQ(groupCount(m_outstation), 2);
    const LaneValues first = laneValues(m_outstation, 0, 0);
    EXPECT_EQ(first.site, 1);
    EXPECT_EQ(first.lane, 2);
    // The two selected bytes land in values[0] and values[6]; the unselected values stay 0.
    EXPECT_EQ(first.values, (std::vector<int>{100, 0, 0, 0, 0, 0, 7}));
    const LaneValues second = laneValues(m_outstation, 1, 0);
    EXPECT_EQ(second.site, 2);
    EXPECT_EQ(second.lane, 15);
    EXPECT_EQ(second.values[0], 90);
}

// Each TEST_P above runs three times, once per layout.
INSTANTIATE_TEST_SUITE_P(Links, TrafficLayoutTest,
                         ::testing::Values(Layout::Outstation, Layout::Transponder, Layout::Lcc));

TEST_F(ReceivedOutstationDataTest, SixteenOfTwentyGroupsAreStored)
{
    ByteSequence groups;
    // Twenty 2-byte groups: site 1, lane group % 15 and one value byte. Only the first 16 are
    // stored, and group 15 keeps its value 15.
    for (int group = 0; group < 20; ++group) {
        groups.append(static_cast<std::uint8_t>(0x10 | (group % 15)));
        groups.append(static_cast<std::uint8_t>(group));
    }
    m_outstation.applyTrafficBytes(trafficBytes(Layout::Outstation, 0x01, groups),
                                   Layout::Outstation);
    EXPECT_EQ(groupCount(m_outstation), 16);
    EXPECT_EQ(laneValues(m_outstation, 15, 0).values[0], 15);
}

TEST_F(ReceivedOutstationDataTest, NoLaneEntriesMeansHeaderBytesOnly)
{
    // With no lane entries each group is only its site and lane byte, so 0x11 and 0x22 make two
    // groups.
    m_outstation.setEntriesPerGroup(0);
    m_outstation.applyTrafficBytes(
        trafficBytes(Layout::Outstation, 0x0F, ByteSequence({0x11, 0x22})), Layout::Outstation);
    EXPECT_EQ(groupCount(m_outstation), 2);
    // No lane entry to read: the outputs stay.
    EXPECT_EQ(laneValues(m_outstation, 1, 0).site, -1);
}

TEST_F(ReceivedOutstationDataTest, TwoHundredFiftyFiveLaneEntries)
{
    // With 255 entries and selection 0x01 one group spans 256 bytes: the 0x13 byte and entries 0
    // to 254.
    m_outstation.setEntriesPerGroup(255);
    ByteSequence groups({0x13});
    for (int entry = 0; entry < 255; ++entry) {
        groups.append(static_cast<std::uint8_t>(entry));
    }
    m_outstation.applyTrafficBytes(trafficBytes(Layout::Transponder, 0x01, groups),
                                   Layout::Transponder);
    ASSERT_EQ(groupCount(m_outstation), 1);
    EXPECT_EQ(laneValues(m_outstation, 0, 254).values[0], 254);
    // Entry 255 lies past the 255 stored entries, so the outputs stay unwritten.
    EXPECT_EQ(laneValues(m_outstation, 0, 255).site, -1);
    // Fewer entries again: the groups shrink and the room is still checked.
    m_outstation.setEntriesPerGroup(1);
    // Read again as 2-byte groups, the same 256 bytes hold 128 groups, more than the 16 that are
    // kept.
    m_outstation.applyTrafficBytes(trafficBytes(Layout::Transponder, 0x01, groups),
                                   Layout::Transponder);
    EXPECT_EQ(groupCount(m_outstation), 16);
}

TEST_F(ReceivedOutstationDataTest, LaneEntryKeepsValuesTheSelectionLeavesOut)
{
    // The first message fills all seven values with selection 0x0F, 7 bytes per entry. The second,
    // with selection 0x01, carries only the first value.
    m_outstation.applyTrafficBytes(
        trafficBytes(Layout::Outstation, 0x0F, ByteSequence({0x11, 100, 1, 2, 3, 4, 45, 7})),
        Layout::Outstation);
    m_outstation.applyTrafficBytes(trafficBytes(Layout::Outstation, 0x01, ByteSequence({0x11, 80})),
                                   Layout::Outstation);
    EXPECT_EQ(laneValues(m_outstation, 0, 0).values, (std::vector<int>{80, 1, 2, 3, 4, 45, 7}));
}

TEST_F(ReceivedOutstationDataTest, TrafficDataMessageOfTheOutstationLink)
{
    const ByteSequence bytes = trafficBytes(Layout::Outstation, 0x01, ByteSequence({0x21, 77}));
    TrafficData message(bytes, 1);
    // Received traffic data returns no reply, and the receive time becomes the last-received time.
    EXPECT_EQ(m_outstation.receiveMessage(message, PrecisionTimestamp(1, 2, 3, 40)), nullptr);
    EXPECT_EQ(laneValues(m_outstation, 0, 0).values[0], 77);
    EXPECT_EQ(m_outstation.getLastReceived().toString(), "01:02:03.04");
    bool connected = false;
    // responding starts true so that the expected false comes from getConnectionState and is not
    // left over.
    bool responding = true;
    m_outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_FALSE(responding);
    // Being connected here posts nothing of its own.
    EXPECT_EQ(m_window.take(), std::vector<Entry>{posted(WM_VESK_TRAFFIC_DATA_CHANGED)});
}

TEST_F(ReceivedOutstationDataTest, LinkTrafficDataMarksTheOutstationAnswering)
{
    // Unlike receiveMessage above, the link path sets responding as well as connected. The 16-byte
    // LCC message clears the 15-byte minimum and yields one group.
    m_outstation.applyLinkTrafficData(
        trafficBytes(Layout::Lcc, 0x01, ByteSequence({0x11, 5, 0, 0, 0, 0, 0, 0})), Layout::Lcc,
        PrecisionTimestamp(4, 5, 6, 0));
    bool connected = false;
    bool responding = false;
    m_outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(responding);
    EXPECT_EQ(groupCount(m_outstation), 1);
}

TEST_F(ReceivedOutstationDataTest, VehicleDataUpTo126Records)
{
    // Each record is 4 bytes: site and lane byte, speed (the record index), length 45 and headway
    // 23. The records follow a 4-byte header of 0x33 and the time 8:09:10.
    auto vehicleBytes = [](int records) {
        ByteSequence bytes({0x33, 8, 9, 10});
        for (int record = 0; record < records; ++record) {
            // Every other record has site 0 and is skipped.
            bytes.append(static_cast<std::uint8_t>(record % 2 == 0 ? 0x12 : 0x02));
            bytes.append(static_cast<std::uint8_t>(record));
            bytes.append(45);
            bytes.append(23);
        }
        return bytes;
    };
    // 127 records are refused as a whole: nothing is stored and nothing is posted.
    m_outstation.applyVehicleBytes(vehicleBytes(127));
    EXPECT_EQ(m_outstation.getVehicleRecordCount(), 0);
    EXPECT_TRUE(m_window.take().empty());

    VehicleData message(vehicleBytes(126));
    m_outstation.processMessage(message);
    // Of 126 records, the 63 even ones have a real site. Stored record 62 is input record 124,
    // hence speed 124.
    EXPECT_EQ(m_outstation.getVehicleRecordCount(), 63);
    EXPECT_EQ(m_outstation.getVehicleTime().toString(), "08:09:10");
    DynamicOutstation::Vehicle_Data record;
    ASSERT_TRUE(m_outstation.getVehicleRecord(62, record));
    EXPECT_EQ(record.site, 1);
    EXPECT_EQ(record.lane, 2);
    EXPECT_EQ(record.speed, 124);
    EXPECT_EQ(record.length, 45);
    EXPECT_EQ(record.headway, 23);
    EXPECT_FALSE(m_outstation.getVehicleRecord(63, record));
    EXPECT_EQ(m_window.take(), std::vector<Entry>{posted(WM_VESK_VEHICLE_DATA_CHANGED)});

    // A message whose only record is 3 bytes long leaves the 63 stored records in place.
    m_outstation.applyVehicleBytes(ByteSequence({0x33, 1, 2, 3, 0x11, 1, 2}));
    EXPECT_EQ(m_outstation.getVehicleRecordCount(), 63);
}

TEST_F(ReceivedOutstationDataTest, AlertsAndTheirAcknowledgements)
{
    // Site 5 is no site: no record, no acknowledgement, no notification.
    DraskAlert outside(ByteSequence({0x30, 1, 2, 3, 1, 9, 5, 0x0F}));
    EXPECT_EQ(m_outstation.processMessage(outside), nullptr);
    EXPECT_TRUE(m_window.take().empty());

    // Type 0 is acknowledged and changes no record.
    DraskAlert reserved(ByteSequence({0x30, 1, 2, 3, 0, 10, 1, 0xFF}));
    // The acknowledgement is 0x34 followed by the alert's sequence byte, 10 here.
    auto acknowledgement = m_outstation.processMessage(reserved);
    ASSERT_NE(acknowledgement, nullptr);
    EXPECT_EQ(acknowledgement->getBytes(), ByteSequence({0x34, 10}));
    std::array<std::uint8_t, 8> flags{};
    Timestamp time;
    std::int32_t sequence = 0;
    bool active = true;
    // active starts true; a type 0 alert leaves site 1's HIOCC1 record present but inactive.
    ASSERT_TRUE(m_outstation.getHiocc1Alert(1, flags, time, sequence, active));
    EXPECT_FALSE(active);
    EXPECT_EQ(m_window.take(), std::vector<Entry>{posted(WM_VESK_ALERT_DATA_CHANGED)});

    // Bytes: 0x30, time 11:12:13, type 1, sequence 11, site 2, flags 0x81.
    DraskAlert hiocc1(ByteSequence({0x30, 11, 12, 13, 1, 11, 2, 0x81}));
    acknowledgement = m_outstation.processMessage(hiocc1);
    ASSERT_NE(acknowledgement, nullptr);
    EXPECT_EQ(acknowledgement->getBytes(), ByteSequence({0x34, 11}));
    ASSERT_TRUE(m_outstation.getHiocc1Alert(2, flags, time, sequence, active));
    EXPECT_TRUE(active);
    EXPECT_EQ(sequence, 11);
    EXPECT_EQ(time.toString(), "11:12:13");
    // Flag bit n sets flags[n], so 0x81 gives entries 0 and 7.
    EXPECT_EQ(flags, (std::array<std::uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 1}));

    // Type 3 carries band 6 in place of flags; getBandAlert takes the type, then the site.
    DraskAlert speed(ByteSequence({0x30, 11, 12, 14, 3, 12, 4, 6}));
    m_outstation.processMessage(speed);
    std::int32_t band = 0;
    ASSERT_TRUE(m_outstation.getBandAlert(3, 4, band, time, sequence, active));
    EXPECT_EQ(band, 6);
    EXPECT_EQ(sequence, 12);

    // A truncated alert is not read past its end.
    DraskAlert truncated(ByteSequence({0x30, 11, 12}));
    EXPECT_EQ(m_outstation.processMessage(truncated), nullptr);
}

TEST_F(ReceivedOutstationDataTest, LinkAlertMarksTheOutstationAnswering)
{
    // The time, type 2, site 1 and band 9 given here are read back through getBandAlert(2, 1).
    m_outstation.applyLinkAlert(Timestamp(1, 2, 3), 2, 40, 1, 9, PrecisionTimestamp(5, 6, 7, 0));
    std::int32_t band = 0;
    Timestamp time;
    std::int32_t sequence = 0;
    bool active = false;
    ASSERT_TRUE(m_outstation.getBandAlert(2, 1, band, time, sequence, active));
    EXPECT_EQ(band, 9);
    bool connected = false;
    bool responding = false;
    m_outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected && responding);
    EXPECT_EQ(m_outstation.getLastReceived().toString(), "05:06:07.00");
}

TEST_F(ReceivedOutstationDataTest, RepliesAreStored)
{
    // Bytes: code 0x20, software 3, stores type 207.
    DeviceModificationReply modification(ByteSequence({0x20, 3, 207}));
    modification.describe();
    m_outstation.processMessage(modification);
    std::uint8_t software = 0;
    std::uint8_t storesType = 0;
    m_outstation.getDeviceModification(software, storesType);
    EXPECT_EQ(software, 3);
    EXPECT_EQ(storesType, 207);
    EXPECT_TRUE(m_outstation.isDeviceModificationKnown());

    // The last two bytes read back as the configuration check 0x1234, high byte first.
    ExtendedStatusReply status(ByteSequence({0x21, 0x08, 0x02, 0, 0, 0, 0, 0, 0, 0x12, 0x34}));
    ASSERT_TRUE(status.describe());
    m_outstation.processMessage(status);
    EXPECT_TRUE(m_outstation.isExtendedStatusKnown());
    EXPECT_TRUE(m_outstation.getExtendedStatus().isMainsFailed());
    EXPECT_EQ(m_outstation.getConfigurationCheck(), 0x1234);
    // The two notifications follow the order in which the replies were processed.
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{posted(WM_VESK_DEVICE_MODIFICATION_CHANGED),
                                                   posted(WM_VESK_EXTENDED_STATUS_CHANGED)}));

    // Messages of other classes change nothing.
    OutstationControl control(ByteSequence({0x12, 0, 0, 0, 0}));
    EXPECT_EQ(m_outstation.processMessage(control), nullptr);
    EXPECT_TRUE(m_window.take().empty());
}

TEST_F(ReceivedOutstationDataTest, FaultsMoveTheConnectionFlags)
{
    m_outstation.setConnected(true);
    m_outstation.setResponding(true);
    // Drains the notifications of the two setters so that only those of the faults are compared.
    m_window.take();

    // Unobtainable and remaining: disconnected; responding as it was.
    m_outstation.applyFaultValues(1, true, false);
    bool connected = true;
    bool responding = false;
    m_outstation.getConnectionState(connected, responding);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(responding);
    EXPECT_EQ(m_window.take(), (std::vector<Entry>{posted(WM_VESK_COMMS_STATUS_CHANGED),
                                                   posted(WM_VESK_FAULT_REPORT_CHANGED)}));

    // Type 15 raised clears responding, while connected stays as type 1 left it.
    m_outstation.applyFaultValues(15, true, false);
    m_outstation.getConnectionState(connected, responding);
    EXPECT_FALSE(responding);
    // Cleared for the transponder's link: connected and answering again.
    m_outstation.applyFaultValues(1, false, true);
    m_outstation.getConnectionState(connected, responding);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(responding);
    // Other fault types move no flag but still notify.
    m_window.take();
    m_outstation.applyFaultValues(2, true, true);
    EXPECT_EQ(m_window.take().size(), 2u);
}

TEST_F(ReceivedOutstationDataTest, MonitoredFrameRefreshesEverything)
{
    OutstationControl control(ByteSequence({0x12, 0, 0, 0, 0}));
    // Even an OutstationControl, which processMessage ignores, posts nine notifications here and
    // sets the last-received time.
    m_outstation.noteFrameReceived(control, PrecisionTimestamp(1, 1, 1, 0));
    EXPECT_EQ(m_window.take().size(), 9u);
    EXPECT_EQ(m_outstation.getLastReceived().toString(), "01:01:01.00");
}
