/*
 * Converts the five link rates to and from the 11-byte body shared by the set and reply messages,
 * and formats them as text.
 */
#include "Protocol/EngineersTerminal/StlRates.h"

namespace stlRates {

ByteSequence encode(std::uint8_t code, const StlRates& rates)
{
    ByteSequence bytes;
    bytes.reserve(kMessageLength);
    // The code goes first, so each rate lands at the odd offset decode reads it from: ETR at bytes
    // 1 and 2, OAL at bytes 9 and 10.
    bytes.assign(code);
    bytes.appendWordBigEndian(rates.etr);
    bytes.appendWordBigEndian(rates.upstream);
    bytes.appendWordBigEndian(rates.downstreamLink1);
    bytes.appendWordBigEndian(rates.downstreamLink2);
    bytes.appendWordBigEndian(rates.oal);
    return bytes;
}

StlRates decode(const ByteSequence& bytes)
{
    auto word = [&](std::size_t offset) {
        // 9600 arrives as 25 80 and is rebuilt as 0x2580 = 9600.
        return static_cast<std::uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
    };
    return StlRates{word(1), word(3), word(5), word(7), word(9)};
}

std::string describe(const StlRates& rates)
{
    return "ETR: " + std::to_string(rates.etr) + "\r\nUpstream: " + std::to_string(rates.upstream) +
           "\r\nDownstream Link 1: " + std::to_string(rates.downstreamLink1) +
           "\r\nDownstream Link 2: " + std::to_string(rates.downstreamLink2) +
           "\r\nOAL: " + std::to_string(rates.oal);
}

}  // namespace stlRates
