// The simulated outstation: its alerts and acknowledgement timers, its answers to DEVICE DATA and
// OUTSTATION CONTROL, the simulation file's data, the simulators and the outgoing queues.

#include <algorithm>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LccLevelMessageBuilder.h"
#include "Configuration/ModelNotifications.h"
#include "Configuration/OutstationLevelMessageBuilder.h"
#include "Configuration/TransponderLevelMessageBuilder.h"
#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Lcc/SimLccControlOutstations.h"
#include "Protocol/Lcc/SimLccDeviceData.h"
#include "Protocol/Simulation/SimAlertAcknowledge.h"
#include "Protocol/Simulation/SimDeviceData.h"
#include "Protocol/Simulation/SimDeviceModificationReply.h"
#include "Protocol/Simulation/SimDeviceModificationRequest.h"
#include "Protocol/Simulation/SimExtendedStatusRequest.h"
#include "Protocol/Simulation/SimOutstationControl.h"
#include "Protocol/Simulation/SimOutstationUpdateTime.h"
#include "Protocol/Simulation/SimTprAlertAcknowledge.h"
#include "Protocol/Simulation/SimTprControlOutstations.h"
#include "Protocol/Simulation/SimTprDevSoftwareRequest.h"
#include "Protocol/Simulation/SimTprExtStatusRequest.h"
#include "Protocol/Simulation/SimTransponderDeviceData.h"
#include "Protocol/Simulation/SimTransponderUpdateTime.h"
#include "Protocol/Transponder/FaultReport.h"

namespace {

// Value given to every statistic of a pending traffic group that no simulation entry matches, so
// an unset lane reads as 255 in each field.
constexpr std::uint8_t kNoData = 255;
// Code handed to the queues' priority test in queueMessage; what that test marks as priority is
// held against m_priorityMsgQueueSize instead of m_normalMsgQueueSize.
constexpr std::uint8_t kOutstationDraskAlertCode = 0x30;
// Once the fourth site's traffic report has been served, runSimulation restarts the traffic timer
// with this one-minute period.
constexpr std::uint32_t kTrafficPeriodMs = 60000;
// One past the largest 8-bit sequence number: runSimulation's acknowledgement scan is finished
// when its position reaches it.
constexpr std::int32_t kPastLastSequenceNumber = 256;
// Mode bit set by makeLinkReestablished and applySimulatedFault and cleared when a
// SimExtendedStatusRequest is answered, so one status reply after the link returns carries it.
constexpr std::uint8_t kLinkReestablished = 0x80;
// Mode byte written into the extended status by both acceptDeviceData and acceptOutstationControl.
constexpr std::uint8_t kModeNormal = 2;

// Packs the record's flags into an integer with flags[i] as bit i, e.g. flags {true, false, true}
// give 1 | 4 = 5; findAlert, copySimulationData and the simulators report an Alerts-type value
// this way.
std::int32_t valueOf(const DynamicOutstation::Alerts& entry)
{
    std::int32_t value = 0;
    for (std::size_t bit = 0; bit < entry.flags.size(); ++bit) {
        if (entry.flags[bit]) {
            value |= 1 << bit;
        }
    }
    return value;
}

// Used for every other record type, whose reported value is just its band; the non-template
// overload above is preferred for Alerts.
template <typename Band>
std::int32_t valueOf(const Band& entry)
{
    return entry.band;
}

// The bit of a site's control byte that enables the function of an alert type.
int controlBitOf(std::int32_t type)
{
    // Types that have no control bit give -1.
    switch (type) {
    case DynamicOutstation::kAlertHiocc1:
        return 0;
    case DynamicOutstation::kAlertFlowThreshold:
        return 1;
    case DynamicOutstation::kAlertSpeedThreshold:
        return 3;
    case DynamicOutstation::kAlertHiocc2:
        return 5;
    case DynamicOutstation::kAlertVehiclePresence:
        return 6;
    default:
        return -1;
    }
}

// Reads all seven flags of the site but keeps only the traffic flag; callers pass 1-based site
// numbers.
bool trafficEnabled(const SiteControlData& control, int site)
{
    bool hiocc1 = false;
    bool flow = false;
    bool traffic = false;
    bool speed = false;
    bool presence = false;
    bool reset = false;
    bool hiocc2 = false;
    control.getSiteFlags(site, hiocc1, flow, traffic, speed, presence, reset, hiocc2);
    return traffic;
}

// Replaces every field with those of a default-constructed record, so the value, time, sequence
// number and active mark are all reset together.
template <typename Record>
void clearAlertRecord(Record& record)
{
    record = Record();
}

// Out-of-range indexes read as 0 instead of indexing past the end, e.g. a two-byte parameter
// string gives 0 for byte 6.
std::uint8_t byteAt(const ByteSequence& bytes, std::size_t index)
{
    return index < bytes.size() ? bytes[index] : 0;
}

}  // namespace

// Calls f(type, list) for the five simulation alert lists in the simulators' order.
#define VESK_FOR_EACH_SIMULATION_LIST(f)                                                           \
    do {                                                                                           \
        f(kAlertHiocc1, m_simulatedHiocc1Alerts);                                                  \
        f(kAlertFlowThreshold, m_simulatedFlowAlerts);                                             \
        f(kAlertSpeedThreshold, m_simulatedSpeedAlerts);                                           \
        f(kAlertHiocc2, m_simulatedHiocc2Alerts);                                                  \
        f(kAlertVehiclePresence, m_simulatedPresenceAlerts);                                       \
    } while (false)

// ---- Alerts and acknowledgement timers.

std::int32_t DynamicOutstation::nextAlertSequenceNumber()
{
    // raiseAlert already holds m_lock when it calls this, so the code relies on Lock letting the
    // same thread in again.
    Lock lock(m_lock);
    // Wraps after 255: 254 gives 255, 255 gives 0, and the -1 left by clearForDeviceData gives 0
    // as the first number.
    m_alertSequenceNumber = m_alertSequenceNumber < 255 ? m_alertSequenceNumber + 1 : 0;
    return m_alertSequenceNumber;
}

