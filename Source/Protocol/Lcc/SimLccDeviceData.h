#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE DATA (0x4A) received by the simulated LCC, which keeps the records for the outstation.
class SimLccDeviceData final : public DeviceDataMessage<InstToLcc, kSimLccDecoder> {
public:
    SimLccDeviceData(const ByteSequence& bytes, std::uint8_t lccLink)
        : DeviceDataMessage(bytes, lccLink)
    {
    }

    // The records describe decoded; before a successful describe nothing is written but the
    // number of sites (0) and the CRC (0).
    void getConfiguration(std::int32_t& numberOfSites, CommonConfiguration& commonConfiguration,
                          LoopConfiguration& loopConfiguration, SiteParameters& siteParameters,
                          AlgorithmParameters& algorithmParameters, std::uint16_t& crc) const
    {
        linkcodec::copyConfiguration(m_fields, numberOfSites, commonConfiguration,
                                     loopConfiguration, siteParameters, algorithmParameters, crc);
    }
};
