/*
 * Holds the live picture of one outstation, known by its address under a transponder: connection
 * flags, device modification, extended status, clock, the received, pending and simulation traffic
 * groups, vehicle records and per-site alert records. Data arrives either straight from the
 * outstation (receiveMessage, which dispatches on the message's dynamic type) or relayed by the
 * transponder or LCC link (the apply methods). Either way the raw bytes are decoded into these
 * tables while m_lock is held, and a change message is posted to the UI queue. Readers copy values
 * out under the same lock. clearDynamicState, resetDynamicData and reset wipe the tables, and
 * reset then loads a just-started status.
 */
#include "Configuration/DynamicOutstation.h"

#include <algorithm>

#include "Configuration/ModelNotifications.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/Lcc/LccDraskAlert.h"
#include "Protocol/Lcc/LccTrafficData.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/Transponder/DeviceModification.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/TransponderDraskAlert.h"
#include "Protocol/Transponder/TransponderTrafficData.h"

namespace {

// Bits of the traffic selection byte. Each set bit adds its fields to every lane entry, in this
// order: speed, the four flows, headway, occupancy.
constexpr std::uint8_t kSelectSpeed = 0x01;
constexpr std::uint8_t kSelectFlows = 0x02;
constexpr std::uint8_t kSelectHeadway = 0x04;
constexpr std::uint8_t kSelectOccupancy = 0x08;

// First byte of each message kind; the traffic decoder asserts it after the length check.
constexpr std::uint8_t kOutstationTrafficDataCode = 0x31;
constexpr std::uint8_t kLinkTrafficDataCode = 0xB6;
constexpr std::uint8_t kVehicleDataCode = 0x33;
// Code, three time bytes and one four-byte vehicle record: 1 + 3 + 4 = 8.
constexpr std::size_t kVehicleDataMinimumLength = 8;
constexpr std::size_t kDraskAlertLength = 8;

// Bytes of one lane entry for a statistics selection.
std::size_t bytesPerLaneEntry(std::uint8_t selection)
{
    // Sums the field sizes in the order the decoder reads them. For selection 0x03 (speed and
    // flows) that is 1 + 4 = 5; for 0x0F it is 7.
    std::size_t bytes = 0;
    if (selection & kSelectSpeed) {
        bytes += 1;
    }
    if (selection & kSelectFlows) {
        bytes += 4;
    }
    if (selection & kSelectHeadway) {
        bytes += 1;
    }
    if (selection & kSelectOccupancy) {
        bytes += 1;
    }
    return bytes;
}

// Byte offsets within a traffic message: the three time bytes start at time, the big-endian CRC at
// crc, the selection byte at selection, and the groups at firstGroup.
struct TrafficFields {
    std::uint8_t code;
    std::size_t minimumLength;
    std::size_t time;
    std::size_t crc;
    std::size_t selection;
    std::size_t firstGroup;
};

TrafficFields trafficFields(DynamicOutstation::TrafficLayout layout)
{
    if (layout == DynamicOutstation::TrafficLayout::Outstation) {
        // Outstation form: code at 0, time at 1..3, CRC at 4..5, selection at 6, groups from 7;
        // seven bytes are needed before any group.
        return {kOutstationTrafficDataCode, 7, 1, 4, 6, 7};
    }
    // Transponder and LCC forms share one layout with every field one byte later (time at 2, CRC
    // at 5, selection at 7, groups from 8). At least 15 bytes are required.
    return {kLinkTrafficDataCode, 15, 2, 5, 7, 8};
}

template <typename Record>
void clearAlertRecord(Record& record)
{
    // Assigning a value-initialised record clears flags, time, sequence number and active in one
    // step.
    record = Record();
}

// A DRASK ALERT of the transponder or the LCC link; both give their values alike.
template <typename Message>
void applyLinkAlertMessage(DynamicOutstation& outstation, const Message& message,
                           const PrecisionTimestamp& time)
{
    // The outputs start at zero so that the applied values are defined even if getAlert leaves
    // some unset. lanesOrBand is narrowed to one byte, the lane byte applyAlert turns into flags.
    Timestamp alertTime(0, 0, 0);
    std::int32_t type = 0;
    std::int32_t sequenceNumber = 0;
    std::int32_t site = 0;
    std::int32_t lanesOrBand = 0;
    message.getAlert(alertTime, type, sequenceNumber, site, lanesOrBand);
    outstation.applyLinkAlert(alertTime, type, sequenceNumber, site,
                              static_cast<std::uint8_t>(lanesOrBand), time);
}

}  // namespace

// Takes the configured intervals and queue sizes; initialise then derives the alert timeout and
// the group sizes from them.
DynamicOutstation::DynamicOutstation(Transponder* transponder, std::uint8_t address,
                                     platform::UiEventQueue* window,
                                     std::int32_t trafficDataInterval,
                                     std::int32_t contAlertInterval,
                                     std::int32_t normalMsgQueueSize,
                                     std::int32_t priorityMsgQueueSize, LCC* lcc)
    : m_address(address),
      m_transponder(transponder),
      m_lcc(lcc),
      m_window(window),
      m_trafficDataInterval(trafficDataInterval),
      m_contAlertInterval(contAlertInterval),
      m_normalMsgQueueSize(normalMsgQueueSize),
      m_priorityMsgQueueSize(priorityMsgQueueSize)
{
    initialise();
}