// siteIndex is 0-based, unlike the 1-based sites elsewhere; the alert's time and sequence number
// come back through the reference arguments so the caller can build the matching alert message.
bool DynamicOutstation::raiseAlert(std::int32_t type, std::int32_t siteIndex, std::int32_t value,
                                   Timestamp& time, std::int32_t& sequenceNumber)
{
    // The records exist for four sites only.
    if (siteIndex < 0 || siteIndex >= kNumberOfSites) {
        return false;
    }
    Lock lock(m_lock);
    // The number is taken before the record is written, so the record and the caller see the same
    // value.
    sequenceNumber = nextAlertSequenceNumber();
    time = m_clock.now();
    const std::size_t index = static_cast<std::size_t>(siteIndex);
    // The lambda is handed the record that withAlertRecord picks for this type and site.
    withAlertRecord(type, index, [&](auto& record) {
        setAlertValue(record, value);
        record.time = time;
        record.sequenceNumber = sequenceNumber;
        record.active = true;
    });
    post(WM_VESK_ALERT_DATA_CHANGED);
    return true;
}

// Returns the first active record with the sequence number, searching hiocc1, flow, speed,
// presence, then hiocc2; because numbers wrap after 256 alerts, an older active record with the
// same number found earlier in that order wins. The site returned is 1-based, e.g. m_flowAlerts[2]
// gives site 3.
bool DynamicOutstation::findAlert(std::int32_t sequenceNumber, Timestamp& time, std::int32_t& type,
                                  std::int32_t& site, std::int32_t& value) const
{
    Lock lock(m_lock);
    bool found = false;
    auto search = [&](const auto& records, std::int32_t recordType) {
        for (std::size_t index = 0; index < records.size() && !found; ++index) {
            const auto& record = records[index];
            if (record.active && record.sequenceNumber == sequenceNumber) {
                time = record.time;
                type = recordType;
                site = static_cast<std::int32_t>(index) + 1;
                value = valueOf(record);
                found = true;
            }
        }
    };
    search(m_hiocc1Alerts, kAlertHiocc1);
    search(m_flowAlerts, kAlertFlowThreshold);
    search(m_speedAlerts, kAlertSpeedThreshold);
    search(m_presenceAlerts, kAlertVehiclePresence);
    search(m_hiocc2Alerts, kAlertHiocc2);
    return found;
}

// One timer per sequence number, created on first use with the alert repeat time in force at that
// moment; a later start for the same number reuses that timer and its duration, and the tag is
// overwritten.
void DynamicOutstation::startAckTimer(std::uint8_t sequenceNumber, std::int32_t tag)
{
    Lock lock(m_lock);
    auto& timer = m_ackTimers[sequenceNumber];
    if (!timer) {
        timer = std::make_unique<Timeout>(m_alertRepeatMs);
    }
    timer->start();
    m_ackTags[sequenceNumber] = tag;
}

// A number with no timer changes nothing.
void DynamicOutstation::stopAckTimer(std::uint8_t sequenceNumber)
{
    Lock lock(m_lock);
    if (m_ackTimers.erase(sequenceNumber) == 0) {
        return;
    }
    m_ackTags.erase(sequenceNumber);
    // Sends runSimulation's acknowledgement scan back to the lowest number; the erased entry is
    // gone, so that scan still comes to an end.
    m_ackScanPosition = 0;
}

std::int32_t DynamicOutstation::getAckTimerCount() const
{
    Lock lock(m_lock);
    return static_cast<std::int32_t>(m_ackTimers.size());
}

// Returns false and leaves tag untouched when no tag is stored for the number.
bool DynamicOutstation::getAckTag(std::uint8_t sequenceNumber, std::int32_t& tag) const
{
    Lock lock(m_lock);
    const auto found = m_ackTags.find(sequenceNumber);
    if (found == m_ackTags.end()) {
        return false;
    }
    tag = found->second;
    return true;
}

// Takes no lock itself; its callers here hold m_lock.
void DynamicOutstation::clearAckTimers()
{
    m_ackTimers.clear();
    m_ackTags.clear();
    m_ackScanPosition = 0;
}

// Indexes outside 0 to kContinuousAlerts-1 are ignored; site is 1-based, as runSimulation
// subtracts one before raiseAlert.
void DynamicOutstation::setRepeatAlert(std::int32_t index, std::int32_t site, std::int32_t type,
                                       std::int32_t value)
{
    if (index < 0 || index >= kContinuousAlerts) {
        return;
    }
    Lock lock(m_lock);
    m_continuousAlerts[static_cast<std::size_t>(index)] = {site, type, value, true};
}

// An index out of range leaves every output as it was.
void DynamicOutstation::getRepeatAlert(std::int32_t index, std::int32_t& site, std::int32_t& type,
                                       std::int32_t& value, bool& used) const
{
    if (index < 0 || index >= kContinuousAlerts) {
        return;
    }
    Lock lock(m_lock);
    const ContinuousAlert& slot = m_continuousAlerts[static_cast<std::size_t>(index)];
    site = slot.site;
    type = slot.type;
    value = slot.value;
    used = slot.used;
}

// runSimulation skips slots whose used flag is false.
void DynamicOutstation::clearRepeatAlert(std::int32_t index)
{
    if (index < 0 || index >= kContinuousAlerts) {
        return;
    }
    Lock lock(m_lock);
    m_continuousAlerts[static_cast<std::size_t>(index)] = ContinuousAlert{};
}

// Disabling stops the timer at once; enabling starts it only if repeats were off, so enabling
// twice does not restart the interval.
void DynamicOutstation::setAlertRepeatEnabled(bool enabled)
{
    Lock lock(m_lock);
    if (!enabled) {
        m_continuousAlertTimeout.stop();
        m_continuousAlertsEnabled = false;
        return;
    }
    if (!m_continuousAlertsEnabled) {
        // The interval is in seconds, negatives count as 0, e.g. 30 gives 30000 ms.
        m_continuousAlertTimeout.setDuration(
            static_cast<std::uint32_t>(std::max<std::int32_t>(m_contAlertInterval, 0)) * 1000u);
        m_continuousAlertTimeout.start();
        m_continuousAlertsEnabled = true;
    }
}

bool DynamicOutstation::isAlertRepeatEnabled() const
{
    Lock lock(m_lock);
    return m_continuousAlertsEnabled;
}

// ---- Answers.

std::unique_ptr<DraskMessage>
DynamicOutstation::makeStatusReply(const SimulatedMessageBuilder& builder) const
{
    // The builder chooses the outstation, transponder or LCC form; no lock is taken here, and
    // every caller here holds m_lock while the status is read.
    return builder.makeExtendedStatus(m_address, m_extendedStatus);
}

