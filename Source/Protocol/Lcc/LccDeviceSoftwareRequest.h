#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE SOFTWARE REQUEST (0x23) from the instation.
class LccDeviceSoftwareRequest final
    : public AddressListRequest<InstToLcc, DeviceSoftwareRequestKind, kLccInstationSide> {
public:
    // One outstation address, 0xFF for all.
    LccDeviceSoftwareRequest(std::uint8_t address, std::uint8_t lccLink)
        : AddressListRequest(lccLink)
    {
        build(address);
    }
    LccDeviceSoftwareRequest(const ByteSequence& bytes, std::uint8_t lccLink)
        : AddressListRequest(bytes, lccLink)
    {
    }
};
