// The lines in which the information view shows an outstation. Each reads the outstation under
// its lock, so that a line never mixes two received messages, and changes nothing.

#include "Configuration/DynamicOutstation.h"

#include <algorithm>
#include <initializer_list>

#include "Configuration/StationTexts.h"
#include "MultiThread/Lock.h"
#include "Utility/TextHelpers.h"

namespace {

// Gives back Unknown with the fallback text when the data is not known, otherwise moves the value
// in and marks it Attention or Normal. The value is built by the caller before the call, so
// callers whose getters must not run on unreceived data pass an empty string when it is unknown.
InfoLineState line(bool known, std::string value, const char* fallback, bool attention,
                   std::string& text)
{
    if (!known) {
        text = fallback;
        return InfoLineState::Unknown;
    }
    text = std::move(value);
    return attention ? InfoLineState::Attention : InfoLineState::Normal;
}

// The title is written in every case; only the returned state shows whether the data behind it has
// been received.
InfoLineState heading(bool received, const char* title, std::string& text)
{
    text = title;
    return received ? InfoLineState::Normal : InfoLineState::Unknown;
}

// Loops are numbered from 1 up to and including loopCount, and the search stops at the first
// faulty one.
bool anyLoopFaulty(const ExtendedStatus& status)
{
    for (int loop = 1; loop <= ExtendedStatus::loopCount; ++loop) {
        if (status.isLoopFaulty(loop)) {
            return true;
        }
    }
    return false;
}

// Loop pairs are numbered from 1 through loopPairCount in the same way as loops.
bool anyLoopPairFaulty(const ExtendedStatus& status)
{
    for (int pair = 1; pair <= ExtendedStatus::loopPairCount; ++pair) {
        if (status.isLoopPairFaulty(pair)) {
            return true;
        }
    }
    return false;
}

// Joins the byte's own text with its hex form in parentheses and an H suffix, so one line shows
// both notations.
std::string valueWithHex(std::uint8_t value)
{
    return byteToString(value) + " (" + byteToHex(value) + "H)";
}

// Every pointer in the list must be non-null, since each is cleared without a check.
void clearAll(std::initializer_list<std::string*> texts)
{
    for (std::string* text : texts) {
        text->clear();
    }
}

// Fills time and sequence number only for an active record. For an inactive record the outputs are
// left as they were, which the alert getters have already cleared.
template <typename Record>
bool alertHead(const Record& record, std::string& time, std::string& sequenceNumber)
{
    if (!record.active) {
        return false;
    }
    time = record.time.toString();
    sequenceNumber = intToString(record.sequenceNumber);
    return true;
}

// Sites are numbered from 1 to kNumberOfSites, and the alert getters index their arrays with site
// - 1, so this check keeps that index inside the arrays.
bool isSite(std::int32_t site)
{
    return site >= 1 && site <= DynamicOutstation::kNumberOfSites;
}

}  // namespace

// ---- Extended status.

InfoLineState DynamicOutstation::getModeText(std::string& text) const
{
    // Each getter takes the lock for its whole body, so the known flag and the values it guards
    // are read from the same received message.
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.modeText(), "Mode: Unknown", false, text);
}

InfoLineState DynamicOutstation::getTransponderLinkText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.transponderLinkText(),
                "Transponder link: Unknown", false, text);
}

// The boolean result of getException decides whether the line is marked for attention.
InfoLineState DynamicOutstation::getExceptionText(std::string& text) const
{
    Lock lock(m_lock);
    std::uint16_t code = 0;
    return line(m_extendedStatusKnown, m_extendedStatus.exceptionCodeText(),
                "Exception reported: Unknown", m_extendedStatus.getException(code), text);
}

InfoLineState DynamicOutstation::getConfigurationCheckText(std::string& text) const
{
    Lock lock(m_lock);
    // A check not yet performed is expected while the outstation initialises.
    constexpr std::int32_t kInitialisation = 1;
    std::uint16_t value = 0;
    // A true result means the check failed, and it is used together with the mode below.
    const bool failed = m_extendedStatus.getConfigurationCheck(value);
    // A failed check is marked only outside initialisation. For example, failed with mode 1 gives
    // Normal, while failed with any other mode gives Attention.
    return line(m_extendedStatusKnown, m_extendedStatus.configurationCheckText(),
                "Configuration integrity check: Unknown",
                failed && m_extendedStatus.getMode() != kInitialisation, text);
}

