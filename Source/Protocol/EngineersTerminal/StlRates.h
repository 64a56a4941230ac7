#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// The five link rates (baud) that STL SET BAUD RATE and STL BAUD RATE REPLY carry, in the
// order of their bytes.
struct StlRates {
    std::uint16_t etr = 0;
    std::uint16_t upstream = 0;
    std::uint16_t downstreamLink1 = 0;
    std::uint16_t downstreamLink2 = 0;
    std::uint16_t oal = 0;

    bool operator==(const StlRates&) const = default;
};

namespace stlRates {

// Length of either message: the code and five 16-bit rates.
inline constexpr std::size_t kMessageLength = 11;

// The code followed by the five rates, most significant byte first.
ByteSequence encode(std::uint8_t code, const StlRates& rates);
// The rates of an 11-byte message (the caller checked the length).
StlRates decode(const ByteSequence& bytes);
// "ETR: 9600\r\nUpstream: ..." as both messages describe themselves.
std::string describe(const StlRates& rates);

}  // namespace stlRates