DynamicOutstation::DynamicOutstation(Transponder* transponder, std::uint8_t address,
                                     platform::UiEventQueue* window, LCC* lcc)
    : m_address(address),
      m_transponder(transponder),
      m_lcc(lcc),
      m_window(window)
{
    // Configured outstations are the simulated ones of Outstation Simulation too: an alert
    // repeats after 30 s, as for every other simulated outstation.
    initialise();
}

DynamicOutstation::~DynamicOutstation() = default;

// m_entriesPerGroup must be set before the three resizeGroups calls, since they size every group's
// lane vector from it. A negative continuous-alert interval becomes a zero timeout.
void DynamicOutstation::initialise()
{
    m_alertRepeatMs = 30000;
    m_continuousAlertTimeout.setDuration(
        static_cast<std::uint32_t>(std::max<std::int32_t>(m_contAlertInterval, 0)) * 1000u);
    m_entriesPerGroup = entriesPerGroupFromConfiguration();
    resizeGroups(m_trafficGroups);
    resizeGroups(m_pendingTrafficGroups);
    resizeGroups(m_simulationTrafficGroups);
}

// The lane entries per group come from byte 1 of the configured traffic algorithm's parameters,
// and only when at least three bytes exist. A missing configuration, a short parameter set or a 0
// there all give 1.
std::int32_t DynamicOutstation::entriesPerGroupFromConfiguration() const
{
    const StaticOutstation* configured =
        m_transponder ? m_transponder->getStaticOutstation(m_address) : nullptr;
    if (!configured) {
        return 1;
    }
    const ByteSequence trafficAlgorithm =
        configured->getAlgorithmParameters().getParameters(kTrafficAlgorithm);
    if (trafficAlgorithm.size() >= 3 && trafficAlgorithm[1] != 0) {
        return trafficAlgorithm[1];
    }
    return 1;
}

// Every group in the array gets the same number of lane entries. resize keeps the existing entries
// up to the new size.
void DynamicOutstation::resizeGroups(std::array<TrafficStats, kTrafficGroups>& groups) const
{
    const std::size_t entries = static_cast<std::size_t>(m_entriesPerGroup.load());
    for (TrafficStats& group : groups) {
        group.lanes.resize(entries);
    }
}

// Zeroes site, lane and every lane entry but keeps the vectors' sizes, so the decoders can refill
// them without resizing.
void DynamicOutstation::clearGroups(std::array<TrafficStats, kTrafficGroups>& groups)
{
    for (TrafficStats& group : groups) {
        group.site = 0;
        group.lane = 0;
        std::fill(group.lanes.begin(), group.lanes.end(), LaneStatistics{});
    }
}

// Without a queue, notifications are dropped. Each one carries the outstation address and the
// transponder address, which is 0 when there is no transponder.
void DynamicOutstation::post(std::uint32_t message) const
{
    if (m_window) {
        m_window->post(message, m_address, getTransponderAddress());
    }
}

std::uint8_t DynamicOutstation::getTransponderAddress() const
{
    return m_transponder ? m_transponder->getAddress() : 0;
}

// ---- Connection.

void DynamicOutstation::setConnected(bool connected)
{
    // Dropping the connection also clears responding. Connecting leaves responding as it was, for
    // setResponding or a link message to set. The notification is posted on every call.
    m_connected = connected;
    if (!connected) {
        m_responding = false;
    }
    post(WM_VESK_COMMS_STATUS_CHANGED);
}

void DynamicOutstation::setResponding(bool responding)
{
    // exchange returns the old value, so a notification goes out only when the flag actually
    // changes.
    if (m_responding.exchange(responding) != responding) {
        post(WM_VESK_COMMS_STATUS_CHANGED);
    }
}

void DynamicOutstation::getConnectionState(bool& connected, bool& responding) const
{
    // Both flags are read under the lock, so the caller sees them as one pair.
    Lock lock(m_lock);
    connected = m_connected;
    responding = m_responding;
}

void DynamicOutstation::disconnect()
{
    m_connected = false;
    m_responding = false;
    // Unlike setConnected, this sends the notification instead of posting it.
    if (m_window) {
        m_window->send(WM_VESK_COMMS_STATUS_CHANGED, m_address, getTransponderAddress());
    }
}

// ---- Accessors.

void DynamicOutstation::setDeviceModification(std::uint8_t softwareModification,
                                              std::uint8_t storesTypeNumber)
{
    // Leaves m_deviceModificationKnown as it is. applyDeviceModificationValues is the path that
    // marks the values known.
    Lock lock(m_lock);
    m_softwareModification = softwareModification;
    m_storesTypeNumber = storesTypeNumber;
    post(WM_VESK_DEVICE_MODIFICATION_CHANGED);
}

void DynamicOutstation::getDeviceModification(std::uint8_t& softwareModification,
                                              std::uint8_t& storesTypeNumber) const
{
    Lock lock(m_lock);
    softwareModification = m_softwareModification;
    storesTypeNumber = m_storesTypeNumber;
}

bool DynamicOutstation::isDeviceModificationKnown() const
{
    Lock lock(m_lock);
    return m_deviceModificationKnown;
}

bool DynamicOutstation::isExtendedStatusKnown() const
{
    Lock lock(m_lock);
    return m_extendedStatusKnown;
}

void DynamicOutstation::copyExtendedStatus(ExtendedStatus& status) const
{
    Lock lock(m_lock);
    status = m_extendedStatus;
}

void DynamicOutstation::setExtendedStatus(const ExtendedStatus& status)
{
    Lock lock(m_lock);
    m_extendedStatus = status;
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
}

