/*
 * Declares the instation side's DEVICE DATA message, which is either encoded from an outstation's
 * full configuration for sending or kept as received bytes with the link flag.
 */
#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE DATA (0x4A) from the instation: the configuration of an outstation below the LCC.
class LccDeviceData final : public DeviceDataMessage<InstToLcc, kLccInstationSide> {
public:
    LccDeviceData(std::uint8_t outstationAddress, std::int32_t numberOfSites,
                  const CommonConfiguration& commonConfiguration,
                  const LoopConfiguration& loopConfiguration, const SiteParameters& siteParameters,
                  const AlgorithmParameters& algorithmParameters, std::uint8_t lccLink)
        : DeviceDataMessage(lccLink)
    {
        // The configuration is encoded only after the base has stored the link flag.
        build(outstationAddress, numberOfSites, commonConfiguration, loopConfiguration,
              siteParameters, algorithmParameters);
    }
    // This constructor only stores the bytes and the flag and calls no build, so the received
    // bytes stand as they came.
    LccDeviceData(const ByteSequence& bytes, std::uint8_t lccLink)
        : DeviceDataMessage(bytes, lccLink)
    {
    }
};
