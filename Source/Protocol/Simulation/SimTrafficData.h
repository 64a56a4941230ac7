#pragma once

#include <cstdint>

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/VeskToTransponder.h"
#include "Utility/Timestamp.h"

// TRAFFIC DATA (0x31) of a simulated outstation, built statistics set by statistics set.
class SimTrafficData final
    : public SimTrafficDataMessage<VeskToTransponder, SimTrafficDataKind, false> {
public:
    // The header of the time, the configuration data CRC and the statistics selection; the
    // description stays empty until the first set.
    SimTrafficData(std::int32_t statisticsSetsPerLocation, Timestamp time, std::uint16_t crc,
                   std::uint8_t selection)
    {
        start(0, statisticsSetsPerLocation, time, crc, selection);
    }
    // A sent one read back from its bytes, with the statistics sets per location it was built
    // with (a reply held back and logged when it goes).
    SimTrafficData(const ByteSequence& bytes, std::int32_t statisticsSetsPerLocation)
        : SimTrafficDataMessage(bytes)
    {
        m_setsPerLocation = statisticsSetsPerLocation;
    }
};
