#pragma once

#include <cstdint>

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// SITE DATA (0x39) from a real LCC: the outstations behind the simulated transponder and the
// site data CRC. The number of outstations and the CRC are shown as received, not checked.
class SimSiteData final : public SiteDataMessage<LccToVesk, kSimTransponder> {
public:
    explicit SimSiteData(const ByteSequence& bytes) : SiteDataMessage(bytes) {}

    // False (address untouched) outside the decoded list.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        if (!m_fields || index < 0 ||
            static_cast<std::size_t>(index) >= m_fields->addresses.size()) {
            return false;
        }
        address = m_fields->addresses[static_cast<std::size_t>(index)];
        return true;
    }
    // The CRC as received; 0 before a successful describe.
    void getCrc(std::uint16_t& crc) const { crc = m_fields ? m_fields->crc : 0; }
    // Whether the received CRC is that of the bytes it covers, for the station model to judge a
    // corrupted SITE DATA; describe shows the list either way.
    bool crcMatches() const { return linkcodec::siteDataCrcMatches(m_bytes); }
};
