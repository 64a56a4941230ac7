#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE SOFTWARE REQUEST (0x23) received by the simulated LCC.
// Every address reads "Outstation: "; the list is kept for the station model.
class SimLccDevSoftwareRequest final
    : public AddressListRequest<InstToLcc, DeviceSoftwareRequestKind, kSimLccDecoder> {
public:
    SimLccDevSoftwareRequest(const ByteSequence& bytes, std::uint8_t lccLink)
        : AddressListRequest(bytes, lccLink)
    {
    }

    // False (address untouched) outside the decoded list.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        return addressAt(index, address);
    }
};
