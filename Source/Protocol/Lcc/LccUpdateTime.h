#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// UPDATE TIME (0x10) from the instation: the local time of day.
class LccUpdateTime final : public UpdateTimeMessage<InstToLcc> {
public:
    // The local time now.
    explicit LccUpdateTime(std::uint8_t lccLink) : UpdateTimeMessage(lccLink)
    {
        setTime(Timestamp());
    }
    LccUpdateTime(const ByteSequence& bytes, std::uint8_t lccLink)
        : UpdateTimeMessage(bytes, lccLink)
    {
    }
};
