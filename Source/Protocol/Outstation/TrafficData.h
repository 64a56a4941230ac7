#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"

// TRAFFIC DATA (0x31): the periodic traffic statistics of every site and lane. Code, time of
// day, configuration data CRC, statistics selection, then site records to the end. The message
// does not say how many lane groups follow a location byte: the decoder passes the sending
// outstation's lanes per site.
class TrafficData : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x31;
    static constexpr std::size_t headerLength = 7;

    TrafficData(const ByteSequence& bytes, std::int32_t laneCount);

    std::string getName() const override;
    // Valid for the code and at least eight bytes whose site records end exactly at the end of
    // the message (with a lane count of 0 the records are not read).
    bool describe() override;

    std::int32_t getLaneCount() const { return m_laneCount; }

private:
    std::int32_t m_laneCount;
};