// Returns the outstation to its state before OUTSTATION CONTROL while keeping device data and
// m_siteControlData; callers hold m_lock.
void DynamicOutstation::clearForOutstationControl()
{
    for (int site = 0; site < kNumberOfSites; ++site) {
        clearAlertRecord(m_hiocc1Alerts[site]);
        clearAlertRecord(m_flowAlerts[site]);
        clearAlertRecord(m_speedAlerts[site]);
        clearAlertRecord(m_presenceAlerts[site]);
    }
    clearGroups(m_trafficGroups);
    clearGroups(m_pendingTrafficGroups);
    clearAckTimers();
    // The next continuous-alert pass starts from slot 0.
    m_continuousAlertIndex = 0;
    m_trafficTimeout.stop();
    m_continuousAlertTimeout.stop();
    stopSimulationAlerts();
    m_outstationControlReceived = false;
}

// Goes one step further back than clearForOutstationControl, also dropping queued messages and all
// configuration.
void DynamicOutstation::clearForDeviceData()
{
    clearForOutstationControl();
    m_queues.clear();
    m_deviceDataReceived = false;
    m_numberOfSites = 0;
    m_configurationCrc = 0;
    // Makes the next alert after new device data number 0.
    m_alertSequenceNumber = -1;
    m_commonConfiguration.clear();
    m_loopConfiguration.clear();
    m_siteParameters.clear();
    m_algorithmParameters.clear();
    m_siteControlData.clear();
}

// Until a time has been received through setTimeAndReportStatus or acceptLccUpdateTime, device
// data is ignored: nothing changes and no reply is returned.
std::unique_ptr<DraskMessage>
DynamicOutstation::acceptDeviceData(const DeviceDataValues& values,
                                    const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    if (!m_timeReceived) {
        return nullptr;
    }
    clearForDeviceData();
    m_deviceDataReceived = true;
    m_responding = true;
    m_numberOfSites = values.numberOfSites;
    m_commonConfiguration = values.commonConfiguration;
    m_loopConfiguration = values.loopConfiguration;
    m_siteParameters = values.siteParameters;
    m_algorithmParameters = values.algorithmParameters;
    m_configurationCrc = values.crc;
    // Repeat time in seconds turned into ms, negatives as 0, e.g. 5 gives 5000; it applies to
    // acknowledgement timers created from now on, the old ones having been dropped by
    // clearForDeviceData.
    m_alertRepeatMs = static_cast<std::uint32_t>(
                          std::max<std::int32_t>(m_commonConfiguration.getAlertRepeatTime(), 0)) *
                      1000u;
    // Traffic parameters: byte 0 is the selection, byte 1 the entries per group (0 taken as 1),
    // byte 2 the offset second and byte 6 nonzero for a group per lane; e.g. {3, 0, 15} gives
    // selection 3, one entry per group, offset 15 s and one group per site.
    const ByteSequence traffic = m_algorithmParameters.getParameters(kTrafficAlgorithm);
    if (!traffic.empty()) {
        // Bytes a short parameter string lacks read as 0.
        m_trafficOffsetSeconds = byteAt(traffic, 2);
        // Current and pending CRC both take the new configuration's CRC, so the first traffic
        // report already carries it.
        m_trafficCrc = m_configurationCrc;
        m_pendingTrafficCrc = m_configurationCrc;
        m_trafficSelection = byteAt(traffic, 0);
        m_pendingTrafficSelection = m_trafficSelection;
        m_groupPerLane = byteAt(traffic, 6) != 0;
        const std::uint8_t entries = byteAt(traffic, 1);
        setEntriesPerGroup(entries == 0 ? 1 : entries);
    }
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    m_extendedStatus.getStatusBytes(flags, mode);
    // Keeps only flag bits 0x59 and sets 0x20, e.g. flags 0xFF become 0x79;
    // acceptOutstationControl later masks with 0x59 and drops 0x20 again.
    m_extendedStatus.setStatusBytes(static_cast<std::uint8_t>((flags & 0x59) | 0x20), kModeNormal);
    // High byte first, e.g. a CRC of 0x1234 is stored as 0x12 then 0x34.
    m_extendedStatus.setConfigurationCheck(static_cast<std::uint8_t>(m_configurationCrc >> 8),
                                           static_cast<std::uint8_t>(m_configurationCrc & 0xFF));
    m_extendedStatusKnown = true;
    auto reply = makeStatusReply(builder);
    post(WM_VESK_DEVICE_DATA_CHANGED);
    post(WM_VESK_OUTSTATION_CONTROL_CHANGED);
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
    return reply;
}

// Each traffic-enabled site adds its lane count when groups are per lane, else 1, e.g. enabled
// sites with 3 and 2 lanes give 5 or 2; sites are counted up to the site parameters' count, not
// m_numberOfSites.
std::int32_t DynamicOutstation::countTrafficGroups() const
{
    std::int32_t count = 0;
    for (int site = 1; site <= m_siteParameters.getNumberOfSites(); ++site) {
        if (trafficEnabled(m_siteControlData, site)) {
            count += m_groupPerLane ? m_siteParameters.getNumberOfLanes(site) : 1;
        }
    }
    // The groups the arrays hold.
    return std::min(count, kTrafficGroups);
}

// Fills pending groups in site order, one per lane with its lane number or one per site with lane
// 15, up to the array's size; each group's first entry takes the first simulation entry with the
// same site and lane, or kNoData throughout when none matches.
void DynamicOutstation::buildPendingTrafficData()
{
    std::size_t next = 0;
    for (int site = 1; site <= m_numberOfSites && site <= kNumberOfSites; ++site) {
        if (!trafficEnabled(m_siteControlData, site)) {
            continue;
        }
        const std::int32_t lanes = m_siteParameters.getNumberOfLanes(site);
        std::int32_t lane = 1;
        // When groups are per site, the loop runs once with lane 1, so the simulation lookup uses
        // lane 1 although the group is stored as lane 15; a site with no lanes gets no group.
        while (lane <= lanes && next < m_pendingTrafficGroups.size()) {
            TrafficStats& group = m_pendingTrafficGroups[next++];
            group.site = site;
            group.lane = m_groupPerLane ? lane : 15;
            LaneStatistics values{kNoData, kNoData, kNoData, kNoData, kNoData, kNoData, kNoData};
            for (std::int32_t index = 0; index < m_simulationTrafficGroupCount; ++index) {
                const TrafficStats& simulated =
                    m_simulationTrafficGroups[static_cast<std::size_t>(index)];
                if (simulated.site == site && simulated.lane == lane) {
                    if (!simulated.lanes.empty()) {
                        values = simulated.lanes[0];
                    }
                    break;
                }
            }
            if (!group.lanes.empty()) {
                group.lanes[0] = values;
            }
            // Jumping to lanes + 1 ends the loop after the single whole-site group.
            lane = m_groupPerLane ? lane + 1 : lanes + 1;
        }
    }
}

