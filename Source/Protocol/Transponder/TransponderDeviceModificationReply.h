/*
 * Wraps a received DEVICE SOFTWARE REPLY. ListReply::describe parses it with
 * DeviceSoftwareListCodec into per-outstation records, and getModification copies them out.
 */
#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/TransponderToVesk.h"

// DEVICE SOFTWARE REPLY (0x25) from a transponder, decoded into one record per outstation.
class TransponderDeviceModificationReply final
    : public ListReply<TransponderToVesk, DeviceSoftwareReplyKind,
                       linkcodec::DeviceSoftwareListCodec, kTransponderLink> {
public:
    explicit TransponderDeviceModificationReply(const ByteSequence& bytes) : ListReply(bytes) {}

    // Records exist only after describe succeeds. Before that, every index returns false.
    bool getModification(std::int32_t index, DeviceModification& entry) const
    {
        // A negative index is rejected before the unsigned cast. On false, entry is left
        // untouched.
        return index >= 0 && copyAt(static_cast<std::uint32_t>(index), entry);
    }
};
