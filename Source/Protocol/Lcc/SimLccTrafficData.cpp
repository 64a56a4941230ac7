/*
 * Builds and decodes the simulated LCC's TRAFFIC DATA. The receiving constructor hands the bytes
 * and lane count to TrafficDataMessage. The building constructor encodes the header and keeps the
 * time, CRC and selection. addLaneStatistics needs those three each time it appends a statistics
 * set and re-renders the description. A received message keeps them at their defaults.
 */
#include "Protocol/Lcc/SimLccTrafficData.h"

#include "Utility/TextHelpers.h"

SimLccTrafficData::SimLccTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite,
                                     std::uint8_t lccLink)
    : TrafficDataMessage(lanesPerSite, bytes, lccLink)
{
}

SimLccTrafficData::SimLccTrafficData(std::uint8_t outstationAddress, std::int32_t lanesPerSite,
                                     const Timestamp& time, std::uint16_t crc,
                                     std::uint8_t selection, std::uint8_t lccLink)
    : TrafficDataMessage(lanesPerSite, lccLink),
      m_time(time),
      m_crc(crc),
      m_selection(selection)
{
    m_outstationAddress = outstationAddress;
    m_bytes = linkcodec::encodeTrafficDataHeader(linkcodec::TwinLayout{TrafficDataKind::code, true},
                                                 outstationAddress, time, crc, selection);
    m_description.reserve(linkcodec::kTrafficTextCapacity);
}

void SimLccTrafficData::addLaneStatistics(std::int32_t continuation, std::uint8_t site,
                                          std::uint8_t lane, std::uint8_t averageSpeed,
                                          std::uint8_t flow1, std::uint8_t flow2,
                                          std::uint8_t flow3, std::uint8_t flow4,
                                          std::uint8_t averageHeadway, std::uint8_t occupancy)
{
    // The set goes after whatever bytes are already there, using the selection fixed at
    // construction, so sets come out in call order. The entry count rises on every call, whatever
    // the continuation.
    linkcodec::appendStatisticsSet(m_bytes, continuation, m_selection, site, lane, averageSpeed,
                                   flow1, flow2, flow3, flow4, averageHeadway, occupancy);
    ++m_laneEntries;

    linkcodec::TrafficDataFields fields;
    fields.address = m_outstationAddress;
    fields.time = m_time;
    fields.crc = m_crc;
    // Reading from the end of the header onward means each call re-renders every entry appended so
    // far, not only the new one.
    fields.statistics = *linkcodec::trafficStatisticsText(
        m_bytes, linkcodec::kTrafficDataHeaderLength, m_lanesPerSite, m_selection, true);
    m_description = linkcodec::renderTrafficData(fields, kSimLccDecoder);
}