// Called for every traffic report, so the report time is when that report was built; only as many
// entries as both groups hold are copied.
void DynamicOutstation::loadPendingTrafficData()
{
    m_trafficTime = m_clock.now();
    m_trafficCrc = m_pendingTrafficCrc;
    m_trafficSelection = m_pendingTrafficSelection;
    m_trafficGroupCount = m_pendingTrafficGroupCount;
    for (std::int32_t index = 0; index < m_trafficGroupCount; ++index) {
        const std::size_t g = static_cast<std::size_t>(index);
        m_trafficGroups[g].site = m_pendingTrafficGroups[g].site;
        m_trafficGroups[g].lane = m_pendingTrafficGroups[g].lane;
        const std::size_t entries =
            std::min(m_trafficGroups[g].lanes.size(), m_pendingTrafficGroups[g].lanes.size());
        std::copy_n(m_pendingTrafficGroups[g].lanes.begin(), entries,
                    m_trafficGroups[g].lanes.begin());
    }
}

// e.g. offset 15 at second 40 gives d = -25 and a 95 s wait, landing on second 15; offset 50 at
// second 10 gives 100 s; an offset equal to the current second gives 60 s.
void DynamicOutstation::startFirstTraffic()
{
    // The first report falls on the offset second of a minute one to two minutes ahead.
    const std::int32_t d = m_trafficOffsetSeconds - m_clock.now().getSeconds();
    const std::int32_t seconds = d >= 0 ? d + 60 : d + 120;
    m_trafficTimeout.setDuration(static_cast<std::uint32_t>(seconds) * 1000u);
    m_trafficTimeout.start();
}

// Always marks the outstation responding and answers with its status; without device data nothing
// else changes. A null control keeps the earlier site control data, since
// clearForOutstationControl leaves it in place.
std::unique_ptr<DraskMessage>
DynamicOutstation::acceptOutstationControl(const SiteControlData* control,
                                           const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    m_responding = true;
    if (m_deviceDataReceived) {
        clearForOutstationControl();
        if (control) {
            m_siteControlData = *control;
        }
        m_outstationControlReceived = true;
        std::uint8_t flags = 0;
        std::uint8_t mode = 0;
        m_extendedStatus.getStatusBytes(flags, mode);
        // Drops the 0x20 flag set when device data was accepted.
        m_extendedStatus.setStatusBytes(static_cast<std::uint8_t>(flags & 0x59), kModeNormal);
        // Arming reads m_siteControlData, so it follows the copy above.
        armSimulationAlerts();
        m_trafficGroupCount = countTrafficGroups();
        m_pendingTrafficGroupCount = m_trafficGroupCount;
        if (m_continuousAlertsEnabled) {
            // Restarts with the duration set when repeats were enabled, as
            // clearForOutstationControl stopped the timer.
            m_continuousAlertTimeout.start();
        }
        // With no traffic groups the traffic timer stays stopped, so runSimulation never serves
        // traffic.
        if (m_trafficGroupCount != 0) {
            buildPendingTrafficData();
            startFirstTraffic();
        }
    }
    auto reply = makeStatusReply(builder);
    post(WM_VESK_OUTSTATION_CONTROL_CHANGED);
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
    return reply;
}

// Works for any message type whose getConfiguration takes these six outputs.
template <typename Message>
DynamicOutstation::DeviceDataValues deviceDataOf(const Message& message)
{
    DynamicOutstation::DeviceDataValues values;
    message.getConfiguration(values.numberOfSites, values.commonConfiguration,
                             values.loopConfiguration, values.siteParameters,
                             values.algorithmParameters, values.crc);
    return values;
}

// The block ends before processing, so m_lock is released while the request is handled and each
// handler takes it again.
std::unique_ptr<DraskMessage> DynamicOutstation::receiveSimRequest(const DraskMessage& request,
                                                                   const PrecisionTimestamp& time)
{
    {
        Lock lock(m_lock);
        m_lastReceived = time;
        m_connected = true;
    }
    return processSimRequest(request);
}

// Dispatches on the request's dynamic type, first match winning, and answers in the
// outstation-level form.
std::unique_ptr<DraskMessage> DynamicOutstation::processSimRequest(const DraskMessage& request)
{
    const SimulatedMessageBuilder& builder = OutstationLevelMessageBuilder::get();
    if (dynamic_cast<const SimDeviceModificationRequest*>(&request)) {
        Lock lock(m_lock);
        m_responding = true;
        auto reply = std::make_unique<SimDeviceModificationReply>(m_softwareModification,
                                                                  m_storesTypeNumber);
        post(WM_VESK_DEVICE_MODIFICATION_CHANGED);
        return reply;
    }
    if (dynamic_cast<const SimExtendedStatusRequest*>(&request)) {
        Lock lock(m_lock);
        m_responding = true;
        std::uint8_t flags = 0;
        std::uint8_t mode = 0;
        m_extendedStatus.getStatusBytes(flags, mode);
        // Reading the status clears the link-reestablished bit, e.g. mode 0x82 becomes 0x02, so
        // the bit is reported once.
        m_extendedStatus.setStatusBytes(flags,
                                        static_cast<std::uint8_t>(mode & ~kLinkReestablished));
        auto reply = makeStatusReply(builder);
        post(WM_VESK_EXTENDED_STATUS_CHANGED);
        return reply;
    }
    if (const auto* control = dynamic_cast<const SimOutstationControl*>(&request)) {
        SiteControlData data;
        control->getSiteControlData(data);
        return acceptOutstationControl(&data, builder);
    }
    if (const auto* deviceData = dynamic_cast<const SimDeviceData*>(&request)) {
        return acceptDeviceData(deviceDataOf(*deviceData), builder);
    }
    if (const auto* updateTime = dynamic_cast<const SimOutstationUpdateTime*>(&request)) {
        // Setting the clock produces no reply.
        Timestamp time(0, 0, 0);
        updateTime->getTime(time);
        setClock(time);
        return nullptr;
    }
    // An acknowledgement is the router's (it stops the timer); anything else has no answer.
    return nullptr;
}

