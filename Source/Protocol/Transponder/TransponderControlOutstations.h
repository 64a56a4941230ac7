#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToTransponder.h"

// CONTROL OUTSTATIONS (0xB4) to a transponder: which functions each site of an outstation runs.
class TransponderControlOutstations final
    : public ControlOutstationsMessage<VeskToTransponder, kTransponderLink> {
public:
    TransponderControlOutstations(std::uint8_t outstationAddress, const SiteControlData& control)
    {
        build(outstationAddress, control);
    }
    explicit TransponderControlOutstations(const ByteSequence& bytes)
        : ControlOutstationsMessage(bytes)
    {
    }
};
