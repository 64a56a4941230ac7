/*
 * Builds DEVICE DATA for one transponder outstation from its configuration records, or wraps
 * received bytes. DeviceDataMessage does the encoding and text, rendered under kTransponderLink.
 */
#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToTransponder.h"

// DEVICE DATA (0x4A) to a transponder: the whole configuration of one of its outstations.
class TransponderDeviceData final : public DeviceDataMessage<VeskToTransponder, kTransponderLink> {
public:
    // The base is default-constructed first, then build fills the bytes and text from the parts
    // given.
    TransponderDeviceData(std::uint8_t outstationAddress, std::int32_t numberOfSites,
                          const CommonConfiguration& commonConfiguration,
                          const LoopConfiguration& loopConfiguration,
                          const SiteParameters& siteParameters,
                          const AlgorithmParameters& algorithmParameters)
    {
        build(outstationAddress, numberOfSites, commonConfiguration, loopConfiguration,
              siteParameters, algorithmParameters);
    }
    explicit TransponderDeviceData(const ByteSequence& bytes) : DeviceDataMessage(bytes) {}
};
