#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// REQUEST EXTENDED STATUS DATA (0xB0) to a transponder.
class TransponderExtendedStatusDataRequest final
    : public AddressListRequest<VeskToTransponder, ExtendedStatusRequestKind, kTransponderLink> {
public:
    // One outstation address, 0xFF for all.
    explicit TransponderExtendedStatusDataRequest(std::uint8_t address) { build(address); }
    explicit TransponderExtendedStatusDataRequest(const ByteSequence& bytes)
        : AddressListRequest(bytes)
    {
    }
};
