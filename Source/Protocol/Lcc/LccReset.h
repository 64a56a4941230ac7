#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// RESET (0x36) from the instation, to the LCC or a transponder below it.
class LccReset final : public SingleByteMessage<InstToLcc, ResetKind> {
public:
    explicit LccReset(std::uint8_t lccLink) : SingleByteMessage(lccLink) { build(); }
    LccReset(const ByteSequence& bytes, std::uint8_t lccLink) : SingleByteMessage(bytes, lccLink) {}
};