std::uint16_t DynamicOutstation::getConfigurationCheck() const
{
    Lock lock(m_lock);
    // Starts at 0, which is the result when the status supplies no check value.
    std::uint16_t value = 0;
    m_extendedStatus.getConfigurationCheck(value);
    return value;
}

std::int32_t DynamicOutstation::getNumberOfSites() const
{
    Lock lock(m_lock);
    return m_numberOfSites;
}

std::uint16_t DynamicOutstation::getConfigurationCrc() const
{
    Lock lock(m_lock);
    return m_configurationCrc;
}

bool DynamicOutstation::isDeviceDataReceived() const
{
    Lock lock(m_lock);
    return m_deviceDataReceived;
}

bool DynamicOutstation::isOutstationControlReceived() const
{
    Lock lock(m_lock);
    return m_outstationControlReceived;
}

bool DynamicOutstation::isTimeReceived() const
{
    Lock lock(m_lock);
    return m_timeReceived;
}

std::uint32_t DynamicOutstation::getAlertRepeatMs() const
{
    Lock lock(m_lock);
    return m_alertRepeatMs;
}

PrecisionTimestamp DynamicOutstation::getLastReceived() const
{
    Lock lock(m_lock);
    return m_lastReceived;
}

Timestamp DynamicOutstation::getCurrentTime() const
{
    Lock lock(m_lock);
    // The value is the outstation's own clock, last set by setClock, not the PC's time.
    return m_clock.now();
}

void DynamicOutstation::setClock(const Timestamp& time)
{
    Lock lock(m_lock);
    // Marks the time as received, so isTimeReceived turns true on the first set.
    m_timeReceived = true;
    m_clock.set(time);
    post(WM_VESK_OUTSTATION_TIME_CHANGED);
}

// ---- Settings.

void DynamicOutstation::setTrafficDataInterval(std::int32_t seconds)
{
    m_trafficDataInterval = seconds;
}

void DynamicOutstation::setContinuousAlertInterval(std::int32_t seconds)
{
    m_contAlertInterval = seconds;
    // The timeout is read by the simulators on the link thread.
    Lock lock(m_lock);
    // The duration is in milliseconds. For example, 10 s gives 10000 and -5 s gives 0.
    m_continuousAlertTimeout.setDuration(
        static_cast<std::uint32_t>(std::max<std::int32_t>(seconds, 0)) * 1000u);
}

void DynamicOutstation::setNormalMessageQueueSize(std::int32_t size)
{
    m_normalMsgQueueSize = size;
}

void DynamicOutstation::setPriorityMessageQueueSize(std::int32_t size)
{
    m_priorityMsgQueueSize = size;
}

// ---- Traffic data.

void DynamicOutstation::getTrafficDataHeader(Timestamp& time, std::uint8_t& selection,
                                             std::uint16_t& crc, std::int32_t& groupCount) const
{
    Lock lock(m_lock);
    time = m_trafficTime;
    selection = m_trafficSelection;
    crc = m_trafficCrc;
    groupCount = m_trafficGroupCount;
}

void DynamicOutstation::setTrafficDataHeader(std::uint8_t selection, std::uint16_t crc,
                                             std::int32_t groupCount, bool alsoPending)
{
    Lock lock(m_lock);
    // The pending copy is updated first, with the same clamping, while the lock is still held.
    if (alsoPending) {
        setPendingTrafficDataHeader(selection, crc, groupCount);
    }
    // The header is stamped with the outstation clock. getCurrentTime takes m_lock again while it
    // is already held here.
    m_trafficTime = getCurrentTime();
    m_trafficCrc = crc;
    m_trafficSelection = selection;
    // Clamped to the group array size, so readers can index m_trafficGroups up to this count. For
    // example, 40 with a smaller kTrafficGroups gives kTrafficGroups, and -1 gives 0.
    m_trafficGroupCount = std::clamp<std::int32_t>(groupCount, 0, kTrafficGroups);
    post(WM_VESK_TRAFFIC_DATA_CHANGED);
}

void DynamicOutstation::setPendingTrafficDataHeader(std::uint8_t selection, std::uint16_t crc,
                                                    std::int32_t groupCount)
{
    Lock lock(m_lock);
    m_pendingTrafficSelection = selection;
    m_pendingTrafficCrc = crc;
    m_pendingTrafficGroupCount = std::clamp<std::int32_t>(groupCount, 0, kTrafficGroups);
}

void DynamicOutstation::getTrafficData(std::int32_t group, std::int32_t laneEntry,
                                       std::int32_t& site, std::int32_t& lane, std::uint8_t& speed,
                                       std::uint8_t& flow1, std::uint8_t& flow2,
                                       std::uint8_t& flow3, std::uint8_t& flow4,
                                       std::uint8_t& headway, std::uint8_t& occupancy) const
{
    Lock lock(m_lock);
    // An out-of-range group or lane entry returns with every output left as the caller set it.
    if (group < 0 || group >= m_trafficGroupCount) {
        return;
    }
    const TrafficStats& stats = m_trafficGroups[static_cast<std::size_t>(group)];
    if (laneEntry < 0 || laneEntry >= stats.laneCount()) {
        return;
    }
    const LaneStatistics& entry = stats.lanes[static_cast<std::size_t>(laneEntry)];
    site = stats.site;
    lane = stats.lane;
    // Stored values are narrowed to bytes, matching the one byte each field takes on the wire.
    speed = static_cast<std::uint8_t>(entry.speed);
    flow1 = static_cast<std::uint8_t>(entry.flow1);
    flow2 = static_cast<std::uint8_t>(entry.flow2);
    flow3 = static_cast<std::uint8_t>(entry.flow3);
    flow4 = static_cast<std::uint8_t>(entry.flow4);
    headway = static_cast<std::uint8_t>(entry.headway);
    occupancy = static_cast<std::uint8_t>(entry.occupancy);
}

