#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// SITE DATA (0x39) received by the simulated LCC: its transponders (D header 0) or a
// transponder's outstations.
class SimLccSiteData final : public SiteDataMessage<InstToLcc, kSimLccDecoder> {
public:
    SimLccSiteData(const ByteSequence& bytes, std::uint8_t lccLink)
        : SiteDataMessage(bytes, lccLink)
    {
    }

    // False (address untouched) outside the decoded list.
    bool getAddress(std::int32_t index, std::uint8_t& address) const
    {
        return addressAt(index, address);
    }
    // The CRC as received.
    void getCrc(std::uint16_t& crc) const { crc = receivedCrc(); }
    // Whether the received CRC is that of the bytes it covers; describe shows the list either
    // way, so the station model decides what a corrupted SITE DATA means.
    bool crcMatches() const { return receivedCrcMatches(); }
};
