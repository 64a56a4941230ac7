/*
 * Builds log entries through named factories, one per source: plain text, raw and decoded HDLC
 * frames, instation messages, IP monitor lines, garbage bytes and Engineer's Terminal messages.
 * Each factory sets the sequence number and a type, and fills only the fields its source supplies.
 * Where a frame or message is given, the type comes from classifyFrame, classifyMessage or
 * classifyEtMessage. getSummary later turns an entry into its display line by joining the
 * timestamp, a source label chosen by the type's numeric range, an address part and the stored
 * summary.
 */
#include "Logger/LogEntry.h"

#include "Logger/LogClassification.h"
#include "Platform/Assert.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/TextHelpers.h"

namespace {

bool between(LogType type, int low, int high)
{
    // Inclusive at both ends.
    return toInt(type) >= low && toInt(type) <= high;
}

}  // namespace

LogEntry LogEntry::text(std::uint64_t sequenceNumber, LogType type, const std::string& summary,
                        const std::string& detail, const PrecisionTimestamp& timestamp)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    entry.m_type = type;
    entry.m_summary = summary;
    entry.m_detail = detail;
    entry.m_timestamp = timestamp;
    return entry;
}

LogEntry LogEntry::system(std::uint64_t sequenceNumber, const std::string& summary,
                          const std::string& detail)
{
    // Uses a default-constructed PrecisionTimestamp, since there is no frame to take a time from.
    return text(sequenceNumber, LogType::System, summary, detail, PrecisionTimestamp());
}

LogEntry LogEntry::frame(std::uint64_t sequenceNumber, const SDLCFrame& frame)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    entry.m_type = classifyFrame(frame.getType());
    std::uint8_t address = 0;
    // The address is stored only when the frame reports one.
    if (frame.getAddress(address))
        entry.m_address = address;
    entry.m_summary = frame.summary();
    entry.m_detail = frame.describe(false);
    entry.m_bytes = frame.getBytes(true);
    entry.m_timestamp = frame.getTimestamp();
    return entry;
}

LogEntry LogEntry::decodedFrame(std::uint64_t sequenceNumber, const SDLCFrame& frame,
                                const DraskMessage& message)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    // The type, text and bytes come from the decoded message, but the address and timestamp come
    // from the frame it was decoded from.
    entry.m_type = classifyMessage(message);
    std::uint8_t address = 0;
    if (frame.getAddress(address))
        entry.m_address = address;
    entry.m_summary = message.getName();
    entry.m_detail = message.getDescription();
    entry.m_bytes = message.getBytes();
    entry.m_timestamp = frame.getTimestamp();
    return entry;
}

LogEntry LogEntry::message(std::uint64_t sequenceNumber, std::uint8_t address,
                           const DraskMessage& message, bool isOs, bool spareFlag, bool isOal)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    // Sets no timestamp; unlike the frame factories, the caller supplies the address directly.
    entry.m_type = classifyMessage(message);
    entry.m_address = address;
    entry.m_summary = message.getName();
    entry.m_detail = message.getDescription();
    entry.m_bytes = message.getBytes();
    entry.m_isOs = isOs;
    entry.m_spareFlag = spareFlag;
    entry.m_isOal = isOal;
    return entry;
}

LogEntry LogEntry::messageAt(std::uint64_t sequenceNumber, std::uint8_t address,
                             const DraskMessage& message, const std::string& placeName, bool isOs,
                             bool spareFlag, bool isIpOal)
{
    // Always passes false for isOal, so entries built here are never labelled OAL OUTSTATION. The
    // IP OAL flag set below also takes precedence over OS in getSourceLabel.
    LogEntry entry = LogEntry::message(sequenceNumber, address, message, isOs, spareFlag, false);
    entry.m_placeName = placeName;
    entry.m_isIpOal = isIpOal;
    return entry;
}

LogEntry LogEntry::ipMonitor(std::uint64_t sequenceNumber, std::uint8_t address,
                             const std::string& placeName, const std::string& summary,
                             const std::string& detail)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    // The type is fixed rather than classified, and no bytes are stored.
    entry.m_type = LogType::IpMonitorFrame;
    entry.m_address = address;
    entry.m_placeName = placeName;
    entry.m_summary = summary;
    entry.m_detail = detail;
    return entry;
}