void DynamicOutstation::storeLaneValues(LaneStatistics& entry, std::uint8_t selection,
                                        std::uint8_t speed, std::uint8_t flow1, std::uint8_t flow2,
                                        std::uint8_t flow3, std::uint8_t flow4,
                                        std::uint8_t headway, std::uint8_t occupancy)
{
    // Only the fields in the selection are written; the others keep their earlier values. With
    // selection 0x01, only speed changes.
    if (selection & kSelectSpeed) {
        entry.speed = speed;
    }
    if (selection & kSelectFlows) {
        entry.flow1 = flow1;
        entry.flow2 = flow2;
        entry.flow3 = flow3;
        entry.flow4 = flow4;
    }
    if (selection & kSelectHeadway) {
        entry.headway = headway;
    }
    if (selection & kSelectOccupancy) {
        entry.occupancy = occupancy;
    }
}

std::int32_t DynamicOutstation::getReceivedEntriesPerGroup() const
{
    Lock lock(m_lock);
    const ByteSequence trafficAlgorithm = m_algorithmParameters.getParameters(kTrafficAlgorithm);
    // Counts entries from the parameters received from the outstation, not from the configuration.
    // 0 means no traffic algorithm parameters have arrived yet.
    if (trafficAlgorithm.empty()) {
        return 0;
    }
    // A missing byte 1 reads as 0.
    const std::uint8_t entries = trafficAlgorithm.size() > 1 ? trafficAlgorithm[1] : 0;
    // A zero or missing entry count means one entry, as in entriesPerGroupFromConfiguration.
    return entries == 0 ? 1 : entries;
}

void DynamicOutstation::setTrafficData(std::int32_t laneEntry, std::uint8_t selection,
                                       std::int32_t group, std::int32_t site, std::int32_t lane,
                                       std::uint8_t speed, std::uint8_t flow1, std::uint8_t flow2,
                                       std::uint8_t flow3, std::uint8_t flow4, std::uint8_t headway,
                                       std::uint8_t occupancy, bool alsoPending)
{
    Lock lock(m_lock);
    // The lane entry is checked against the received parameters. Before any have arrived the limit
    // is 0, and every call returns here.
    if (laneEntry < 0 || laneEntry >= getReceivedEntriesPerGroup()) {
        return;
    }
    // Outside the group arrays nothing changes.
    if (group < 0 || group >= kTrafficGroups) {
        return;
    }
    // The pending groups take the same values before the live ones do.
    if (alsoPending) {
        setPendingTrafficData(laneEntry, selection, group, site, lane, speed, flow1, flow2, flow3,
                              flow4, headway, occupancy);
    }
    TrafficStats& stats = m_trafficGroups[static_cast<std::size_t>(group)];
    stats.site = site;
    stats.lane = lane;
    // The lane vector can be shorter than the received count, when it was sized from the
    // configuration. Entries past its end are dropped, but site and lane are still set.
    if (laneEntry < stats.laneCount()) {
        storeLaneValues(stats.lanes[static_cast<std::size_t>(laneEntry)], selection, speed, flow1,
                        flow2, flow3, flow4, headway, occupancy);
    }
}

void DynamicOutstation::setPendingTrafficData(std::int32_t laneEntry, std::uint8_t selection,
                                              std::int32_t group, std::int32_t site,
                                              std::int32_t lane, std::uint8_t speed,
                                              std::uint8_t flow1, std::uint8_t flow2,
                                              std::uint8_t flow3, std::uint8_t flow4,
                                              std::uint8_t headway, std::uint8_t occupancy)
{
    Lock lock(m_lock);
    // Only the pending group's own size bounds the lane entry here; the received parameters are
    // not consulted.
    if (group < 0 || group >= kTrafficGroups || laneEntry < 0) {
        return;
    }
    TrafficStats& stats = m_pendingTrafficGroups[static_cast<std::size_t>(group)];
    stats.site = site;
    stats.lane = lane;
    if (laneEntry < stats.laneCount()) {
        storeLaneValues(stats.lanes[static_cast<std::size_t>(laneEntry)], selection, speed, flow1,
                        flow2, flow3, flow4, headway, occupancy);
    }
}

void DynamicOutstation::setEntriesPerGroup(std::int32_t entries)
{
    Lock lock(m_lock);
    // For example, 0 leaves every group with no lane entries, and a value above
    // kMaximumEntriesPerGroup is cut to that maximum. All three group arrays are resized to match.
    m_entriesPerGroup = std::clamp<std::int32_t>(entries, 0, kMaximumEntriesPerGroup);
    resizeGroups(m_trafficGroups);
    resizeGroups(m_pendingTrafficGroups);
    resizeGroups(m_simulationTrafficGroups);
}

void DynamicOutstation::clearLaneCount()
{
    // The groups keep their room; every loop is bounded by the smaller of the two.
    m_entriesPerGroup = 0;
}

std::int32_t DynamicOutstation::getVehicleRecordCount() const
{
    Lock lock(m_lock);
    return m_vehicleRecordCount;
}

