/*
 * Wraps a received EXTENDED STATUS DATA message. ListReply::describe turns each parsed status and
 * address into a TransponderExtendedStatus record, and getStatus copies one out by index.
 */
#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/Transponder/TransponderExtendedStatus.h"
#include "Protocol/TransponderToVesk.h"

// EXTENDED STATUS DATA (0xB2) from a transponder, decoded into one record per outstation.
class TransponderExtendedStatusData final
    : public ListReply<TransponderToVesk, ExtendedStatusDataKind,
                       linkcodec::ExtendedStatusListCodec<TransponderExtendedStatus>,
                       kTransponderLink> {
public:
    explicit TransponderExtendedStatusData(const ByteSequence& bytes) : ListReply(bytes) {}

    // A negative index or one at or past getCount returns false and leaves status unchanged. The
    // list is empty until describe succeeds.
    bool getStatus(std::int32_t index, TransponderExtendedStatus& status) const
    {
        return index >= 0 && copyAt(static_cast<std::uint32_t>(index), status);
    }
};
