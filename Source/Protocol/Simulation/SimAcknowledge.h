#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// MESSAGE ACKNOWLEDGE from the simulated transponder: one byte, the acknowledged code.
class SimAcknowledge final : public AcknowledgeMessage<VeskToLcc> {
public:
    // The low byte of the code is sent.
    explicit SimAcknowledge(std::int32_t acknowledgedCode)
    {
        build(static_cast<std::uint8_t>(acknowledgedCode));
    }
};
