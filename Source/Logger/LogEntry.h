#pragma once

#include <cstdint>
#include <string>

#include "Logger/LogType.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Utility/ByteSequence.h"

class DraskMessage;
class SDLCFrame;

// One event-log record: what happened (type, summary, detail, raw bytes), to which device, when,
// and its sequence number in the run. One factory per source fills the fields that source gives;
// the rest stay false, empty or 0. The record renders its own summary line, the line of the event
// list and the first line of the record in the log file.
class LogEntry {
public:
    // Free text of the given type (adapters, link drivers, router, monitor: 0 and 83 to 89).
    static LogEntry text(std::uint64_t sequenceNumber, LogType type, const std::string& summary,
                         const std::string& detail, const PrecisionTimestamp& timestamp);
    // A system record (type 0) stamped now.
    static LogEntry system(std::uint64_t sequenceNumber, const std::string& summary,
                           const std::string& detail);
    // A monitored frame: type by frame kind (16 to 20), summary and detail from the frame.
    static LogEntry frame(std::uint64_t sequenceNumber, const SDLCFrame& frame);
    // A monitored frame decoded into a message: type by message class, time from the frame.
    static LogEntry decodedFrame(std::uint64_t sequenceNumber, const SDLCFrame& frame,
                                 const DraskMessage& message);
    // A message exchanged with the device at the address, stamped now.
    static LogEntry message(std::uint64_t sequenceNumber, std::uint8_t address,
                            const DraskMessage& message, bool isOs, bool spareFlag, bool isOal);
    // A message exchanged with a device known by a place (an IP station's address text).
    static LogEntry messageAt(std::uint64_t sequenceNumber, std::uint8_t address,
                              const DraskMessage& message, const std::string& placeName, bool isOs,
                              bool spareFlag, bool isIpOal);
    // One line of the passive IP monitor (type 82).
    static LogEntry ipMonitor(std::uint64_t sequenceNumber, std::uint8_t address,
                              const std::string& placeName, const std::string& summary,
                              const std::string& detail);
    // Engineer's Terminal bytes that form no message (type 21).
    static LogEntry garbage(std::uint64_t sequenceNumber, const ByteSequence& bytes);
    // An Engineer's Terminal message; with namesReporter a link message report is summarised by
    // the outstation it reports on.
    static LogEntry engineersTerminal(std::uint64_t sequenceNumber, const DraskMessage& message,
                                      bool namesReporter);

    LogEntry() = default;
    LogEntry(const LogEntry&) = default;
    LogEntry& operator=(const LogEntry&) = default;
    virtual ~LogEntry() = default;

    std::uint8_t getAddress() const { return m_address; }
    LogType getType() const { return m_type; }
    std::string getDetail() const { return m_detail; }
    const std::string& detail() const { return m_detail; }
    // The bytes as hexadecimal pairs separated by single spaces; empty for none.
    std::string getHex() const;
    std::uint64_t getSequenceNumber() const { return m_sequenceNumber; }
    // "SYSTEM", "OUTSTATION", "ET (RX):", ...; empty (and asserted) for a type above 89.
    std::string getSourceLabel() const;
    // "hh:mm:ss.cc LABEL [address part]summary".
    std::string getSummary() const;

    // The summary text alone (without time, label and address).
    const std::string& getSummaryText() const { return m_summary; }
    const ByteSequence& getBytes() const { return m_bytes; }
    const PrecisionTimestamp& getTimestamp() const { return m_timestamp; }
    const std::string& getPlaceName() const { return m_placeName; }
    bool isOs() const { return m_isOs; }
    bool getSpareFlag() const { return m_spareFlag; }
    bool isOal() const { return m_isOal; }
    bool isIpOal() const { return m_isIpOal; }

private:
    std::string addressPart() const;

    std::uint8_t m_address = 0;
    std::string m_detail;
    std::string m_summary;
    ByteSequence m_bytes;
    LogType m_type = LogType::System;
    PrecisionTimestamp m_timestamp;
    std::uint64_t m_sequenceNumber = 0;
    std::string m_placeName;
    bool m_isOs = false;
    bool m_spareFlag = false;
    bool m_isOal = false;
    bool m_isIpOal = false;
};
