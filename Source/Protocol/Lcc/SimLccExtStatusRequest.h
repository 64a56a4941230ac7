#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// REQUEST EXTENDED STATUS DATA (0xB0) received by the simulated LCC.
// Every address reads "Outstation: "; the list is kept for the station model.
class SimLccExtStatusRequest final
    : public AddressListRequest<InstToLcc, ExtendedStatusRequestKind, kSimLccDecoder> {
public:
    SimLccExtStatusRequest(const ByteSequence& bytes, std::uint8_t lccLink)
        : AddressListRequest(bytes, lccLink)
    {
    }

    // False (address untouched) outside the decoded list.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        return addressAt(index, address);
    }
};
