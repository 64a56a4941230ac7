#include "Protocol/Lcc/SimLccTrafficData.h"

#include "Utility/TextHelpers.h"

namespace {
constexpr std::size_t kTextCapacity = 30719;
}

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
    m_bytes = ByteSequence{TrafficDataKind::code, outstationAddress, time.getHours(),
                           time.getMinutes(), time.getSeconds()};
    m_bytes.appendWordBigEndian(crc);
    m_bytes.append(selection);
    m_description.reserve(kTextCapacity);
}

void SimLccTrafficData::addLaneStatistics(std::int32_t continuation, std::uint8_t site,
                                          std::uint8_t lane, std::uint8_t averageSpeed,
                                          std::uint8_t flow1, std::uint8_t flow2,
                                          std::uint8_t flow3, std::uint8_t flow4,
                                          std::uint8_t averageHeadway, std::uint8_t occupancy)
{
    if (continuation == 0) {
        m_bytes.append(static_cast<std::uint8_t>(((site & 0x0F) << 4) | (lane & 0x0F)));
    }
    if (m_selection & 0x01) {
        m_bytes.append(averageSpeed);
    }
    if (m_selection & 0x02) {
        m_bytes.append(ByteSequence{flow1, flow2, flow3, flow4});
    }
    if (m_selection & 0x04) {
        m_bytes.append(averageHeadway);
    }
    if (m_selection & 0x08) {
        m_bytes.append(occupancy);
    }
    ++m_laneEntries;

    linkcodec::TrafficDataFields fields;
    fields.address = m_outstationAddress;
    fields.time = m_time;
    fields.crc = m_crc;
    fields.statistics = *linkcodec::trafficStatisticsText(
        m_bytes, linkcodec::kTrafficDataHeaderLength, m_lanesPerSite, m_selection, true);
    m_description = linkcodec::renderTrafficData(fields, kSimLccDecoder);
}
