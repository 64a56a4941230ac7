#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Utility/Timestamp.h"

// TRAFFIC DATA (0xB6) of the simulated LCC: built lane entry by lane entry from an outstation's
// simulated statistics, and decoded when one is received in that mode.
class SimLccTrafficData final : public TrafficDataMessage<LccToInst, kSimLccDecoder> {
public:
    // Receiving.
    SimLccTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite, std::uint8_t lccLink);
    // Building: the eight header bytes; the description stays empty until the first entry.
    SimLccTrafficData(std::uint8_t outstationAddress, std::int32_t lanesPerSite,
                      const Timestamp& time, std::uint16_t crc, std::uint8_t selection,
                      std::uint8_t lccLink);

    // Continuation 0 starts a site record with its location byte (the low four bits of site and
    // lane); the selected statistics follow. The description is rebuilt from all bytes so far,
    // showing complete lane entries only.
    void addLaneStatistics(std::int32_t continuation, std::uint8_t site, std::uint8_t lane,
                           std::uint8_t averageSpeed, std::uint8_t flow1, std::uint8_t flow2,
                           std::uint8_t flow3, std::uint8_t flow4, std::uint8_t averageHeadway,
                           std::uint8_t occupancy);
    std::int32_t getLaneEntryCount() const { return m_laneEntries; }

private:
    Timestamp m_time;
    std::uint16_t m_crc = 0;
    std::int32_t m_laneEntries = 0;
    std::uint8_t m_selection = 0;
};
