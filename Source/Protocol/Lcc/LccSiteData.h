#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// SITE DATA (0x39) from the instation: with the flag set the LCC's transponders (D header 0x00),
// else the outstations of a transponder below it (0x61).
class LccSiteData final : public SiteDataMessage<InstToLcc, kLccInstationSide> {
public:
    LccSiteData(std::int32_t count, const ByteSequence& addresses, std::uint8_t lccLink)
        : SiteDataMessage(lccLink)
    {
        build(lccLink != 0 ? linkcodec::kSiteDataTransponderHeader
                           : linkcodec::kSiteDataOutstationHeader,
              count, addresses);
    }
    LccSiteData(const ByteSequence& bytes, std::uint8_t lccLink) : SiteDataMessage(bytes, lccLink)
    {
    }
};