// A mains failure puts the line into Attention, provided extended status is known.
InfoLineState DynamicOutstation::getMainsText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.mainsText(), "Mains: Unknown",
                m_extendedStatus.isMainsFailed(), text);
}

InfoLineState DynamicOutstation::getBatteryText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.batteryText(), "Battery: Unknown",
                m_extendedStatus.isBatteryLow(), text);
}

InfoLineState DynamicOutstation::getAlgorithmsText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.algorithmsText(), "Algorithms: Unknown",
                false, text);
}

InfoLineState DynamicOutstation::getBatteryChargerText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, m_extendedStatus.batteryChargerText(),
                "Battery Charger: Unknown", m_extendedStatus.isBatteryChargerFaulty(), text);
}

// The OK and the FAULTY line of loops (and of loop pairs) return the same state.
InfoLineState DynamicOutstation::getOkLoopsText(std::string& text) const
{
    Lock lock(m_lock);
    // The "Loops " prefix is put on the status text here, while the fallback carries its own full
    // label.
    return line(m_extendedStatusKnown, "Loops " + m_extendedStatus.okLoopsText(),
                "Loops OK: Unknown", anyLoopFaulty(m_extendedStatus), text);
}

InfoLineState DynamicOutstation::getFaultyLoopsText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, "Loops " + m_extendedStatus.faultyLoopsText(),
                "Loops FAULTY: Unknown", anyLoopFaulty(m_extendedStatus), text);
}

InfoLineState DynamicOutstation::getOkLoopPairsText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, "Loop pairs " + m_extendedStatus.okLoopPairsText(),
                "Loop pairs OK: Unknown", anyLoopPairFaulty(m_extendedStatus), text);
}

InfoLineState DynamicOutstation::getFaultyLoopPairsText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_extendedStatusKnown, "Loop pairs " + m_extendedStatus.faultyLoopPairsText(),
                "Loop pairs FAULTY: Unknown", anyLoopPairFaulty(m_extendedStatus), text);
}

// ---- Device modification.

bool DynamicOutstation::getDeviceModificationText(std::string& softwareModificationText,
                                                  std::string& storesTypeNumberText) const
{
    // Both texts start with their label in every case, so the caller always receives a complete
    // line even when nothing is known.
    Lock lock(m_lock);
    softwareModificationText = "Software modification: ";
    storesTypeNumberText = "Stores type number: ";
    // The false result tells the caller that the device modification has not been received, and
    // both lines then end in Unknown.
    if (!m_deviceModificationKnown) {
        softwareModificationText += "Unknown";
        storesTypeNumberText += "Unknown";
        return false;
    }
    // Both values are shown with their hex form through valueWithHex.
    softwareModificationText += valueWithHex(m_softwareModification);
    storesTypeNumberText += valueWithHex(m_storesTypeNumber);
    return true;
}

// ---- Device data.

InfoLineState DynamicOutstation::getAlgorithmParametersTitle(std::string& text) const
{
    // The three section headings all follow the same device data flag, so they change from Unknown
    // to Normal together.
    Lock lock(m_lock);
    return heading(m_deviceDataReceived, "Algorithm Parameters", text);
}

InfoLineState DynamicOutstation::getCommonConfigurationTitle(std::string& text) const
{
    Lock lock(m_lock);
    return heading(m_deviceDataReceived, "Common Configuration", text);
}

InfoLineState DynamicOutstation::getLoopConfigurationTitle(std::string& text) const
{
    Lock lock(m_lock);
    return heading(m_deviceDataReceived, "Loop Configuration", text);
}

InfoLineState DynamicOutstation::getAlgorithmText(std::int32_t index, std::string& text) const
{
    Lock lock(m_lock);
    // The index is zero-based while the label counts from one, so index 0 gives "Algorithm 1:
    // Unknown". The fallback string stays alive until line returns, so passing its c_str() is
    // valid for the whole call.
    const std::string fallback = "Algorithm " + intToString(index + 1) + ": Unknown";
    // getText is called only once device data has been received. Before that an empty string is
    // passed, and it is thrown away.
    return line(m_deviceDataReceived,
                m_deviceDataReceived ? m_algorithmParameters.getText(index) : std::string(),
                fallback.c_str(), false, text);
}

InfoLineState DynamicOutstation::getMaximumPresenceTimeText(std::string& text) const
{
    Lock lock(m_lock);
    // The common configuration getters are called even before device data arrives, and their text
    // is then discarded in favour of the fallback.
    return line(m_deviceDataReceived, m_commonConfiguration.getMaximumPresenceTimeText(),
                "Maximum presence time: Unknown", false, text);
}

