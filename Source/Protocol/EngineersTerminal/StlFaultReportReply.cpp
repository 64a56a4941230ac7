/*
 * Decodes an STL FAULT REPORT into its 23-byte records and a text description. describe checks the
 * code and the record count, then reads each record field by field at fixed offsets from its
 * start, storing it in m_records and appending its lines to one locally built text. Only after
 * that does the text replace m_description. The helpers below turn single bytes into two hex
 * digits, at least two decimal digits, or decimal followed by hex, and join four bytes into one
 * 32-bit value.
 */
#include "Protocol/EngineersTerminal/StlFaultReportReply.h"

#include <cstdio>

namespace {

// Joins four bytes, most significant first: bytes 01 02 03 04 give 0x01020304. Each byte is read
// through at().
std::uint32_t longAt(const ByteSequence& bytes, std::size_t offset)
{
    return (std::uint32_t(bytes.at(offset)) << 24) | (std::uint32_t(bytes.at(offset + 1)) << 16) |
           (std::uint32_t(bytes.at(offset + 2)) << 8) | std::uint32_t(bytes.at(offset + 3));
}

std::string hex2(std::uint8_t value)
{
    // Two hex digits and the terminator: 0x0A prints as "0A".
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string dec2(std::uint8_t value)
{
    // Four chars hold the up to three digits of any byte plus the terminator: 7 prints as "07",
    // 123 as "123".
    char text[4];
    std::snprintf(text, sizeof text, "%02u", unsigned(value));
    return text;
}

std::string decimalAndHex(std::uint8_t value)
{
    // 200 gives "200 (C8H)".
    return std::to_string(value) + " (" + hex2(value) + "H)";
}

}  // namespace

StlFaultReportReply::StlFaultReportReply(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string StlFaultReportReply::getName() const
{
    return "STL FAULT REPORT";
}

// A value absent from this list, such as 0x03 or 0x83, falls to the default text.
const char* StlFaultReportReply::faultTypeText(std::uint8_t faultType)
{
    switch (faultType) {
    case 0x02:
        return "Instation Fault - Mains Fail";
    case 0x08:
        return "Instation Fault - Battery Charger";
    case 0x0E:
        return "Instation Fault - Battery Low";
    case 0x10:
        return "Instation Fault - Software Exception";
    case 0x11:
        return "Instation Fault - VEH Detector";
    case 0x12:
        return "Instation Fault - Link Restab";
    case 0x13:
        return "Instation Fault - Init Mode";
    case 0x14:
        return "Instation Fault - Alg Disabled";
    case 0x15:
        return "Instation Fault - Loop Pair Fault";
    case 0x80:
        return "Internal Fault - Op Sys Fault Type";
    case 0x81:
        return "Internal Fault - Invalid CI Fault Type";
    case 0x82:
        return "Internal Fault - Invalid Switch data";
    case 0x84:
        return "Internal Fault - Port Write Fail Type";
    case 0x85:
        return "Internal Fault - Priority Queue Full Fault";
    case 0x86:
        return "Internal Fault - Nomal Queue Full Fault";
    case 0x87:
        return "Internal Fault - Invalid Err Type";
    case 0x88:
        return "Internal Fault - Invalid Err Data";
    case 0x89:
        return "Internal Fault - Invalid Driver Function";
    case 0x8A:
        return "Internal Fault - Roi Queue Full Fault";
    case 0x8B:
        return "Internal Fault - HDLC Fault Type";
    case 0x8C:
        return "Internal Fault - Alg Queue Full Fault";
    case 0x8D:
        return "Internal Fault - HDLC Unknown Link";
    case 0x8E:
        return "Internal Fault - ETR Queue Full Fault";
    case 0x8F:
        return "Internal Fault - File Open Fail";
    case 0x90:
        return "Internal Fault - File Write Error";
    case 0x91:
        return "Internal Fault - File Read Error";
    default:
        return "Undefined Fault code";
    }
}

bool StlFaultReportReply::describe()
{
    // An empty message has no code to check.
    if (m_bytes.empty())
        return false;
    // Integer division ignores bytes after the last whole record: 48 bytes give (48 - 1) / 23 = 2
    // records, and 46 bytes give 1. A message of the code alone gives 0 records, is still valid
    // and leaves an empty description.
    const std::size_t count = (m_bytes.size() - 1) / kRecordLength;
    // 256 or more records, which takes 1 + 23 * 256 = 5889 bytes or more, rejects the whole
    // message.
    if (count > kMaxRecords || m_bytes[0] != code)
        return false;

    // Cleared only once the message passed both checks, so a rejected message leaves the earlier
    // records in place.
    m_records.clear();
    m_records.reserve(count);
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        // Record 0 starts at byte 1, record 1 at byte 24.
        const std::size_t at = 1 + kRecordLength * k;
        Record r;
        r.deviceType = m_bytes[at];
        r.deviceAddress = m_bytes[at + 1];
        r.faultType = m_bytes[at + 2];
        r.faultData = m_bytes[at + 3];
        r.clearOrFault = m_bytes[at + 4];
        r.category = m_bytes[at + 5];
        r.hours = m_bytes[at + 6];
        r.minutes = m_bytes[at + 7];
        r.seconds = m_bytes[at + 8];
        // Bytes 9 to 20 of a record hold three 4-byte big-endian diagnostics, so the last two
        // single bytes sit at 21 and 22, which makes 23 bytes in all.
        r.status = longAt(m_bytes, at + 9);
        r.taskNumber = longAt(m_bytes, at + 13);
        r.functionNumber = longAt(m_bytes, at + 17);
        r.osCommand = m_bytes[at + 21];
        r.diagnostic5 = m_bytes[at + 22];
        m_records.push_back(r);

        // Devices are numbered by record position from 1. Every line ends in "\r\n " so the next
        // line starts with a space.
        text += "Device No: " + std::to_string(k + 1) + "\r\n ";
        text += "Time: " + dec2(r.hours) + ":" + dec2(r.minutes) + ":" + dec2(r.seconds) + "\r\n ";
        text += "Fault Type: " + std::to_string(r.faultType) + " (" + hex2(r.faultType) + "H) " +
                faultTypeText(r.faultType) + "\r\n ";
        text += "Clear or Fault: ";
        // Only 00 and FF have names; any other byte is shown in hex as undefined.
        if (r.clearOrFault == 0x00)
            text += "(00H) CLEAR";
        else if (r.clearOrFault == 0xFF)
            text += "(FFH) FAULT";
        else
            text += "(" + hex2(r.clearOrFault) + "H) UNDEFINED";
        text += "\r\n ";
        text += "Device Type: " + std::to_string(r.deviceType);
        // Only device types 6 and 7 are named.
        text += r.deviceType == 6   ? " - Outstation"
                : r.deviceType == 7 ? " - Transponder"
                                    : " - Undefined";
        text += "\r\n ";
        text += "Device Address: " + decimalAndHex(r.deviceAddress) + "\r\n ";
        text += "Fault Data: " + decimalAndHex(r.faultData) + "\r\n ";
        // Indexed by the category byte; values of 4 and above take the undefined text instead.
        static const char* const categories[4] = {"0 (00H) - No Fault", "1 (01H) - Fatal",
                                                  "2 (02H) - Error", "3 (03H) - Warning"};
        text += "Fault Category: ";
        text += r.category < 4 ? categories[r.category] : ":  Undefined";
        text += "\r\n ";
        text += "Diagnostic 1: " + std::to_string(r.status) + " (Status)\r\n ";
        text += "Diagnostic 2: " + std::to_string(r.taskNumber) + " (Task Number)\r\n ";
        text += "Diagnostic 3: " + std::to_string(r.functionNumber) + " (Function Number)\r\n ";
        text += "Diagnostic 4: " + std::to_string(r.osCommand) + " (Op System Command)\r\n ";
        text += "Diagnostic 5: " + std::to_string(r.diagnostic5) + "\r\n ";
        // A blank line separates consecutive records.
        text += "\r\n ";
    }
    m_description = std::move(text);
    return true;
}
