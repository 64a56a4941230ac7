/*
 * Decodes an outstation's extended status bytes into flags, mode, loop faults, an exception code
 * and a configuration check value, and renders each as a display line. Each setter stores the raw
 * bytes for the matching getter and decodes them at once, so the text methods only read decoded
 * members. Exception codes are looked up in a table of per-maker meanings. reset returns
 * everything to the default-built state.
 */
#include "Protocol/Records/ExtendedStatus.h"

#include "Utility/TextHelpers.h"

namespace {

// Indexed by the low two bits of the mode byte, so every byte value names one of the four.
const char* const modeNames[4] = {"RESERVED", "INITIALISATION", "NORMAL", "UNDEFINED"};

// A code and its text per maker, in makerPrefixes order; exceptionMeaning prints a null entry as
// Undefined.
struct ExceptionMeanings {
    std::uint16_t code;
    const char* makers[4];  // Golden River Traffic, Peek Traffic, S.T.C.L., Costain; null: none
};

// The outstation makers' meanings of the exception codes they report.
const ExceptionMeanings exceptionTable[] = {
    {1, {"Divide Error", "Power Down", "Unexpected Interrupt", nullptr}},
    {2, {nullptr, nullptr, "Process Terminated Prematurely", nullptr}},
    {3, {nullptr, "Watchdog Reset", nullptr, nullptr}},
    {4, {nullptr, "Hardware Reset", nullptr, nullptr}},
    {6, {nullptr, "Watchdog Aux. TX", nullptr, nullptr}},
    {7, {"Illegal Instruction", "Watchdog Builder", nullptr, nullptr}},
    {8, {nullptr, "Watchdog Comdec", nullptr, nullptr}},
    {9, {"Bus Error", nullptr, "Watchdog Configs", nullptr}},
    {10, {nullptr, "Watchdog Eng RX", nullptr, nullptr}},
    {11, {nullptr, "Watchdog Eng TX", nullptr, nullptr}},
    {12, {nullptr, "Watchdog Errors", nullptr, nullptr}},
    {13, {nullptr, "Watchdog HIOCC", nullptr, nullptr}},
    {14, {nullptr, "Watchdog LTPROC", nullptr, nullptr}},
    {15, {nullptr, "Watchdog Timers", nullptr, nullptr}},
    {16, {"Undefined Interrupt", "Watchdog Trn RX", "PROM CRC Fail", nullptr}},
    {17, {nullptr, "Watchdog Trn TX", nullptr, nullptr}},
    {18, {nullptr, "Unknown Error", nullptr, nullptr}},
    {19, {nullptr, "Unknown Message", nullptr, nullptr}},
    {20, {nullptr, "Failed to allocated QBUFF", nullptr, nullptr}},
    {21,
     {"Assumed Clearance of HIOCC", "Assumed Clearance of HIOCC", "Assumed Clearance of HIOCC",
      "Assumed Clearance of HIOCC"}},
    {22, {nullptr, "No confidence in Device Data", nullptr, nullptr}},
    {23, {nullptr, "Unknown Power Fault", nullptr, nullptr}},
    {24, {nullptr, "Mains Monitor Fault", nullptr, nullptr}},
    {32, {nullptr, nullptr, "Configuration Data CRC Fail", nullptr}},
    {38, {nullptr, "Eng Frame Error", nullptr, nullptr}},
    {47, {nullptr, "OSQ Post Failed", nullptr, nullptr}},
    {48, {nullptr, nullptr, "Reset Message Received from subsystem", nullptr}},
    {49, {nullptr, "Eng FCD Nesting", nullptr, nullptr}},
    {50, {nullptr, "Queue create failed", nullptr, nullptr}},
    {51, {nullptr, "Firmware upload", nullptr, nullptr}},
    {52, {nullptr, "Stats discarded", nullptr, nullptr}},
    {64, {nullptr, nullptr, "Unknown Restart", nullptr}},
    {4096, {nullptr, nullptr, nullptr, "NTP Server not Synchronised"}},
};

// Each prefix starts a new indented line, so every maker's meaning sits on its own line below the
// code line.
const char* const makerPrefixes[4] = {
    "\r\n    Golden River Traffic: ",
    "\r\n    Peek Traffic: ",
    "\r\n    S.T.C.L.: ",
    "\r\n    Costain: ",
};

// Lists the 1-based numbers whose flag equals wantFaulty, comma-separated, or None. Example: flags
// false, true, false give "1, 3" for OK and "2" for FAULTY.
std::string numberList(const bool* faulty, int count, bool wantFaulty)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (faulty[i] == wantFaulty)
            appendWithSeparator(list, intToString(i + 1), ", ");
    }
    return list.empty() ? std::string("None") : list;
}

}  // namespace