bool DynamicOutstation::getVehicleRecord(std::int32_t index, Vehicle_Data& record) const
{
    Lock lock(m_lock);
    // Only the first m_vehicleRecordCount records are valid from the last vehicle message; indices
    // past that return false.
    if (index < 0 || index >= m_vehicleRecordCount) {
        return false;
    }
    record = m_vehicleRecords[static_cast<std::size_t>(index)];
    return true;
}

Timestamp DynamicOutstation::getVehicleTime() const
{
    Lock lock(m_lock);
    return m_vehicleTime;
}

bool DynamicOutstation::getHiocc1Alert(std::int32_t site, std::array<std::uint8_t, 8>& flags,
                                       Timestamp& time, std::int32_t& sequenceNumber,
                                       bool& active) const
{
    return getFlagAlert(m_hiocc1Alerts, site, flags, time, sequenceNumber, active);
}

bool DynamicOutstation::getHiocc2Alert(std::int32_t site, std::array<std::uint8_t, 8>& flags,
                                       Timestamp& time, std::int32_t& sequenceNumber,
                                       bool& active) const
{
    return getFlagAlert(m_hiocc2Alerts, site, flags, time, sequenceNumber, active);
}

bool DynamicOutstation::getFlagAlert(const std::array<Alerts, kNumberOfSites>& records,
                                     std::int32_t site, std::array<std::uint8_t, 8>& flags,
                                     Timestamp& time, std::int32_t& sequenceNumber,
                                     bool& active) const
{
    Lock lock(m_lock);
    // Sites are numbered from 1, so site 1 reads index 0. A site outside 1..kNumberOfSites returns
    // false with the outputs untouched.
    if (site < 1 || site > kNumberOfSites) {
        return false;
    }
    const Alerts& record = records[static_cast<std::size_t>(site - 1)];
    flags = record.flags;
    time = record.time;
    sequenceNumber = record.sequenceNumber;
    active = record.active;
    return true;
}

bool DynamicOutstation::getBandAlert(std::int32_t type, std::int32_t site, std::int32_t& band,
                                     Timestamp& time, std::int32_t& sequenceNumber,
                                     bool& active) const
{
    Lock lock(m_lock);
    if (site < 1 || site > kNumberOfSites) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(site - 1);
    auto copy = [&](const auto& record) {
        band = record.band;
        time = record.time;
        sequenceNumber = record.sequenceNumber;
        active = record.active;
        return true;
    };
    // Only flow, speed and presence alerts carry a band. Any other type returns false, leaving the
    // outputs untouched.
    switch (type) {
    case kAlertFlowThreshold:
        return copy(m_flowAlerts[index]);
    case kAlertSpeedThreshold:
        return copy(m_speedAlerts[index]);
    case kAlertVehiclePresence:
        return copy(m_presenceAlerts[index]);
    default:
        return false;
    }
}

// ---- Resets.

void DynamicOutstation::clearDynamicState()
{
    // Clears all alert, traffic, vehicle, queue, acknowledgement, configuration and status state
    // under one lock. The simulation traffic groups are not touched.
    Lock lock(m_lock);
    for (int site = 0; site < kNumberOfSites; ++site) {
        clearAlertRecord(m_hiocc1Alerts[site]);
        clearAlertRecord(m_hiocc2Alerts[site]);
        clearAlertRecord(m_flowAlerts[site]);
        clearAlertRecord(m_speedAlerts[site]);
        clearAlertRecord(m_presenceAlerts[site]);
    }
    clearGroups(m_trafficGroups);
    clearGroups(m_pendingTrafficGroups);
    m_vehicleRecords.fill(Vehicle_Data{});
    m_vehicleRecordCount = 0;
    m_continuousAlerts.fill(ContinuousAlert{});
    m_queues.clear();
    m_ackTimers.clear();
    m_ackTags.clear();
    m_ackScanPosition = 0;
    m_continuousAlertIndex = 0;
    m_trafficTimeout.stop();
    m_continuousAlertTimeout.stop();
    m_continuousAlertsEnabled = false;
    // A simulated alert without a timer is skipped; the timers that do exist are stopped, not
    // destroyed.
    auto stopTimers = [](auto& entries) {
        for (auto& entry : entries) {
            if (entry.timer) {
                entry.timer->stop();
            }
        }
    };
    stopTimers(m_simulatedHiocc1Alerts);
    stopTimers(m_simulatedFlowAlerts);
    stopTimers(m_simulatedSpeedAlerts);
    stopTimers(m_simulatedHiocc2Alerts);
    stopTimers(m_simulatedPresenceAlerts);
    m_commonConfiguration.clear();
    m_loopConfiguration.clear();
    m_siteParameters.clear();
    m_siteControlData.clear();
    m_algorithmParameters.clear();
    m_deviceModificationKnown = false;
    m_extendedStatusKnown = false;
    m_deviceDataReceived = false;
    m_outstationControlReceived = false;
    m_timeReceived = false;
    m_extendedStatus.reset();
    m_numberOfSites = 0;
    m_configurationCrc = 0;
    m_clock.reset();
    m_softwareModification = 1;
    m_storesTypeNumber = 206;
    m_lastReceived.set(0, 0, 0, 0);
    m_alertSequenceNumber = -1;
    m_connected = false;
    m_responding = false;
    m_alertRepeatMs = 6000;
}

void DynamicOutstation::resetDynamicData()
{
    // Unlike reset, nothing is set back to a startup status. Every change message is posted so the
    // views reload.
    clearDynamicState();
    postRefresh();
}

