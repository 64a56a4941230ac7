#pragma once

#include <cstdint>

#include "Protocol/TransponderToVesk.h"

// STATION STATUS DATA (0x25), from a transponder on the Engineer's Terminal link: site data
// CRC, two status bytes, poll and retry counters of its four links, software modification and
// stores / stock code numbers. 24 bytes.
class StationStatusData : public TransponderToVesk {
public:
    static constexpr std::uint8_t code = 0x25;
    static constexpr std::size_t messageLength = 24;

    explicit StationStatusData(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for the code with at least the 24 bytes the layout needs (bytes after them are not
    // read); a shorter message is refused rather than read past its end.
    bool describe() override;
};