InfoLineState DynamicOutstation::getMaximumAbsenceTimeText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived, m_commonConfiguration.getMaximumAbsenceTimeText(),
                "Maximum absence time: Unknown", false, text);
}

InfoLineState DynamicOutstation::getOalLoggingControlText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived, m_commonConfiguration.getOalLoggingControlText(),
                "OAL logging control: Unknown", false, text);
}

InfoLineState DynamicOutstation::getVehicleReportingTimeText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived, m_commonConfiguration.getVehicleDataReportingTimeText(),
                "Vehicle reporting time: Unknown", false, text);
}

InfoLineState DynamicOutstation::getAlertRepeatTimeText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived, m_commonConfiguration.getAlertRepeatTimeText(),
                "Alert repeat time: Unknown", false, text);
}

InfoLineState DynamicOutstation::getLoopPairFaultDetectionThresholdText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived,
                m_commonConfiguration.getLoopPairFaultDetectionThresholdText(),
                "Loop pair fault detection threshold: Unknown", false, text);
}

InfoLineState DynamicOutstation::getLoopPairFaultClearanceThresholdText(std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived,
                m_commonConfiguration.getLoopPairFaultClearanceThresholdText(),
                "Loop pair fault clearance threshold: Unknown", false, text);
}

InfoLineState DynamicOutstation::getLoopText(std::int32_t index, std::string& text) const
{
    Lock lock(m_lock);
    // Same numbering as the algorithm lines: index 2 gives "Loop 3: Unknown".
    const std::string fallback = "Loop " + intToString(index + 1) + ": Unknown";
    return line(m_deviceDataReceived,
                m_deviceDataReceived ? m_loopConfiguration.getLoopText(index) : std::string(),
                fallback.c_str(), false, text);
}

InfoLineState DynamicOutstation::getSiteTitle(std::int32_t site, std::string& text) const
{
    Lock lock(m_lock);
    // The title is built by the shared station text helper from the number of sites the device
    // data reported.
    return stationtexts::siteTitle(m_deviceDataReceived, m_numberOfSites, site, text);
}

InfoLineState DynamicOutstation::getLoopSpacingText(std::int32_t site, std::string& text) const
{
    Lock lock(m_lock);
    // The site parameters are read only after device data is received. The site number is passed
    // through unchecked here.
    return line(m_deviceDataReceived,
                m_deviceDataReceived ? m_siteParameters.getLoopSpacingText(site) : std::string(),
                "Loop spacing: Unknown", false, text);
}

InfoLineState DynamicOutstation::getLoopLengthText(std::int32_t site, std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived,
                m_deviceDataReceived ? m_siteParameters.getLoopLengthText(site) : std::string(),
                "Loop length: Unknown", false, text);
}

InfoLineState DynamicOutstation::getNumberOfLanesText(std::int32_t site, std::string& text) const
{
    Lock lock(m_lock);
    return line(m_deviceDataReceived,
                m_deviceDataReceived ? m_siteParameters.getNumberOfLanesText(site) : std::string(),
                "Number of lanes: Unknown", false, text);
}

// ---- Outstation control. The site bytes mean nothing without the device data's sites.

InfoLineState DynamicOutstation::getSiteControlTitle(std::int32_t site, std::string& text) const
{
    Lock lock(m_lock);
    // This title follows the outstation control message rather than device data, so it can be
    // Normal while the site lines below it are still Unknown.
    return stationtexts::siteTitle(m_outstationControlReceived, m_numberOfSites, site, text);
}

// Each generated getter needs both messages. The control record is read only when both have been
// received, and the site index is passed straight to the record.
#define VESK_SITE_CONTROL_LINE(name, recordText, fallback)                                         \
    InfoLineState DynamicOutstation::name(std::int32_t siteIndex, std::string& text) const         \
    {                                                                                              \
        Lock lock(m_lock);                                                                         \
        const bool known = m_outstationControlReceived && m_deviceDataReceived;                    \
        return line(known, known ? m_siteControlData.recordText(siteIndex) : std::string(),        \
                    fallback, false, text);                                                        \
    }

