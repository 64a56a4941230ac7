/*
 * Keeps the seven common configuration values and a device data flag, and turns them into device
 * data bytes and display lines. The seven-value constructor derives the flag from both thresholds
 * being non-zero. read instead takes the flag from a YES or NO word in the file and reads both
 * thresholds either way. getBytes emits the thresholds only when the flag is set, so the flag
 * decides between a 5-byte and a 7-byte result.
 */
#include "Protocol/Records/CommonConfiguration.h"

#include <string>

#include "Protocol/Records/RecordItemReader.h"
#include "Utility/TextHelpers.h"

// Example: thresholds 3 and 0 keep both values but clear the flag, so getBytes gives five bytes
// and both threshold texts add [Not used].
CommonConfiguration::CommonConfiguration(std::int32_t maximumPresenceTime,
                                         std::int32_t maximumAbsenceTime,
                                         std::int32_t oalLoggingControl,
                                         std::int32_t vehicleDataReportingTime,
                                         std::int32_t alertRepeatTime,
                                         std::int32_t loopPairFaultDetectionThreshold,
                                         std::int32_t loopPairFaultClearanceThreshold)
    : m_maximumPresenceTime(maximumPresenceTime),
      m_maximumAbsenceTime(maximumAbsenceTime),
      m_oalLoggingControl(oalLoggingControl),
      m_vehicleDataReportingTime(vehicleDataReportingTime),
      m_alertRepeatTime(alertRepeatTime),
      m_loopPairFaultDetectionThreshold(loopPairFaultDetectionThreshold),
      m_loopPairFaultClearanceThreshold(loopPairFaultClearanceThreshold),
      m_deviceDataFlag(loopPairFaultDetectionThreshold != 0 && loopPairFaultClearanceThreshold != 0)
{
}

// Assigns a default-built object, so every value returns to 0 and the flag to false; read starts
// from this state.
void CommonConfiguration::clear()
{
    *this = CommonConfiguration();
}

ByteSequence CommonConfiguration::getBytes() const
{
    ByteSequence bytes;
    bytes.reserve(7);
    // Each cast keeps only the low byte; all ranges that read accepts fit in one byte (at most
    // 250).
    bytes.append(static_cast<std::uint8_t>(m_maximumPresenceTime));
    bytes.append(static_cast<std::uint8_t>(m_maximumAbsenceTime));
    bytes.append(static_cast<std::uint8_t>(m_oalLoggingControl));
    bytes.append(static_cast<std::uint8_t>(m_vehicleDataReportingTime));
    bytes.append(static_cast<std::uint8_t>(m_alertRepeatTime));
    if (m_deviceDataFlag) {
        bytes.append(static_cast<std::uint8_t>(m_loopPairFaultDetectionThreshold));
        bytes.append(static_cast<std::uint8_t>(m_loopPairFaultClearanceThreshold));
    }
    return bytes;
}

std::string CommonConfiguration::getMaximumPresenceTimeText() const
{
    return "Maximum presence time: " + intToString(m_maximumPresenceTime) + " hour(s)";
}

// Example: a stored 12 prints "Maximum absence time: 24 hour(s)".
std::string CommonConfiguration::getMaximumAbsenceTimeText() const
{
    // The field counts units of two hours.
    // Widened so that no stored value can overflow when doubled.
    return "Maximum absence time: " + std::to_string(std::int64_t{m_maximumAbsenceTime} * 2) +
           " hour(s)";
}

// Bits 0 to 2 name the three log types. Example: 5 sets bits 0 and 2 and names Traffic Data and
// Vehicle Data; 0 names none and shows Disabled.
std::string CommonConfiguration::getOalLoggingControlText() const
{
    static const char* const bitNames[] = {"Traffic Data", "Drask Alert", "Vehicle Data"};
    std::string names;
    for (int bit = 0; bit < 3; ++bit) {
        if (m_oalLoggingControl & (1 << bit)) {
            appendWithSeparator(names, bitNames[bit], ", ");
        }
    }
    if (names.empty()) {
        names = "Disabled";
    }
    return "OAL logging control: " + byteToHex(static_cast<std::uint8_t>(m_oalLoggingControl)) +
           "H (" + names + ")";
}

std::string CommonConfiguration::getVehicleDataReportingTimeText() const
{
    return "Vehicle data reporting time: " + intToString(m_vehicleDataReportingTime) + " second(s)";
}

std::string CommonConfiguration::getAlertRepeatTimeText() const
{
    return "Alert repeat time: " + intToString(m_alertRepeatTime) + " second(s)";
}

std::string CommonConfiguration::getLoopPairFaultDetectionThresholdText() const
{
    std::string text =
        "Loop pair fault detection threshold: " + intToString(m_loopPairFaultDetectionThreshold);
    // The threshold is always printed; the tag only says getBytes leaves it out.
    if (!m_deviceDataFlag) {
        text += " [Not used]";
    }
    return text;
}

std::string CommonConfiguration::getLoopPairFaultClearanceThresholdText() const
{
    std::string text =
        "Loop pair fault clearance threshold: " + intToString(m_loopPairFaultClearanceThreshold);
    if (!m_deviceDataFlag) {
        text += " [Not used]";
    }
    return text;
}

bool CommonConfiguration::read(FileTokenizer& tokenizer, std::string& errorText)
{
    clear();
    // Unlike AlgorithmParameters::read, this read empties the error text before reading.
    errorText.clear();
    RecordItemReader items(tokenizer, errorText);
    // The || chain stops at the first failing item, so the fields after it stay at the cleared 0.
    // Ranges: presence 1..24, absence 5..250, OAL 0..7, reporting and alert times 1..240.
    if (!items.number(m_maximumPresenceTime, 1, 24, "Maximum presence time not found",
                      "Maximum presence time out-of-range") ||
        !items.number(m_maximumAbsenceTime, 5, 250, "Maximum absence time not found",
                      "Maximum absence time out-of-range") ||
        !items.number(m_oalLoggingControl, 0, 7, "OAL logging control not found",
                      "OAL logging control out-of-range") ||
        !items.number(m_vehicleDataReportingTime, 1, 240, "Vehicle data reporting time not found",
                      "Vehicle data reporting time out-of-range",
                      "Vehicle reporting time not found") ||
        !items.number(m_alertRepeatTime, 1, 240, "Alert repeat time not found",
                      "Alert repeat time out-of-range")) {
        return false;
    }

    // The one word of the file; an empty token is a bad value here.
    std::string flag;
    if (!items.take(flag, "Device Data flag not found")) {
        return false;
    }
    // Upper-cased before comparing, so "yes", "Yes" and "YES" all set the flag.
    toUpperCase(flag);
    if (flag == "YES") {
        m_deviceDataFlag = true;
    } else if (flag == "NO") {
        m_deviceDataFlag = false;
    } else {
        // Any other word, such as "Y", fails here; read returns what fail() returns.
        return items.fail("Device Data Flag out-of-range");
    }

    // Both thresholds are kept whatever the flag; it only decides whether they are device data.
    return items.number(m_loopPairFaultDetectionThreshold, 1, 32,
                        "Loop pair fault detection threshold not found",
                        "Loop pair fault detection threshold out-of-range") &&
           items.number(m_loopPairFaultClearanceThreshold, 1, 32,
                        "Loop pair fault clearance threshold not found",
                        "Loop pair fault clearance threshold out-of-range");
}
