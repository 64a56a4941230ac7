#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToTransponder.h"

// UPDATE TIME (0x10), broadcast to the transponders: the local time of day.
class TransponderUpdateTime final : public UpdateTimeMessage<VeskToTransponder> {
public:
    // The local time now.
    TransponderUpdateTime() { setTime(Timestamp()); }
    explicit TransponderUpdateTime(const ByteSequence& bytes) : UpdateTimeMessage(bytes) {}
};