void DynamicOutstation::reset()
{
    // clearDynamicState takes and releases m_lock itself; this method locks afterwards to write
    // the startup values.
    clearDynamicState();
    Lock lock(m_lock);
    // An outstation that has just started: configuration check failed, algorithms disabled,
    // INITIALISATION.
    m_extendedStatus.setStatusBytes(0x22, 0x01);
    m_extendedStatus.setLoopStatus(0, 0, 0, 0);
    m_extendedStatus.setExceptionCode(0, 0);
    m_extendedStatus.setConfigurationCheck(0, 0);
    // Without a configured outstation, both modification values become 255, and both known flags
    // are then set either way.
    const StaticOutstation* configured =
        m_transponder ? m_transponder->getStaticOutstation(m_address) : nullptr;
    if (configured) {
        m_softwareModification = configured->getSoftwareModification();
        m_storesTypeNumber = configured->getStoresTypeNumber();
    } else {
        m_softwareModification = 255;
        m_storesTypeNumber = 255;
    }
    m_deviceModificationKnown = true;
    m_extendedStatusKnown = true;
    postRefresh();
}

void DynamicOutstation::postRefresh()
{
    post(WM_VESK_TRAFFIC_DATA_CHANGED);
    post(WM_VESK_VEHICLE_DATA_CHANGED);
    post(WM_VESK_ALERT_DATA_CHANGED);
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
    post(WM_VESK_DEVICE_MODIFICATION_CHANGED);
    post(WM_VESK_COMMS_STATUS_CHANGED);
    post(WM_VESK_DEVICE_DATA_CHANGED);
    post(WM_VESK_OUTSTATION_CONTROL_CHANGED);
    post(WM_VESK_OUTSTATION_TIME_CHANGED);
}

// ---- Received outstation data.

std::unique_ptr<AlertAcknowledge> DynamicOutstation::receiveMessage(const DraskMessage& message,
                                                                    const PrecisionTimestamp& time)
{
    {
        Lock lock(m_lock);
        // Only the timestamp is written under the lock. m_connected is written after it is
        // released, and processMessage takes the lock again where it needs to.
        m_lastReceived = time;
    }
    m_connected = true;
    return processMessage(message);
}

std::unique_ptr<AlertAcknowledge> DynamicOutstation::processMessage(const DraskMessage& message)
{
    // A device modification reply supplies its two values at bytes 1 and 2. A shorter reply
    // changes nothing, and no acknowledgement is returned.
    if (const auto* reply = dynamic_cast<const DeviceModificationReply*>(&message)) {
        const ByteSequence bytes = reply->getBytes();
        if (bytes.size() >= 3) {
            applyDeviceModificationValues(bytes[1], bytes[2]);
        }
        return nullptr;
    }
    // The reply fills m_extendedStatus directly under the lock and marks it known.
    if (const auto* reply = dynamic_cast<const ExtendedStatusReply*>(&message)) {
        Lock lock(m_lock);
        reply->getExtendedStatus(m_extendedStatus);
        m_extendedStatusKnown = true;
        post(WM_VESK_EXTENDED_STATUS_CHANGED);
        return nullptr;
    }
    // Null unless a DRASK alert is applied. These three checks are independent ifs, so each
    // matching type is handled.
    std::unique_ptr<AlertAcknowledge> acknowledgement;
    if (dynamic_cast<const DraskAlert*>(&message)) {
        // The acknowledgement is created only when applyAlert accepts the alert's site.
        applyOutstationDraskAlert(message.getBytes(), acknowledgement);
    }
    if (dynamic_cast<const TrafficData*>(&message)) {
        applyTrafficBytes(message.getBytes(), TrafficLayout::Outstation);
    }
    if (dynamic_cast<const VehicleData*>(&message)) {
        applyVehicleBytes(message.getBytes());
    }
    return acknowledgement;
}

void DynamicOutstation::noteFrameReceived(const DraskMessage& /*message*/,
                                          const PrecisionTimestamp& time)
{
    {
        // The message itself is not decoded. Only the receive time is stamped, and then every
        // change message is posted.
        Lock lock(m_lock);
        m_lastReceived = time;
    }
    postRefresh();
}

void DynamicOutstation::applyOutstationDraskAlert(
    const ByteSequence& bytes, std::unique_ptr<AlertAcknowledge>& acknowledgement)
{
    // Code, hours, minutes, seconds, type, sequence number, site, lane byte.
    if (bytes.size() < kDraskAlertLength) {
        return;
    }
    Timestamp time(0, 0, 0);
    // Bytes 1 to 3 give hours, minutes and seconds. An alert shorter than eight bytes was returned
    // from above without any change.
    time.set(bytes[1], bytes[2], bytes[3]);
    if (applyAlert(time, bytes[4], bytes[5], bytes[6], bytes[7])) {
        // The acknowledgement echoes the alert's sequence number, byte 5.
        acknowledgement = std::make_unique<AlertAcknowledge>(bytes[5]);
    }
}

void DynamicOutstation::applyDeviceModificationValues(std::uint8_t softwareModification,
                                                      std::uint8_t storesTypeNumber)
{
    Lock lock(m_lock);
    m_softwareModification = softwareModification;
    m_storesTypeNumber = storesTypeNumber;
    // Marks the values known, which setDeviceModification does not.
    m_deviceModificationKnown = true;
    post(WM_VESK_DEVICE_MODIFICATION_CHANGED);
}