// The first argument names the getter on this class and the second the record's getter.
// getTrafficDataControlText reads the record's getTrafficDataText, which keeps it apart from this
// class's own traffic data getter.
VESK_SITE_CONTROL_LINE(getHiocc1Text, getHiocc1Text, "Incident Detection (HIOCC1): Unknown")
VESK_SITE_CONTROL_LINE(getFlowThresholdText, getFlowThresholdText, "Flow threshold: Unknown")
VESK_SITE_CONTROL_LINE(getTrafficDataControlText, getTrafficDataText, "Traffic data: Unknown")
VESK_SITE_CONTROL_LINE(getSpeedThresholdText, getSpeedThresholdText, "Speed threshold: Unknown")
VESK_SITE_CONTROL_LINE(getVehiclePresenceText, getVehiclePresenceText, "Vehicle presence: Unknown")
VESK_SITE_CONTROL_LINE(getResetFaultyDetectorsText, getResetFaultyDetectorsText,
                       "Reset faulty detectors: Unknown")
VESK_SITE_CONTROL_LINE(getHiocc2Text, getHiocc2Text, "Incident Detection (HIOCC2): Unknown")

#undef VESK_SITE_CONTROL_LINE

// ---- Timestamp: the time the master last set, not the running clock.

InfoLineState DynamicOutstation::getTimestampText(std::string& text) const
{
    Lock lock(m_lock);
    // The helper is given the stored base of the clock together with the flag showing whether a
    // time has been received.
    return stationtexts::timestampText(m_timeReceived, m_clock.base(), text);
}

// ---- Latest alerts. A site outside 1-4 has no record: false with empty texts.

bool DynamicOutstation::getHiocc1AlertText(std::int32_t site, std::string& time,
                                           std::string& sequenceNumber, std::string& detail) const
{
    Lock lock(m_lock);
    // Clearing first means that every false return leaves all three outputs empty.
    clearAll({&time, &sequenceNumber, &detail});
    // The short-circuit checks the site before the array is indexed, so an out-of-range site never
    // reaches the alert records.
    if (!isSite(site) || !alertHead(m_hiocc1Alerts[site - 1], time, sequenceNumber)) {
        return false;
    }
    // HIOCC alerts describe their lanes through the record's flags, while the flow, speed and
    // presence alerts below show a band number instead.
    detail = stationtexts::laneListText(m_hiocc1Alerts[site - 1].flags);
    return true;
}

bool DynamicOutstation::getHiocc2AlertText(std::int32_t site, std::string& time,
                                           std::string& sequenceNumber, std::string& detail) const
{
    Lock lock(m_lock);
    clearAll({&time, &sequenceNumber, &detail});
    if (!isSite(site) || !alertHead(m_hiocc2Alerts[site - 1], time, sequenceNumber)) {
        return false;
    }
    detail = stationtexts::laneListText(m_hiocc2Alerts[site - 1].flags);
    return true;
}

bool DynamicOutstation::getFlowAlertText(std::int32_t site, std::string& time,
                                         std::string& sequenceNumber, std::string& detail) const
{
    Lock lock(m_lock);
    clearAll({&time, &sequenceNumber, &detail});
    if (!isSite(site) || !alertHead(m_flowAlerts[site - 1], time, sequenceNumber)) {
        return false;
    }
    // The band is shown as a plain number.
    detail = intToString(m_flowAlerts[site - 1].band);
    return true;
}

bool DynamicOutstation::getSpeedAlertText(std::int32_t site, std::string& time,
                                          std::string& sequenceNumber, std::string& detail) const
{
    Lock lock(m_lock);
    clearAll({&time, &sequenceNumber, &detail});
    if (!isSite(site) || !alertHead(m_speedAlerts[site - 1], time, sequenceNumber)) {
        return false;
    }
    detail = intToString(m_speedAlerts[site - 1].band);
    return true;
}

bool DynamicOutstation::getVehiclePresenceAlertText(std::int32_t site, std::string& time,
                                                    std::string& sequenceNumber,
                                                    std::string& detail) const
{
    Lock lock(m_lock);
    clearAll({&time, &sequenceNumber, &detail});
    if (!isSite(site) || !alertHead(m_presenceAlerts[site - 1], time, sequenceNumber)) {
        return false;
    }
    detail = intToString(m_presenceAlerts[site - 1].band);
    return true;
}

// ---- Latest traffic data of a site: each group's values followed by its lane label.

