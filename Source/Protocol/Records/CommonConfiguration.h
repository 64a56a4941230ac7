#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FileTokenizer;

// An outstation's common configuration: the timing and logging values of its device data and the
// two loop pair fault thresholds, which belong to the device data only when both are non-zero.
class CommonConfiguration {
public:
    CommonConfiguration() = default;
    // The seven values in field order; the thresholds take part in the device data exactly when
    // both are non-zero.
    CommonConfiguration(std::int32_t maximumPresenceTime, std::int32_t maximumAbsenceTime,
                        std::int32_t oalLoggingControl, std::int32_t vehicleDataReportingTime,
                        std::int32_t alertRepeatTime, std::int32_t loopPairFaultDetectionThreshold,
                        std::int32_t loopPairFaultClearanceThreshold);
    CommonConfiguration(const CommonConfiguration&) = default;
    CommonConfiguration& operator=(const CommonConfiguration&) = default;
    virtual ~CommonConfiguration() = default;

    void clear();

    // Reads the eight items of the configuration file's common configuration (presence, absence,
    // OAL logging control, vehicle data reporting time, alert repeat time, device data flag "YES"
    // or "NO", the two thresholds). Empties the error text first; on the first failure writes one
    // message and returns false, keeping the items read before it.
    bool read(FileTokenizer& tokenizer, std::string& errorText);

    // Presence, absence, OAL logging control, vehicle data reporting time and alert repeat time,
    // then the two thresholds when the device data flag is set: 5 or 7 bytes, each value's low byte.
    ByteSequence getBytes() const;
    ByteSequence getDeviceDataBytes() const { return getBytes(); }

    std::int32_t getMaximumPresenceTime() const { return m_maximumPresenceTime; }
    // In units of two hours.
    std::int32_t getMaximumAbsenceTime() const { return m_maximumAbsenceTime; }
    std::int32_t getOalLoggingControl() const { return m_oalLoggingControl; }
    std::int32_t getVehicleDataReportingTime() const { return m_vehicleDataReportingTime; }
    std::int32_t getAlertRepeatTime() const { return m_alertRepeatTime; }
    std::int32_t getLoopPairFaultDetectionThreshold() const
    {
        return m_loopPairFaultDetectionThreshold;
    }
    std::int32_t getLoopPairFaultClearanceThreshold() const
    {
        return m_loopPairFaultClearanceThreshold;
    }
    // True when the two thresholds belong to the device data.
    bool getDeviceDataFlag() const { return m_deviceDataFlag; }

    std::string getMaximumPresenceTimeText() const;
    std::string getMaximumAbsenceTimeText() const;
    std::string getOalLoggingControlText() const;
    std::string getVehicleDataReportingTimeText() const;
    std::string getAlertRepeatTimeText() const;
    std::string getLoopPairFaultDetectionThresholdText() const;
    std::string getLoopPairFaultClearanceThresholdText() const;

private:
    std::int32_t m_maximumPresenceTime = 0;
    std::int32_t m_maximumAbsenceTime = 0;
    std::int32_t m_oalLoggingControl = 0;
    std::int32_t m_vehicleDataReportingTime = 0;
    std::int32_t m_alertRepeatTime = 0;
    std::int32_t m_loopPairFaultDetectionThreshold = 0;
    std::int32_t m_loopPairFaultClearanceThreshold = 0;
    bool m_deviceDataFlag = false;
};