void DynamicOutstation::applyExtendedStatus(const ExtendedStatus& status,
                                            const PrecisionTimestamp& time)
{
    Lock lock(m_lock);
    m_extendedStatus = status;
    m_extendedStatusKnown = true;
    m_lastReceived = time;
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
}

void DynamicOutstation::setAlertValue(Alerts& record, std::int32_t value)
{
    // Bit n of the lane byte goes into flags[n]. For example, 0x05 gives 1, 0, 1, 0, 0, 0, 0, 0.
    for (std::size_t bit = 0; bit < record.flags.size(); ++bit) {
        record.flags[bit] = static_cast<std::uint8_t>((value >> bit) & 1);
    }
}

bool DynamicOutstation::applyAlert(const Timestamp& time, std::int32_t type,
                                   std::int32_t sequenceNumber, std::int32_t site,
                                   std::uint8_t laneByte)
{
    // The site is checked before the lock is taken. An out-of-range site changes nothing and gets
    // no acknowledgement.
    if (site < 1 || site > kNumberOfSites) {
        return false;
    }
    Lock lock(m_lock);
    const std::size_t index = static_cast<std::size_t>(site - 1);
    // withAlertRecord picks the record of this site by alert type. The lambda then sets the flags,
    // time and sequence number, and marks it active.
    withAlertRecord(type, index, [&](auto& record) {
        setAlertValue(record, laneByte);
        record.time = time;
        record.sequenceNumber = sequenceNumber;
        record.active = true;
    });
    post(WM_VESK_ALERT_DATA_CHANGED);
    // The result is true once the site is in range, whatever the type.
    return true;
}

void DynamicOutstation::applyTrafficBytes(const ByteSequence& bytes, TrafficLayout layout)
{
    // The minimum length covers the header only. A message without room for a single group still
    // updates time, CRC and selection, and leaves zero groups.
    const TrafficFields fields = trafficFields(layout);
    if (bytes.size() < fields.minimumLength) {
        return;
    }
    VESK_ASSERT(bytes[0] == fields.code);

    Lock lock(m_lock);
    m_trafficTime.set(bytes[fields.time], bytes[fields.time + 1], bytes[fields.time + 2]);
    m_trafficCrc = static_cast<std::uint16_t>(bytes[fields.crc] << 8 | bytes[fields.crc + 1]);
    m_trafficSelection = bytes[fields.selection];
    // The count starts again at zero, so groups from an earlier message past the new count are no
    // longer readable.
    m_trafficGroupCount = 0;

    const std::uint8_t selection = m_trafficSelection;
    const std::size_t entries = static_cast<std::size_t>(m_entriesPerGroup.load());
    // One header byte plus the entries. For example, selection 0x03 with two entries gives 1 + 2 *
    // 5 = 11; with zero entries each group is just its header byte.
    const std::size_t groupSize = 1 + entries * bytesPerLaneEntry(selection);
    std::size_t position = fields.firstGroup;
    // Only whole groups are read, up to kTrafficGroups. For example, with an outstation message of
    // 29 bytes and a group size of 11, groups start at 7 and 18, and the next start, 29, leaves no
    // room for another.
    while (position + groupSize <= bytes.size() && m_trafficGroupCount < kTrafficGroups) {
        const std::uint8_t header = bytes[position];
        // The high nibble is the site and the low nibble the lane. For example, 0x23 is site 2,
        // lane 3. A group whose site is out of range is stepped over without being counted, so the
        // later groups move down one slot.
        const std::int32_t site = header >> 4;
        if (site < 1 || site > kNumberOfSites) {
            position += groupSize;
            continue;
        }
        TrafficStats& group = m_trafficGroups[static_cast<std::size_t>(m_trafficGroupCount)];
        group.site = site;
        group.lane = header & 0x0F;
        // The vector only grows here; a longer one keeps its extra entries.
        if (group.lanes.size() < entries) {
            group.lanes.resize(entries);
        }
        std::size_t value = position + 1;
        for (std::size_t entry = 0; entry < entries; ++entry) {
            LaneStatistics& lane = group.lanes[entry];
            // Fields are read in the order bytesPerLaneEntry counts them, so value stays within
            // the group size checked above. Unselected fields keep their previous values.
            if (selection & kSelectSpeed) {
                lane.speed = bytes[value++];
            }
            if (selection & kSelectFlows) {
                lane.flow1 = bytes[value++];
                lane.flow2 = bytes[value++];
                lane.flow3 = bytes[value++];
                lane.flow4 = bytes[value++];
            }
            if (selection & kSelectHeadway) {
                lane.headway = bytes[value++];
            }
            if (selection & kSelectOccupancy) {
                lane.occupancy = bytes[value++];
            }
        }
        // Only groups with a valid site are counted, and the count stays at or below
        // kTrafficGroups.
        ++m_trafficGroupCount;
        position += groupSize;
    }
    post(WM_VESK_TRAFFIC_DATA_CHANGED);
}