// Same handling in the transponder form; control data is looked up by this outstation's address,
// and a missing entry keeps the earlier control data.
std::unique_ptr<DraskMessage>
DynamicOutstation::processSimTransponderRequest(const DraskMessage& request)
{
    const SimulatedMessageBuilder& builder = TransponderLevelMessageBuilder::get();
    if (const auto* deviceData = dynamic_cast<const SimTransponderDeviceData*>(&request)) {
        return acceptDeviceData(deviceDataOf(*deviceData), builder);
    }
    if (const auto* control = dynamic_cast<const SimTprControlOutstations*>(&request)) {
        SiteControlData data;
        const bool found = control->getSiteControlData(m_address, data);
        return acceptOutstationControl(found ? &data : nullptr, builder);
    }
    if (dynamic_cast<const SimTprDevSoftwareRequest*>(&request)) {
        return nullptr;
    }
    // These requests only mark the outstation responding; they return no message here.
    if (dynamic_cast<const SimTprExtStatusRequest*>(&request) ||
        dynamic_cast<const SimTprAlertAcknowledge*>(&request)) {
        m_responding = true;
        return nullptr;
    }
    if (const auto* updateTime = dynamic_cast<const SimTransponderUpdateTime*>(&request)) {
        Timestamp time(0, 0, 0);
        updateTime->getTime(time);
        setClock(time);
    }
    return nullptr;
}

// LCC form: device data is read inline the same way deviceDataOf reads it, and control data is
// found by this outstation's address.
std::unique_ptr<DraskMessage> DynamicOutstation::processSimLccRequest(const DraskMessage& request)
{
    const SimulatedMessageBuilder& builder = LccLevelMessageBuilder::get();
    if (const auto* deviceData = dynamic_cast<const SimLccDeviceData*>(&request)) {
        DeviceDataValues values;
        deviceData->getConfiguration(values.numberOfSites, values.commonConfiguration,
                                     values.loopConfiguration, values.siteParameters,
                                     values.algorithmParameters, values.crc);
        return acceptDeviceData(values, builder);
    }
    if (const auto* control = dynamic_cast<const SimLccControlOutstations*>(&request)) {
        SiteControlData data;
        const bool found = control->findOutstation(m_address, data);
        return acceptOutstationControl(found ? &data : nullptr, builder);
    }
    return nullptr;
}

bool DynamicOutstation::isFullyConfigured() const
{
    Lock lock(m_lock);
    return m_deviceDataReceived && m_outstationControlReceived;
}

// Both link flags take the same value; only a connect returns a status reply.
std::unique_ptr<DraskMessage>
DynamicOutstation::connectSimulated(bool connected, const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    m_connected = connected;
    m_responding = connected;
    auto reply = connected ? makeStatusReply(builder) : nullptr;
    post(WM_VESK_COMMS_STATUS_CHANGED);
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
    return reply;
}

std::unique_ptr<DraskMessage> DynamicOutstation::setSimConnected(bool connected)
{
    return connectSimulated(connected, OutstationLevelMessageBuilder::get());
}

std::unique_ptr<DraskMessage> DynamicOutstation::setSimTransponderConnected(bool connected)
{
    return connectSimulated(connected, TransponderLevelMessageBuilder::get());
}

std::unique_ptr<DraskMessage> DynamicOutstation::makeLinkReestablishedReply()
{
    return makeLinkReestablished(OutstationLevelMessageBuilder::get());
}

std::unique_ptr<DraskMessage> DynamicOutstation::setTimeAndReportStatus(const Timestamp& time)
{
    return setTimeAndReportStatus(time, TransponderLevelMessageBuilder::get());
}

// As connectSimulated in the LCC form, but tells the UI through postRefresh instead of the two
// change events.
std::unique_ptr<DraskMessage> DynamicOutstation::setSimLccConnected(bool connected)
{
    Lock lock(m_lock);
    m_connected = connected;
    m_responding = connected;
    auto reply = connected ? makeStatusReply(LccLevelMessageBuilder::get()) : nullptr;
    postRefresh();
    return reply;
}

// Marks the link up and sets bit 0x80 in the mode byte before building the status, so the reply
// carries it.
std::unique_ptr<DraskMessage>
DynamicOutstation::makeLinkReestablished(const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    m_connected = true;
    m_responding = true;
    std::uint8_t flags = 0;
    std::uint8_t mode = 0;
    m_extendedStatus.getStatusBytes(flags, mode);
    m_extendedStatus.setStatusBytes(flags, static_cast<std::uint8_t>(mode | kLinkReestablished));
    auto reply = makeStatusReply(builder);
    post(WM_VESK_EXTENDED_STATUS_CHANGED);
    return reply;
}

// A record that remains clears the flag its kind governs and one that does not sets it again; e.g.
// a not-responding record that remains makes takeNextMessage return nothing. Whenever both flags
// end up true a status reply with the link bit follows, whatever the record's kind.
std::unique_ptr<DraskMessage>
DynamicOutstation::applySimulatedFault(const FaultReport& record,
                                       const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    const bool remains = record.remains();
    if (record.isUnobtainable()) {
        m_connected = !remains;
    }
    if (record.isNotResponding()) {
        m_responding = !remains;
    }
    std::unique_ptr<DraskMessage> reply;
    if (m_connected && m_responding) {
        std::uint8_t flags = 0;
        std::uint8_t mode = 0;
        m_extendedStatus.getStatusBytes(flags, mode);
        m_extendedStatus.setStatusBytes(flags,
                                        static_cast<std::uint8_t>(mode | kLinkReestablished));
        reply = makeStatusReply(builder);
        post(WM_VESK_EXTENDED_STATUS_CHANGED);
    }
    post(WM_VESK_COMMS_STATUS_CHANGED);
    post(WM_VESK_FAULT_REPORT_CHANGED);
    return reply;
}

// Marks the time received, which acceptDeviceData needs before it accepts anything, and brings the
// link up before answering with the status.
std::unique_ptr<DraskMessage>
DynamicOutstation::setTimeAndReportStatus(const Timestamp& time,
                                          const SimulatedMessageBuilder& builder)
{
    Lock lock(m_lock);
    m_timeReceived = true;
    m_connected = true;
    m_responding = true;
    m_clock.set(time);
    post(WM_VESK_OUTSTATION_TIME_CHANGED);
    return makeStatusReply(builder);
}

// Like setTimeAndReportStatus but leaves the link flags alone and returns no reply.
void DynamicOutstation::acceptLccUpdateTime(const Timestamp& time)
{
    Lock lock(m_lock);
    m_timeReceived = true;
    m_clock.set(time);
    post(WM_VESK_OUTSTATION_TIME_CHANGED);
}

// ---- Simulation data.

