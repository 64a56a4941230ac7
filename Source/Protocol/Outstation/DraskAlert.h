#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"
#include "Utility/Timestamp.h"

// DRASK ALERT (0x30): one alert or clearance raised by an algorithm at a site. Code, time of
// day, alert type, sequence number, site, then lane bits (types 1 and 4) or a band number
// (types 2, 3 and 5). 8 bytes.
class DraskAlert : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x30;
    static constexpr std::size_t messageLength = 8;

    // Keeps the bytes; the time stamp is the local time now until describe().
    explicit DraskAlert(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly eight bytes with the code; an unknown alert type is taken as reserved.
    bool describe() override;

    // The decoded fields; the integers are meaningful after a successful describe().
    void getAlert(Timestamp& time, std::int32_t& alertType, std::int32_t& sequenceNumber,
                  std::int32_t& site, std::int32_t& laneBitsOrBand) const;

    // The text of an alert type byte: "Reserved" for 0, "RESERVED" above 5.
    static const char* alertTypeText(std::uint8_t alertType);

private:
    std::int32_t m_laneBitsOrBand = 0;
    std::int32_t m_alertType = 0;
    std::int32_t m_sequenceNumber = 0;
    std::int32_t m_site = 0;
    Timestamp m_time;
};
