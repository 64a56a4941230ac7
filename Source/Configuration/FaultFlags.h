#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class FaultReport;

// An LCC's or a transponder's own faults as last reported: each flag is true while its fault
// remains. The LCC form has no use for unobtainable and not responding.
class FaultFlags {
public:
    enum class Form {
        Lcc,
        Transponder
    };

    static constexpr int kLineHoggingLinks = 4;
    static constexpr int kExceptionCodes = 255;

    // Fault type codes of a fault report.
    static constexpr std::uint8_t kUnobtainable = 1;
    static constexpr std::uint8_t kMainsFailed = 2;
    static constexpr std::uint8_t kBatteryCharger = 8;
    static constexpr std::uint8_t kLineHogging = 12;
    static constexpr std::uint8_t kBatteryLow = 14;
    static constexpr std::uint8_t kNotResponding = 15;
    static constexpr std::uint8_t kSoftwareException = 16;

    explicit FaultFlags(Form form = Form::Transponder) : m_form(form) {}

    void clear();

    // One record: the flag of its fault type becomes remains (the line-hogging link and the
    // exception code pick the entry by the fault data; values outside them change nothing). Any
    // other fault type changes nothing; the LCC form also ignores unobtainable and not
    // responding.
    void apply(std::uint8_t faultType, std::uint8_t faultData, bool remains);
    // The same from a record: its fault type and data, remains when its state byte is 0xFF.
    void apply(const FaultReport& record);

    // Status byte 2 of a station status with its faults-present bit (bit 4) for a count of kept
    // fault records: set for any, otherwise cleared with bits 6 and 7 as the byte's owners have
    // always done.
    static std::uint8_t withFaultsPresent(std::uint8_t statusByte2, std::size_t count)
    {
        return count != 0 ? static_cast<std::uint8_t>(statusByte2 | 0x10)
                          : static_cast<std::uint8_t>(statusByte2 & 0x2F);
    }

    Form getForm() const { return m_form; }
    bool mainsFailed = false;
    bool batteryChargerFault = false;
    std::array<bool, kLineHoggingLinks> lineHogging{};
    bool batteryLow = false;
    std::array<bool, kExceptionCodes> softwareException{};
    bool unobtainable = false;
    bool notResponding = false;

private:
    Form m_form;
};
