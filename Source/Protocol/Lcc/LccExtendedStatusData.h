#pragma once

#include <cstdint>

#include "Protocol/Lcc/LccExtendedStatus.h"
#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// EXTENDED STATUS DATA (0xB2) from the LCC, decoded into one record per outstation.
class LccExtendedStatusData final
    : public ListReply<LccToInst, ExtendedStatusDataKind,
                       linkcodec::ExtendedStatusListCodec<LccExtendedStatus>, kLccInstationSide> {
public:
    LccExtendedStatusData(const ByteSequence& bytes, std::uint8_t lccLink)
        : ListReply(bytes, lccLink)
    {
    }

    bool getRecord(std::uint32_t index, LccExtendedStatus& status) const
    {
        return copyAt(index, status);
    }
};
