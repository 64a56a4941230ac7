#pragma once

#include <array>
#include <cstdint>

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
