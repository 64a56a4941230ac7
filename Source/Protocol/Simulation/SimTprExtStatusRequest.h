#pragma once

#include <cstdint>

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"

// REQUEST EXTENDED STATUS DATA (0xB0) from a real LCC to the simulated transponder: the code and one or more outstation
// addresses, 255 meaning every simulated outstation. Each address reads "Outstation: " and is
// kept in order.
class SimTprExtStatusRequest final
    : public AddressListRequest<LccToVesk, ExtendedStatusRequestKind, kSimTransponder> {
public:
    explicit SimTprExtStatusRequest(const ByteSequence& bytes) : AddressListRequest(bytes) {}

    // False (address untouched) outside the decoded list.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        return addressAt(index, address);
    }
};