bool DynamicOutstation::getTrafficDataText(std::int32_t site, std::string& time, std::string& crc,
                                           std::string& speed, std::string& flow1,
                                           std::string& flow2, std::string& flow3,
                                           std::string& flow4, std::string& headway,
                                           std::string& occupancy) const
{
    Lock lock(m_lock);
    const std::initializer_list<std::string*> all = {&time,  &crc,   &speed,   &flow1,    &flow2,
                                                     &flow3, &flow4, &headway, &occupancy};
    // All nine outputs start empty, so nothing from an earlier call can remain in them.
    clearAll(all);
    // With no traffic groups stored, the result is false and every output stays empty.
    if (m_trafficGroupCount == 0) {
        return false;
    }
    // Time and CRC come from the message as a whole, so they are filled whether or not any group
    // belongs to the requested site.
    time = m_trafficTime.toString();
    crc = wordToHex(m_trafficCrc) + "H";
    // With no entries per group the values cannot be shown. Every output, time and CRC included,
    // is set to Unknown and true is returned without looking at the site.
    if (m_entriesPerGroup < 1) {
        for (std::string* text : all) {
            *text = "Unknown";
        }
        return true;
    }
    bool found = false;
    // The stored count is clamped to the array's capacity, so a larger count cannot read past
    // kTrafficGroups.
    const std::int32_t groups = std::min(m_trafficGroupCount, kTrafficGroups);
    for (std::int32_t index = 0; index < groups; ++index) {
        const TrafficStats& group = m_trafficGroups[index];
        // Only groups of the requested site contribute, and several groups can match.
        if (group.site != site) {
            continue;
        }
        found = true;
        // Lane 15 is shown as all lanes, while any other lane is shown by its number.
        const std::string label = group.lane == 15 ? std::string("(all lanes) ")
                                                   : "(Lane " + intToString(group.lane) + ") ";
        // Never past the entries the group holds.
        const std::int32_t entries = std::min<std::int32_t>(m_entriesPerGroup, group.laneCount());
        // Each entry appends its values, and the appended pieces follow one another in entry
        // order.
        for (std::int32_t entry = 0; entry < entries; ++entry) {
            const LaneStatistics& values = group.lanes[entry];
            stationtexts::appendSpeed(speed, values.speed);
            stationtexts::appendCount(flow1, values.flow1);
            stationtexts::appendCount(flow2, values.flow2);
            stationtexts::appendCount(flow3, values.flow3);
            stationtexts::appendCount(flow4, values.flow4);
            stationtexts::appendTenths(headway, values.headway);
            stationtexts::appendCount(occupancy, values.occupancy);
        }
        // The label follows the group's values. For example, lane 1 then lane 15 gives speed as
        // lane 1's values, "(Lane 1) ", the lane 15 values, then "(all lanes) ".
        for (std::string* text : {&speed, &flow1, &flow2, &flow3, &flow4, &headway, &occupancy}) {
            *text += label;
        }
    }
    // Units are appended even when no group matched, so a false result can still come with texts
    // that hold only their units.
    for (std::string* flow : {&flow1, &flow2, &flow3, &flow4}) {
        *flow += "vehicles per minute";
    }
    headway += "seconds";
    occupancy += "%";
    return found;
}

// ---- Latest vehicle data of a site and lane.

bool DynamicOutstation::getVehicleDataText(std::int32_t site, std::int32_t lane, std::string& time,
                                           std::string& speed, std::string& length,
                                           std::string& headway) const
{
    Lock lock(m_lock);
    // All four outputs are cleared first, so they never keep text from an earlier call.
    clearAll({&time, &speed, &length, &headway});
    // No vehicle records gives false, with all four outputs left empty.
    if (m_vehicleRecordCount == 0) {
        return false;
    }
    // The message time is filled even if no record matches the site and lane.
    time = m_vehicleTime.toString();
    bool found = false;
    // The stored count is clamped to the array size kVehicleRecords.
    const std::int32_t records = std::min(m_vehicleRecordCount, kVehicleRecords);
    for (std::int32_t index = 0; index < records; ++index) {
        const Vehicle_Data& record = m_vehicleRecords[index];
        // A record must match both site and lane, and every matching record is appended in stored
        // order.
        if (record.site != site || record.lane != lane) {
            continue;
        }
        found = true;
        stationtexts::appendSpeed(speed, record.speed);
        stationtexts::appendTenths(length, record.length);
        stationtexts::appendTenths(headway, record.headway);
    }
    // As with traffic data, the units are appended whether or not a record was found.
    length += "M";
    headway += "seconds";
    return found;
}
