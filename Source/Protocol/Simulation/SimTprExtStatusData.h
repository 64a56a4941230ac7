#pragma once

#include <cstdint>

#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// EXTENDED STATUS DATA (0xB2) of the simulated transponder, one eleven-byte record per
// outstation.
class SimTprExtStatusData final
    : public ListBuilder<VeskToLcc, ExtendedStatusDataKind, kSimTransponder> {
public:
    SimTprExtStatusData() = default;
    SimTprExtStatusData(std::int32_t outstationAddress, const ExtendedStatus& status)
    {
        addOutstation(outstationAddress, status);
    }

    // The low byte of the address. A status without data goes out as ten zero bytes, whatever
    // its raw bytes hold, so the LCC reads what the text says.
    void addOutstation(std::int32_t outstationAddress, const ExtendedStatus& status)
    {
        const auto address = static_cast<std::uint8_t>(outstationAddress);
        addEntry(linkcodec::encodeExtendedStatusRecord(address, status),
                 linkcodec::extendedStatusEntryText(address, status, kSimTransponder));
    }
};