void DynamicOutstation::addSimulationTrafficData(std::int32_t laneEntry, std::uint8_t selection,
                                                 std::int32_t group, std::int32_t site,
                                                 std::int32_t lane, std::uint8_t speed,
                                                 std::uint8_t flow1, std::uint8_t flow2,
                                                 std::uint8_t flow3, std::uint8_t flow4,
                                                 std::uint8_t headway, std::uint8_t occupancy)
{
    // Only the 16 groups the arrays hold.
    if (group < 0 || group >= kTrafficGroups) {
        return;
    }
    Lock lock(m_lock);
    TrafficStats& stats = m_simulationTrafficGroups[static_cast<std::size_t>(group)];
    stats.site = site;
    stats.lane = lane;
    if (!stats.lanes.empty()) {
        // An index the group lacks goes to its nearest entry.
        const std::int32_t entry = std::clamp<std::int32_t>(laneEntry, 0, stats.laneCount() - 1);
        // With three entries, laneEntry 7 is stored in entry 2 and -1 in entry 0.
        storeLaneValues(stats.lanes[static_cast<std::size_t>(entry)], selection, speed, flow1,
                        flow2, flow3, flow4, headway, occupancy);
    }
    // The selection written last is the one used for every group.
    m_simulationSelection = selection;
    // Each call adds one, up to kTrafficGroups, whichever group it writes; copySimulationData
    // resets the count to 0 first so its calls rebuild it.
    m_simulationTrafficGroupCount = std::min(m_simulationTrafficGroupCount + 1, kTrafficGroups);
    m_simulationDataLoaded = true;
}

// A count of 0 or less leaves the list as it was; otherwise the type's list is emptied and
// refilled with count entries that have no timer, which every other method treats as unset.
void DynamicOutstation::allocateSimulationAlerts(std::int32_t type, std::int32_t count)
{
    if (count <= 0) {
        return;
    }
    Lock lock(m_lock);
    auto allocate = [&](std::int32_t listType, auto& list) {
        if (listType == type) {
            list.clear();
            list.resize(static_cast<std::size_t>(count));
        }
    };
    VESK_FOR_EACH_SIMULATION_LIST(allocate);
}

// The index must lie inside the list allocated for the type; the new timer, not yet started, marks
// the entry as set for the methods that read or arm it.
void DynamicOutstation::setSimulationAlert(std::int32_t type, std::int32_t index,
                                           bool unconditional, std::int32_t delay,
                                           std::int32_t repeat, std::int32_t site,
                                           std::int32_t value)
{
    Lock lock(m_lock);
    auto store = [&](std::int32_t listType, auto& list) {
        if (listType != type || index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            return;
        }
        auto& entry = list[static_cast<std::size_t>(index)];
        entry = std::remove_reference_t<decltype(entry)>();
        entry.site = site;
        entry.delay = delay;
        entry.repeat = repeat;
        entry.unconditional = unconditional;
        setAlertValue(entry, value);
        entry.timer = std::make_unique<Timeout>();
        m_simulationDataLoaded = true;
    };
    VESK_FOR_EACH_SIMULATION_LIST(store);
}

// m_simulationDataLoaded stays as it was.
void DynamicOutstation::clearSimulationAlerts()
{
    Lock lock(m_lock);
    auto clear = [](std::int32_t, auto& list) { list.clear(); };
    VESK_FOR_EACH_SIMULATION_LIST(clear);
}

void DynamicOutstation::copySimulationData(const DynamicOutstation& other)
{
    if (&other == this) {
        return;
    }
    // Taken from the other under its own lock first: two outstations' locks are never nested.
    struct AlertCopy {
        std::int32_t type;
        std::int32_t index;
        bool unconditional;
        std::int32_t delay;
        std::int32_t repeat;
        std::int32_t site;
        std::int32_t value;
    };
    std::vector<TrafficStats> groups;
    // Indexed by alert type value, so the types collected must lie between 0 and 5.
    std::array<std::int32_t, 6> counts{};
    std::vector<AlertCopy> alerts;
    std::int32_t entryIndex = 0;
    std::uint8_t selection = 0;
    {
        Lock lock(other.m_lock);
        groups.assign(other.m_simulationTrafficGroups.begin(),
                      other.m_simulationTrafficGroups.begin() +
                          other.m_simulationTrafficGroupCount);
        // One entry per group is copied, the one at the other outstation's last entry index, e.g.
        // 3 entries per group give index 2.
        entryIndex = std::max<std::int32_t>(other.m_entriesPerGroup - 1, 0);
        selection = other.m_simulationSelection;
        auto collect = [&](std::int32_t type, const auto& list) {
            counts[static_cast<std::size_t>(type)] = static_cast<std::int32_t>(list.size());
            for (std::size_t index = 0; index < list.size(); ++index) {
                const auto& entry = list[index];
                if (entry.timer) {
                    alerts.push_back({type, static_cast<std::int32_t>(index), entry.unconditional,
                                      entry.delay, entry.repeat, entry.site, valueOf(entry)});
                }
            }
        };
        collect(kAlertHiocc1, other.m_simulatedHiocc1Alerts);
        collect(kAlertFlowThreshold, other.m_simulatedFlowAlerts);
        collect(kAlertSpeedThreshold, other.m_simulatedSpeedAlerts);
        collect(kAlertHiocc2, other.m_simulatedHiocc2Alerts);
        collect(kAlertVehiclePresence, other.m_simulatedPresenceAlerts);
    }
    Lock lock(m_lock);
    // Reset so addSimulationTrafficData's per-call count ends equal to the number of groups
    // copied.
    m_simulationTrafficGroupCount = 0;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const TrafficStats& stats = groups[group];
        LaneStatistics values;
        if (!stats.lanes.empty()) {
            values = stats.lanes[std::min<std::size_t>(static_cast<std::size_t>(entryIndex),
                                                       stats.lanes.size() - 1)];
        }
        addSimulationTrafficData(
            entryIndex, selection, static_cast<std::int32_t>(group), stats.site, stats.lane,
            static_cast<std::uint8_t>(values.speed), static_cast<std::uint8_t>(values.flow1),
            static_cast<std::uint8_t>(values.flow2), static_cast<std::uint8_t>(values.flow3),
            static_cast<std::uint8_t>(values.flow4), static_cast<std::uint8_t>(values.headway),
            static_cast<std::uint8_t>(values.occupancy));
    }
    // Each type value from kAlertHiocc1 to kAlertVehiclePresence; a type whose list in the other
    // outstation is empty leaves this outstation's list as it was, while unset entries stay unset
    // here too.
    for (std::int32_t type = kAlertHiocc1; type <= kAlertVehiclePresence; ++type) {
        allocateSimulationAlerts(type, counts[static_cast<std::size_t>(type)]);
        for (const AlertCopy& alert : alerts) {
            if (alert.type == type) {
                setSimulationAlert(type, alert.index, alert.unconditional, alert.delay,
                                   alert.repeat, alert.site, alert.value);
            }
        }
    }
}