ExtendedStatus::ExtendedStatus() = default;

ExtendedStatus::~ExtendedStatus() = default;

// Assigning a fresh object clears the raw bytes and the decoded members together, so they cannot
// disagree.
void ExtendedStatus::reset()
{
    *this = ExtendedStatus();
}

void ExtendedStatus::setStatusBytes(std::uint8_t flags, std::uint8_t mode)
{
    m_flagsByte = flags;
    m_modeByte = mode;
    // Only the low two bits become the mode; bit 7 marks a re-established transponder link, and
    // bits 2 to 6 stay only in the raw byte.
    m_mode = mode & 0x03;
    m_modeName = modeNames[m_mode];
    m_transponderLinkReestablished = (mode & 0x80) != 0;
    // Flag bits 0 to 6 map one-to-one to the seven booleans; bit 7 is kept only in the raw byte.
    m_exceptionReported = (flags & 0x01) != 0;
    m_configurationCheckFailed = (flags & 0x02) != 0;
    m_watchdogReset = (flags & 0x04) != 0;
    m_mainsFailed = (flags & 0x08) != 0;
    m_batteryLow = (flags & 0x10) != 0;
    m_algorithmsDisabled = (flags & 0x20) != 0;
    m_batteryChargerFault = (flags & 0x40) != 0;
}

void ExtendedStatus::setLoopStatus(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                   std::uint8_t b3)
{
    m_loopBytes[0] = b0;
    m_loopBytes[1] = b1;
    m_loopBytes[2] = b2;
    m_loopBytes[3] = b3;
    // b0 is the most significant byte, so loop 1 is bit 0 of b3.
    const std::uint32_t value = (std::uint32_t(b0) << 24) | (std::uint32_t(b1) << 16) |
                                (std::uint32_t(b2) << 8) | std::uint32_t(b3);
    // Loop n is bit n-1 of the 32-bit value. In the pair loop below, b1 = 0x40 sets bit 22, which
    // is loop pair 1.
    for (int loop = 1; loop <= loopCount; ++loop)
        m_loopFaulty[loop - 1] = ((value >> (loop - 1)) & 1u) != 0;
    // Bits 20 and 21 carry nothing; loop pair 1 is bit 22.
    for (int pair = 1; pair <= loopPairCount; ++pair)
        m_loopPairFaulty[pair - 1] = ((value >> (21 + pair)) & 1u) != 0;
}

void ExtendedStatus::setExceptionCode(std::uint8_t high, std::uint8_t low)
{
    m_exceptionBytes[0] = high;
    m_exceptionBytes[1] = low;
    // High byte first: 0x10, 0x00 give 4096, the last code in the table.
    m_exceptionCode = std::uint16_t(high * 256 + low);
}

void ExtendedStatus::setConfigurationCheck(std::uint8_t high, std::uint8_t low)
{
    m_checkBytes[0] = high;
    m_checkBytes[1] = low;
    m_configurationCheck = std::uint16_t(high * 256 + low);
}

void ExtendedStatus::getStatusBytes(std::uint8_t& flags, std::uint8_t& mode) const
{
    flags = m_flagsByte;
    mode = m_modeByte;
}

void ExtendedStatus::getLoopStatus(std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2,
                                   std::uint8_t& b3) const
{
    b0 = m_loopBytes[0];
    b1 = m_loopBytes[1];
    b2 = m_loopBytes[2];
    b3 = m_loopBytes[3];
}

void ExtendedStatus::getExceptionCodeBytes(std::uint8_t& high, std::uint8_t& low) const
{
    high = m_exceptionBytes[0];
    low = m_exceptionBytes[1];
}

void ExtendedStatus::getConfigurationCheckBytes(std::uint8_t& high, std::uint8_t& low) const
{
    high = m_checkBytes[0];
    low = m_checkBytes[1];
}

