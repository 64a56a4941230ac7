/*
 * Declares the instation side's CONTROL OUTSTATIONS message, which is either encoded from one
 * outstation's control data for sending or kept as received bytes.
 */
#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// CONTROL OUTSTATIONS (0xB4) from the instation.
class LccControlOutstations final : public ControlOutstationsMessage<InstToLcc, kLccInstationSide> {
public:
    LccControlOutstations(std::uint8_t outstationAddress, const SiteControlData& control,
                          std::uint8_t lccLink)
        : ControlOutstationsMessage(lccLink)
    {
        // The base is constructed first, so build runs only after the link flag is stored.
        build(outstationAddress, control);
    }
    LccControlOutstations(const ByteSequence& bytes, std::uint8_t lccLink)
        : ControlOutstationsMessage(bytes, lccLink)
    {
    }
};