bool DynamicOutstation::hasSimulationData() const
{
    Lock lock(m_lock);
    return m_simulationDataLoaded;
}

std::int32_t DynamicOutstation::getSimulationTrafficGroupCount() const
{
    Lock lock(m_lock);
    return m_simulationTrafficGroupCount;
}

// Counts entries whether set or not.
std::int32_t DynamicOutstation::getSimulationAlertCount(std::int32_t type) const
{
    Lock lock(m_lock);
    std::int32_t count = 0;
    auto measure = [&](std::int32_t listType, const auto& list) {
        if (listType == type) {
            count = static_cast<std::int32_t>(list.size());
        }
    };
    VESK_FOR_EACH_SIMULATION_LIST(measure);
    return count;
}

// Returns false for an index outside the list or an entry that was never set.
bool DynamicOutstation::getSimulationAlert(std::int32_t type, std::int32_t index,
                                           bool& unconditional, std::int32_t& delay,
                                           std::int32_t& repeat, std::int32_t& site,
                                           std::int32_t& value) const
{
    Lock lock(m_lock);
    bool found = false;
    auto read = [&](std::int32_t listType, const auto& list) {
        if (listType != type || index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            return;
        }
        const auto& entry = list[static_cast<std::size_t>(index)];
        if (!entry.timer) {
            return;
        }
        unconditional = entry.unconditional;
        delay = entry.delay;
        repeat = entry.repeat;
        site = entry.site;
        value = valueOf(entry);
        found = true;
    };
    VESK_FOR_EACH_SIMULATION_LIST(read);
    return found;
}

// The group must be below the simulation group count and the entry below that group's lane count;
// otherwise the outputs are left as they were.
bool DynamicOutstation::getSimulationTrafficData(std::int32_t group, std::int32_t laneEntry,
                                                 std::int32_t& site, std::int32_t& lane,
                                                 LaneStatistics& values) const
{
    Lock lock(m_lock);
    if (group < 0 || group >= m_simulationTrafficGroupCount) {
        return false;
    }
    const TrafficStats& stats = m_simulationTrafficGroups[static_cast<std::size_t>(group)];
    if (laneEntry < 0 || laneEntry >= stats.laneCount()) {
        return false;
    }
    site = stats.site;
    lane = stats.lane;
    values = stats.lanes[static_cast<std::size_t>(laneEntry)];
    return true;
}

// ---- Timers.

void DynamicOutstation::stopAllTimers()
{
    Lock lock(m_lock);
    clearAckTimers();
    m_trafficTimeout.stop();
    m_continuousAlertTimeout.stop();
    stopSimulationAlerts();
}

// A set entry is armed when it is unconditional or its site's control bit for the type is on, and
// its delay plus repeat is nonzero; e.g. a flow alert for site 2 with control byte 0x02 and delay
// 5 starts a 5000 ms timer, and delay 0 with repeat 10 fires on the next run.
void DynamicOutstation::armSimulationAlerts()
{
    Lock lock(m_lock);
    auto arm = [&](std::int32_t type, auto& list) {
        const int bit = controlBitOf(type);
        for (auto& entry : list) {
            if (!entry.timer) {
                continue;
            }
            // A site outside 1-4 has a control byte of 0.
            const bool enabled = ((m_siteControlData.getSiteByte(entry.site) >> bit) & 1) != 0;
            if ((entry.unconditional || enabled) && entry.delay + entry.repeat != 0) {
                entry.timer->setDuration(static_cast<std::uint32_t>(entry.delay) * 1000u);
                entry.timer->start();
            }
        }
    };
    VESK_FOR_EACH_SIMULATION_LIST(arm);
}

void DynamicOutstation::stopSimulationAlerts()
{
    Lock lock(m_lock);
    auto stop = [](std::int32_t, auto& list) {
        for (auto& entry : list) {
            if (entry.timer) {
                entry.timer->stop();
            }
        }
    };
    VESK_FOR_EACH_SIMULATION_LIST(stop);
}

// ---- The simulators.

std::unique_ptr<DraskMessage>
DynamicOutstation::serveSimulationAlert(const SimulatedMessageBuilder& builder)
{
    std::unique_ptr<DraskMessage> message;
    auto serve = [&](std::int32_t type, auto& list) {
        for (auto& entry : list) {
            if (message) {
                return;
            }
            if (!entry.timer || !entry.timer->hasExpired()) {
                continue;
            }
            Timestamp time(0, 0, 0);
            std::int32_t sequenceNumber = 0;
            const std::int32_t value = valueOf(entry);
            const bool raised = raiseAlert(type, entry.site - 1, value, time, sequenceNumber);
            // The timer is rearmed with the repeat time or stopped whether or not the alert was
            // raised, so an entry for a site outside 1-4 sends nothing and does not fire again at
            // once.
            if (entry.repeat != 0) {
                entry.timer->setDuration(static_cast<std::uint32_t>(entry.repeat) * 1000u);
                entry.timer->start();
            } else {
                entry.timer->stop();
            }
            if (raised) {
                message =
                    builder.makeAlert(m_address, time, type, sequenceNumber, entry.site, value);
                post(WM_VESK_ALERT_DATA_CHANGED);
            }
        }
    };
    VESK_FOR_EACH_SIMULATION_LIST(serve);
    return message;
}

// Refreshes the current groups from the pending ones, then sends every group of the site with up
// to m_entriesPerGroup entries each, numbered from 0, stamped with the hour and minute of the
// refresh.
std::unique_ptr<DraskMessage>
DynamicOutstation::buildTrafficMessage(const SimulatedMessageBuilder& builder, std::int32_t site)
{
    loadPendingTrafficData();
    const Timestamp time(m_trafficTime.getHours(), m_trafficTime.getMinutes(), std::uint8_t{0});
    std::vector<SimulatedLaneEntry> entries;
    for (std::int32_t g = 0; g < m_trafficGroupCount; ++g) {
        const TrafficStats& group = m_trafficGroups[static_cast<std::size_t>(g)];
        if (group.site != site) {
            continue;
        }
        const std::int32_t count = std::min<std::int32_t>(m_entriesPerGroup, group.laneCount());
        for (std::int32_t m = 0; m < count; ++m) {
            const LaneStatistics& v = group.lanes[static_cast<std::size_t>(m)];
            entries.push_back(
                {m, static_cast<std::uint8_t>(site), static_cast<std::uint8_t>(group.lane),
                 static_cast<std::uint8_t>(v.speed), static_cast<std::uint8_t>(v.flow1),
                 static_cast<std::uint8_t>(v.flow2), static_cast<std::uint8_t>(v.flow3),
                 static_cast<std::uint8_t>(v.flow4), static_cast<std::uint8_t>(v.headway),
                 static_cast<std::uint8_t>(v.occupancy)});
        }
    }
    return builder.makeTrafficData(m_address, m_entriesPerGroup, time, m_trafficCrc,
                                   m_trafficSelection, entries);
}

