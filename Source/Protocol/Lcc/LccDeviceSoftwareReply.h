#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE SOFTWARE REPLY (0x25) from the LCC, decoded into one record per outstation.
class LccDeviceSoftwareReply final
    : public ListReply<LccToInst, DeviceSoftwareReplyKind, linkcodec::DeviceSoftwareListCodec,
                       kLccInstationSide> {
public:
    LccDeviceSoftwareReply(const ByteSequence& bytes, std::uint8_t lccLink)
        : ListReply(bytes, lccLink)
    {
    }

    bool getRecord(std::uint32_t index, DeviceModification& entry) const
    {
        return copyAt(index, entry);
    }
};