void DynamicOutstation::applyVehicleBytes(const ByteSequence& bytes)
{
    // Code, three time bytes, then four-byte records. A message too short for one record is
    // ignored.
    if (bytes.size() < kVehicleDataMinimumLength) {
        return;
    }
    // Trailing bytes that do not make a full record are not counted. For example, 14 bytes give
    // (14 - 4) / 4 = 2 records.
    const std::size_t records = (bytes.size() - 4) / 4;
    // A message with as many records as the array holds, or more, is dropped entirely; the earlier
    // records stay as they were.
    if (records >= static_cast<std::size_t>(kVehicleRecords)) {
        return;
    }
    VESK_ASSERT(bytes[0] == kVehicleDataCode);

    Lock lock(m_lock);
    m_vehicleTime.set(bytes[1], bytes[2], bytes[3]);
    m_vehicleRecordCount = 0;
    // Each record is the site/lane byte, speed, length and headway.
    for (std::size_t position = 4; position + 4 <= bytes.size(); position += 4) {
        const std::int32_t site = bytes[position] >> 4;
        if (site < 1 || site > kNumberOfSites) {
            // Records with a site outside 1..kNumberOfSites are skipped, so the count can be
            // smaller than the number of records in the message.
            continue;
        }
        Vehicle_Data& record = m_vehicleRecords[static_cast<std::size_t>(m_vehicleRecordCount)];
        record.site = site;
        record.lane = bytes[position] & 0x0F;
        record.speed = bytes[position + 1];
        record.length = bytes[position + 2];
        record.headway = bytes[position + 3];
        ++m_vehicleRecordCount;
    }
    post(WM_VESK_VEHICLE_DATA_CHANGED);
}

void DynamicOutstation::applyFaultValues(std::uint8_t faultType, bool remains, bool alsoResponding)
{
    Lock lock(m_lock);
    constexpr std::uint8_t kUnobtainable = 1;
    constexpr std::uint8_t kNotResponding = 15;
    // An unobtainable fault sets the connection to the opposite of remains. A not-responding fault
    // does the same for responding. Any other fault type changes no flag but still posts both
    // notifications.
    if (faultType == kUnobtainable) {
        m_connected = !remains;
        // Responding is set only when the connection has just been restored and the caller asks
        // for it. It is never cleared here.
        if (m_connected && alsoResponding) {
            m_responding = true;
        }
    } else if (faultType == kNotResponding) {
        m_responding = !remains;
    }
    post(WM_VESK_COMMS_STATUS_CHANGED);
    post(WM_VESK_FAULT_REPORT_CHANGED);
}

void DynamicOutstation::applyLinkAlert(const Timestamp& alertTime, std::int32_t type,
                                       std::int32_t sequenceNumber, std::int32_t site,
                                       std::uint8_t laneByte, const PrecisionTimestamp& time)
{
    {
        // A message relayed by the link shows that the outstation is connected and responding.
        Lock lock(m_lock);
        m_lastReceived = time;
        m_connected = true;
        m_responding = true;
    }
    // The lock is released first; applyAlert checks the site and takes m_lock itself.
    applyAlert(alertTime, type, sequenceNumber, site, laneByte);
}

void DynamicOutstation::applyLinkTrafficData(const ByteSequence& bytes, TrafficLayout layout,
                                             const PrecisionTimestamp& time)
{
    // The length is checked before any state changes, so a short message neither stamps the time
    // nor marks the outstation connected.
    if (bytes.size() < trafficFields(layout).minimumLength) {
        return;
    }
    Lock lock(m_lock);
    m_lastReceived = time;
    m_connected = true;
    m_responding = true;
    // applyTrafficBytes takes m_lock again while it is held here, and repeats the length check.
    applyTrafficBytes(bytes, layout);
}

void DynamicOutstation::applyDeviceModification(const DeviceModification& entry,
                                                const PrecisionTimestamp& time)
{
    Lock lock(m_lock);
    m_lastReceived = time;
    std::uint8_t softwareModification = 0;
    std::uint8_t storesTypeNumber = 0;
    // Both values start at 0, so applyDeviceModificationValues gets zeros for anything the entry
    // leaves unset.
    entry.getModification(softwareModification, storesTypeNumber);
    applyDeviceModificationValues(softwareModification, storesTypeNumber);
}

void DynamicOutstation::applyDraskAlert(const TransponderDraskAlert& message,
                                        const PrecisionTimestamp& time)
{
    // The transponder and LCC alerts go through the same template, since both expose getAlert with
    // the same outputs.
    applyLinkAlertMessage(*this, message, time);
}

void DynamicOutstation::applyLccDraskAlert(const LccDraskAlert& message,
                                           const PrecisionTimestamp& time)
{
    applyLinkAlertMessage(*this, message, time);
}

void DynamicOutstation::applyTrafficData(const TransponderTrafficData& message,
                                         const PrecisionTimestamp& time)
{
    // Transponder traffic uses the later link layout; the Lcc path uses the same offsets.
    applyLinkTrafficData(message.getBytes(), TrafficLayout::Transponder, time);
}

void DynamicOutstation::applyLccTrafficData(const LccTrafficData& message,
                                            const PrecisionTimestamp& time)
{
    applyLinkTrafficData(message.getBytes(), TrafficLayout::Lcc, time);
}

void DynamicOutstation::applyFault(const FaultReport& record, bool alsoResponding)
{
    Lock lock(m_lock);
    const bool remains = record.remains();
    // Unlike applyFaultValues, both checks run, so one report can change both connected and
    // responding.
    if (record.isUnobtainable()) {
        m_connected = !remains;
        if (m_connected && alsoResponding) {
            m_responding = true;
        }
    }
    if (record.isNotResponding()) {
        m_responding = !remains;
    }
    post(WM_VESK_COMMS_STATUS_CHANGED);
    post(WM_VESK_FAULT_REPORT_CHANGED);
}

ByteSequence DynamicOutstation::getAlgorithmParameterBytes(int index) const
{
    Lock lock(m_lock);
    // The parameters come from what the outstation sent; clearDynamicState empties them.
    return m_algorithmParameters.getParameters(index);
}