LogEntry LogEntry::garbage(std::uint64_t sequenceNumber, const ByteSequence& bytes)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    // Only the raw bytes and a fixed summary are kept; the detail stays empty.
    entry.m_type = LogType::EtGarbage;
    entry.m_summary = "Garbage Data";
    entry.m_bytes = bytes;
    return entry;
}

LogEntry LogEntry::engineersTerminal(std::uint64_t sequenceNumber, const DraskMessage& message,
                                     bool namesReporter)
{
    LogEntry entry;
    entry.m_sequenceNumber = sequenceNumber;
    entry.m_type = classifyEtMessage(message);
    // Null unless the message is a LinkMessageReport; namesReporter alone does not change the
    // summary.
    const auto* report = dynamic_cast<const LinkMessageReport*>(&message);
    if (namesReporter && report)
        entry.m_summary = "OUTSTATION " + byteToOctal(report->getSlaveAddress()) + " " +
                          report->getLinkMessageText();
    else
        entry.m_summary = message.getName();
    entry.m_detail = message.getDescription();
    entry.m_bytes = message.getBytes();
    return entry;
}

std::string LogEntry::getHex() const
{
    return bytesToHex(m_bytes);
}

std::string LogEntry::getSourceLabel() const
{
    const int t = toInt(m_type);
    // The checks run in order, so the first range that holds the type picks the label.
    if (t == 0)
        return "SYSTEM";
    if (t == 1)
        return "TRACE SCRIPT:";
    if (t >= 2 && t <= 13) {
        // For outstation types the flags are tried in this order: IP OAL, then OS, then OAL; with
        // none of them set, the label is OUTSTATION.
        if (m_isIpOal)
            return "IP OAL";
        if (m_isOs)
            return "OS";
        if (m_isOal)
            return "OAL OUTSTATION";
        return "OUTSTATION";
    }
    if (t == 14 || (t >= 16 && t <= 20))
        return "HDLC FRAME:";
    if (t == 15)
        return "HDLC FRAME DESCRIPTION:";
    // Every type from 21 to 40 has a case here, and only 33 gets the user-defined label.
    switch (t) {
    case 21:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 31:
    case 32:
    case 36:
    case 38:
    case 40:
        return "ET (RX):";
    case 22:
    case 23:
    case 24:
    case 30:
    case 34:
    case 35:
    case 37:
    case 39:
        return "ET (TX):";
    case 33:
        return "ET (TX): <User Defined>";
    default:
        break;
    }
    if (t >= 41 && t <= 59)
        return "TRANSPONDER";
    if (t >= 60 && t <= 81)
        return "LCC";
    if (t == 82)
        return "IP MONITOR FRAME:";
    if (t >= 83 && t <= 89)
        return "SYSTEM";
    // Types outside 0 to 89 reach here; the assertion fires, and if it returns, the label is
    // empty.
    VESK_ASSERT(false);
    return std::string();
}

std::string LogEntry::addressPart() const
{
    // The outstation, HDLC frame, transponder and LCC ranges of getSourceLabel carry an address.
    if (between(m_type, 2, 20) || between(m_type, 41, 81)) {
        // 255 is tested first, so a broadcast shows as BROADCAST even for an OS entry.
        if (m_address == 255)
            return "BROADCAST ";
        if (m_isOs)
            return m_placeName + " ";
        // LCC types show the address in hex digits, while the other address-carrying types show it
        // in octal.
        if (between(m_type, 60, 81))
            return byteToHexDigits(m_address) + " ";
        return byteToOctal(m_address) + " ";
    }
    if (m_type == LogType::IpMonitorFrame)
        return m_placeName + " ";
    // Each non-empty part ends in a space, so getSummary can append the summary directly.
    return std::string();
}

std::string LogEntry::getSummary() const
{
    // The line reads: timestamp, space, source label, space, address part, summary. For example,
    // an LCC entry reads its timestamp, "LCC", the address in hex digits and then the summary.
    std::string line = m_timestamp.toString();
    line += ' ';
    line += getSourceLabel();
    line += ' ';
    line += addressPart();
    line += m_summary;
    return line;
}