// Returns at most one message per call, in order of precedence: a simulation alert, an
// unacknowledged alert, traffic, then a continuous alert. Scan positions persist across calls so
// repeated calls go on where the last one stopped; the caller keeps calling until done is true,
// even when a call returns nothing.
std::unique_ptr<DraskMessage>
DynamicOutstation::runSimulation(const SimulatedMessageBuilder& builder, std::int32_t& tag,
                                 bool& done)
{
    Lock lock(m_lock);
    // Builders that need no connection run even while the link is down.
    if (builder.needsConnection() && !(m_connected && m_responding)) {
        done = true;
        return nullptr;
    }
    done = false;

    if (auto alert = serveSimulationAlert(builder)) {
        return alert;
    }

    // Alerts the master has not acknowledged in time go again.
    while (m_ackScanPosition < kPastLastSequenceNumber) {
        // Finds the lowest sequence number with a timer at or above the scan position.
        const auto next = m_ackTimers.lower_bound(static_cast<std::uint8_t>(m_ackScanPosition));
        if (next == m_ackTimers.end()) {
            m_ackScanPosition = kPastLastSequenceNumber;
            break;
        }
        const std::uint8_t sequenceNumber = next->first;
        const bool expired = next->second->hasExpired();
        // Advanced before any return so the next call resumes after this number.
        m_ackScanPosition = sequenceNumber + 1;
        if (!expired) {
            continue;
        }
        const auto tagged = m_ackTags.find(sequenceNumber);
        // A timer with no stored tag reports tag 0.
        tag = tagged == m_ackTags.end() ? 0 : tagged->second;
        Timestamp time(0, 0, 0);
        std::int32_t type = 0;
        std::int32_t site = 0;
        std::int32_t value = 0;
        // The alert is resent and its timer stopped but kept, with its tag, until stopAckTimer
        // removes it.
        if (findAlert(sequenceNumber, time, type, site, value)) {
            next->second->stop();
            post(WM_VESK_ALERT_DATA_CHANGED);
            return builder.makeAlert(m_address, time, type, sequenceNumber, site, value);
        }
        // No active alert has this number any more, so its timer and tag are dropped and the scan
        // starts again from 0.
        stopAckTimer(sequenceNumber);
    }

    // One site per call: the timer stays expired while m_trafficSite goes from 1 to 4, so four
    // calls cover the sites; a site that is not traffic-enabled or beyond m_numberOfSites gives no
    // message but done stays false.
    if (m_trafficTimeout.hasExpired()) {
        const std::int32_t site = m_trafficSite;
        std::unique_ptr<DraskMessage> message;
        if (trafficEnabled(m_siteControlData, site) && site <= m_numberOfSites) {
            message = buildTrafficMessage(builder, site);
        }
        // Only after site 4 does the cycle return to site 1 and wait a full minute.
        if (++m_trafficSite > kNumberOfSites) {
            m_trafficSite = 1;
            m_trafficTimeout.setDuration(kTrafficPeriodMs);
            m_trafficTimeout.start();
        }
        post(WM_VESK_TRAFFIC_DATA_CHANGED);
        return message;
    }

    // Each call raises at most one used slot; the interval restarts only once a call finds no
    // further slot to send.
    if (m_continuousAlertTimeout.hasExpired()) {
        while (m_continuousAlertIndex < kContinuousAlerts) {
            const ContinuousAlert slot =
                m_continuousAlerts[static_cast<std::size_t>(m_continuousAlertIndex++)];
            if (!slot.used) {
                continue;
            }
            Timestamp time(0, 0, 0);
            std::int32_t sequenceNumber = 0;
            if (raiseAlert(slot.type, slot.site - 1, slot.value, time, sequenceNumber)) {
                post(WM_VESK_ALERT_DATA_CHANGED);
                return builder.makeAlert(m_address, time, slot.type, sequenceNumber, slot.site,
                                         slot.value);
            }
        }
        // Restarts with the duration last set.
        m_continuousAlertTimeout.start();
    }

    // Nothing was left to send, so the next round starts both scans from the beginning.
    m_ackScanPosition = 0;
    m_continuousAlertIndex = 0;
    done = true;
    return nullptr;
}

std::unique_ptr<DraskMessage> DynamicOutstation::runOutstationSimulation(std::int32_t& tag,
                                                                         bool& done)
{
    return runSimulation(OutstationLevelMessageBuilder::get(), tag, done);
}

std::unique_ptr<DraskMessage> DynamicOutstation::runTransponderSimulation(std::int32_t& tag,
                                                                          bool& done)
{
    return runSimulation(TransponderLevelMessageBuilder::get(), tag, done);
}

std::unique_ptr<DraskMessage> DynamicOutstation::runLccSimulation(std::int32_t& tag, bool& done)
{
    return runSimulation(LccLevelMessageBuilder::get(), tag, done);
}

// ---- Queues.

void DynamicOutstation::queueMessage(std::unique_ptr<DraskMessage> message)
{
    // A null message is ignored.
    if (!message) {
        return;
    }
    Lock lock(m_lock);
    const bool priority = m_queues.isPriority(*message, kOutstationDraskAlertCode);
    // The capacity passed depends on whether the message is priority.
    m_queues.push(std::move(message), priority,
                  priority ? m_priorityMsgQueueSize : m_normalMsgQueueSize);
}

std::unique_ptr<DraskMessage> DynamicOutstation::takeNextMessage()
{
    Lock lock(m_lock);
    std::unique_ptr<DraskMessage> message;
    // While the link is down or the outstation is not responding nothing is taken, and messages
    // stay queued.
    if (m_connected && m_responding) {
        m_queues.pop(message);
    }
    return message;
}

std::int32_t DynamicOutstation::getQueuedMessageCount() const
{
    Lock lock(m_lock);
    return m_queues.size();
}
