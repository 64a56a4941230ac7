#pragma once

#include <cstdint>
#include <vector>

#include "Protocol/OutstationToVesk.h"

// STL FAULT REPORT (0xC4): the code followed by fault records of 23 bytes each; bytes after the
// last whole record are ignored.
class StlFaultReportReply : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0xC4;
    static constexpr std::size_t kRecordLength = 23;
    static constexpr std::size_t kMaxRecords = 255;

    struct Record {
        std::uint8_t deviceType = 0;
        std::uint8_t deviceAddress = 0;
        std::uint8_t faultType = 0;
        std::uint8_t faultData = 0;
        std::uint8_t clearOrFault = 0;
        std::uint8_t category = 0;
        std::uint8_t hours = 0;
        std::uint8_t minutes = 0;
        std::uint8_t seconds = 0;
        std::uint32_t status = 0;
        std::uint32_t taskNumber = 0;
        std::uint32_t functionNumber = 0;
        std::uint8_t osCommand = 0;
        std::uint8_t diagnostic5 = 0;
    };

    explicit StlFaultReportReply(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid with the code and at most 255 records; an empty message is not valid.
    bool describe() override;

    // The text of a fault type ("Undefined Fault code" for values without one).
    static const char* faultTypeText(std::uint8_t faultType);

    // Valid after describe() returned true.
    const std::vector<Record>& records() const { return m_records; }

private:
    std::vector<Record> m_records;
};
