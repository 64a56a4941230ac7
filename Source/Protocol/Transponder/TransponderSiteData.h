#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToTransponder.h"

// SITE DATA (0x39) to a transponder: the outstations of its site, closed by their CRC.
class TransponderSiteData final : public SiteDataMessage<VeskToTransponder, kTransponderLink> {
public:
    // The first count addresses of the list, D header 0x61.
    TransponderSiteData(std::int32_t count, const ByteSequence& addresses)
    {
        build(linkcodec::kSiteDataOutstationHeader, count, addresses);
    }
    explicit TransponderSiteData(const ByteSequence& bytes) : SiteDataMessage(bytes) {}
};
