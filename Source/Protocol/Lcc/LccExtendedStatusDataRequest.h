#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// REQUEST EXTENDED STATUS DATA (0xB0) from the instation.
class LccExtendedStatusDataRequest final
    : public AddressListRequest<InstToLcc, ExtendedStatusRequestKind, kLccInstationSide> {
public:
    // One outstation address, 0xFF for all.
    LccExtendedStatusDataRequest(std::uint8_t address, std::uint8_t lccLink)
        : AddressListRequest(lccLink)
    {
        build(address);
    }
};
