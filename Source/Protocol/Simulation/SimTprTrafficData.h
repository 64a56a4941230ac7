#pragma once

#include <cstdint>

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/VeskToLcc.h"
#include "Utility/Timestamp.h"

// TRAFFIC DATA (0xB6) the simulated transponder sends for one of its outstations, built
// statistics set by statistics set; the outstation address follows the code. Also decoded when
// one is received in that mode.
class SimTprTrafficData final : public SimTrafficDataMessage<VeskToLcc, TrafficDataKind, true> {
public:
    // The header; the description stays empty until the first set.
    SimTprTrafficData(std::uint8_t outstationAddress, std::int32_t statisticsSetsPerLocation,
                      Timestamp time, std::uint16_t crc, std::uint8_t selection)
    {
        start(outstationAddress, statisticsSetsPerLocation, time, crc, selection);
    }
    // Received, with the statistics sets per location of the outstation it names.
    SimTprTrafficData(const ByteSequence& bytes, std::int32_t statisticsSetsPerLocation)
        : SimTrafficDataMessage(bytes)
    {
        m_setsPerLocation = statisticsSetsPerLocation;
    }

    // The outstation of a built message, or as the last successful describe read it.
    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
};
