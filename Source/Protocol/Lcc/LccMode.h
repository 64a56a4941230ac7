#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// LCC MODE (0xBF) from the LCC: INITIALISATION (0) or NORMAL (1); always the LCC link's own.
class LccMode final : public LccModeMessage<LccToInst> {
public:
    explicit LccMode(const ByteSequence& bytes) : LccModeMessage(bytes, std::uint8_t{1}) {}

    std::uint8_t getMode() const { return m_mode; }
};