// The code is written even when no exception was reported; only the return value gives flag bit 0.
bool ExtendedStatus::getException(std::uint16_t& code) const
{
    code = m_exceptionCode;
    return m_exceptionReported;
}

// Returns true when the check failed, not when it passed; the value is written either way.
bool ExtendedStatus::getConfigurationCheck(std::uint16_t& value) const
{
    value = m_configurationCheck;
    return m_configurationCheckFailed;
}

bool ExtendedStatus::isLoopFaulty(int loop) const
{
    // Numbers outside 1..loopCount count as not faulty.
    return loop >= 1 && loop <= loopCount && m_loopFaulty[loop - 1];
}

bool ExtendedStatus::isLoopPairFaulty(int pair) const
{
    return pair >= 1 && pair <= loopPairCount && m_loopPairFaulty[pair - 1];
}

std::string ExtendedStatus::modeText() const
{
    std::string text = "Mode: " + m_modeName;
    // The watchdog note is added only in INITIALISATION mode (mode 1).
    if (m_mode == 1 && m_watchdogReset)
        text += " (due to watchdog reset)";
    return text;
}

std::string ExtendedStatus::transponderLinkText() const
{
    return std::string("Transponder link: ") +
           (m_transponderLinkReestablished ? "Re-established" : "OK");
}

std::string ExtendedStatus::exceptionCodeText() const
{
    if (!m_exceptionReported)
        return "Exception reported: No";
    // The code appears twice, in decimal and in hex with an H suffix.
    return "Exception reported: Yes (" + shortToString(m_exceptionCode) + " / " +
           wordToHex(m_exceptionCode) + "H)";
}

std::string ExtendedStatus::exceptionText() const
{
    if (!m_exceptionReported)
        return exceptionCodeText();
    return exceptionCodeText() + exceptionMeaningText();
}

std::string ExtendedStatus::exceptionMeaningText() const
{
    std::string text;
    // All four makers are always listed, each as Undefined where the table has no text.
    for (int maker = 0; maker < 4; ++maker) {
        text += makerPrefixes[maker];
        text += exceptionMeaning(m_exceptionCode, maker);
    }
    return text;
}

// A linear search over exceptionTable. A code that is not listed, a maker outside 0..3, or a null
// entry all give Undefined. Example: code 21 gives the same text for every maker, while code 3 is
// Undefined for all but the second maker.
const char* ExtendedStatus::exceptionMeaning(std::uint16_t code, int maker)
{
    if (maker < 0 || maker > 3)
        return "Undefined";
    for (const ExceptionMeanings& entry : exceptionTable) {
        if (entry.code == code)
            return entry.makers[maker] ? entry.makers[maker] : "Undefined";
    }
    return "Undefined";
}

std::string ExtendedStatus::configurationCheckText() const
{
    // The value is shown in both cases; flag bit 1 picks the wording.
    return std::string("Configuration integrity check: ") +
           (m_configurationCheckFailed ? "Failed or not performed (" : "Passed (") +
           wordToHex(m_configurationCheck) + "H)";
}

std::string ExtendedStatus::mainsText() const
{
    return std::string("Mains: ") + (m_mainsFailed ? "Failed" : "OK");
}

std::string ExtendedStatus::batteryText() const
{
    return std::string("Battery: ") + (m_batteryLow ? "Low" : "OK");
}

std::string ExtendedStatus::algorithmsText() const
{
    return std::string("Algorithms: ") +
           (m_algorithmsDisabled ? "Disabled by outstation" : "Under instation control");
}

std::string ExtendedStatus::batteryChargerText() const
{
    return std::string("Battery Charger: ") + (m_batteryChargerFault ? "Fault" : "OK");
}

std::string ExtendedStatus::okLoopsText() const
{
    // The OK and FAULTY lists of one set each come from numberList over the same flags, so between
    // them they name every number exactly once.
    return "OK: " + numberList(m_loopFaulty, loopCount, false);
}

std::string ExtendedStatus::faultyLoopsText() const
{
    return "FAULTY: " + numberList(m_loopFaulty, loopCount, true);
}

std::string ExtendedStatus::okLoopPairsText() const
{
    return "OK: " + numberList(m_loopPairFaulty, loopPairCount, false);
}

std::string ExtendedStatus::faultyLoopPairsText() const
{
    return "FAULTY: " + numberList(m_loopPairFaulty, loopPairCount, true);
}
