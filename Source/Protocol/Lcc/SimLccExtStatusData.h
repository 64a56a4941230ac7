#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// EXTENDED STATUS DATA (0xB2) built by the simulated LCC, one record per outstation.
class SimLccExtStatusData final : public ListBuilder<LccToInst, ExtendedStatusDataKind> {
public:
    explicit SimLccExtStatusData(std::uint8_t lccLink) : ListBuilder(lccLink) {}
    SimLccExtStatusData(std::uint8_t outstationAddress, const ExtendedStatus& status,
                        std::uint8_t lccLink)
        : ListBuilder(lccLink)
    {
        addOutstation(outstationAddress, status);
    }

    // A status without data goes out as ten zero bytes, whatever its raw bytes hold, so the
    // receiver reads what the text says.
    void addOutstation(std::uint8_t outstationAddress, const ExtendedStatus& status)
    {
        addEntry(linkcodec::encodeExtendedStatusRecord(outstationAddress, status),
                 linkcodec::extendedStatusEntryText(outstationAddress, status, kListBuilder));
    }
};
