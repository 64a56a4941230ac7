#pragma once

#include <cstdint>
#include <string>

// One fault of an outstation, a transponder or an LCC: the device, the fault type with the flag
// it raises, the fault data and whether the fault remains. The program's one record of a fault:
// the FAULT REPORT messages of both links, the station model's fault lists and the fault
// dialogs all use it and its texts.
class FaultReport {
public:
    static constexpr std::uint8_t kOutstation = 6;
    static constexpr std::uint8_t kTransponder = 7;
    static constexpr std::uint8_t kLcc = 8;

    FaultReport() = default;
    FaultReport(std::uint32_t idLow, std::uint32_t idHigh);
    FaultReport(const FaultReport&) = default;
    FaultReport& operator=(const FaultReport&) = default;
    virtual ~FaultReport() = default;

    void clear();

    void setDeviceType(std::uint8_t type) { m_deviceType = type; }
    void setDeviceAddress(std::uint8_t address) { m_deviceAddress = address; }
    void setTransponderAddress(std::uint8_t address) { m_transponderAddress = address; }
    // Raises the flag of a listed type (a flag is lowered only by clear), then stores the code.
    void setFaultType(std::uint8_t type);
    void setFaultData(std::uint8_t data) { m_faultData = data; }
    void setRemains(std::uint8_t state) { m_remains = state != 0; }

    bool isOutstationFault() const { return m_deviceType == kOutstation; }
    bool isTransponderFault() const { return m_deviceType == kTransponder; }
    bool isUnobtainable() const { return m_unobtainable; }
    bool isNotResponding() const { return m_notResponding; }
    bool isMainsFailed() const { return m_mainsFailed; }
    bool isBatteryChargerFault() const { return m_batteryChargerFault; }
    bool isLineHogging() const { return m_lineHogging; }
    bool isBatteryLow() const { return m_batteryLow; }
    bool isSoftwareException() const { return m_softwareException; }
    bool remains() const { return m_remains; }

    std::uint8_t getDeviceType() const { return m_deviceType; }
    std::uint8_t getDeviceAddress() const { return m_deviceAddress; }
    std::uint8_t getTransponderAddress() const { return m_transponderAddress; }
    std::uint8_t getFaultType() const { return m_faultType; }
    std::uint8_t getFaultData() const { return m_faultData; }
    // 0xFF while the fault remains, 0x00 once cleared.
    std::uint8_t getStateByte() const { return m_remains ? 0xFF : 0x00; }
    std::uint64_t getId() const { return (static_cast<std::uint64_t>(m_idHigh) << 32) | m_idLow; }

    std::string describeDeviceType() const;
    std::string describeUnobtainable() const;
    std::string describeMains() const;
    std::string describeBatteryCharger() const;
    std::string describeLineHogging() const;
    std::string describeBattery() const;
    std::string describeNotResponding() const;
    std::string describeException() const;
    // The three outstation makers' meanings of the fault data as an exception code.
    std::string describeExceptionCode() const;
    std::string describeFaultState() const;
    // "Outstation 012: Software Exception (10H)", the line the fault dialogs list.
    std::string getSummary() const;

private:
    bool m_mainsFailed = false;
    bool m_unobtainable = false;
    bool m_batteryChargerFault = false;
    bool m_lineHogging = false;
    bool m_batteryLow = false;
    bool m_notResponding = false;
    bool m_softwareException = false;
    bool m_remains = false;
    std::uint8_t m_deviceType = 0;
    std::uint8_t m_deviceAddress = 0;
    std::uint8_t m_transponderAddress = 0;
    std::uint8_t m_faultType = 0;
    std::uint8_t m_faultData = 0;
    std::uint32_t m_idLow = 0;
    std::uint32_t m_idHigh = 0;
};
