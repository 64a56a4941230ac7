/*
 * Builds the LCC-level forms of a simulated outstation's ALERT, TRAFFIC DATA and extended status,
 * each naming the outstation's address inside the message and marked for the LCC link. The builder
 * holds no state, so the one instance that get returns serves every caller, and each call hands
 * the caller a new message of its own.
 */
#include "Configuration/LccLevelMessageBuilder.h"

#include "Protocol/Lcc/SimLccDraskAlert.h"
#include "Protocol/Lcc/SimLccExtStatusData.h"
#include "Protocol/Lcc/SimLccTrafficData.h"

namespace {
constexpr std::uint8_t kLccLink = 1;
}

std::unique_ptr<DraskMessage>
LccLevelMessageBuilder::makeAlert(std::uint8_t outstationAddress, const Timestamp& time,
                                  std::int32_t type, std::int32_t sequenceNumber, std::int32_t site,
                                  std::int32_t value) const
{
    return std::make_unique<SimLccDraskAlert>(outstationAddress, time, type, sequenceNumber, site,
                                              value, kLccLink);
}

std::unique_ptr<DraskMessage> LccLevelMessageBuilder::makeTrafficData(
    std::uint8_t outstationAddress, std::int32_t entriesPerGroup, const Timestamp& time,
    std::uint16_t crc, std::uint8_t selection, const std::vector<SimulatedLaneEntry>& entries) const
{
    auto message = std::make_unique<SimLccTrafficData>(outstationAddress, entriesPerGroup, time,
                                                       crc, selection, kLccLink);
    // Lane entries go into the message in the vector's order, so the caller's order is the order
    // sent.
    for (const SimulatedLaneEntry& e : entries) {
        message->addLaneStatistics(e.entry, e.site, e.lane, e.speed, e.flow1, e.flow2, e.flow3,
                                   e.flow4, e.headway, e.occupancy);
    }
    return message;
}

std::unique_ptr<DraskMessage>
LccLevelMessageBuilder::makeExtendedStatus(std::uint8_t outstationAddress,
                                           const ExtendedStatus& status) const
{
    return std::make_unique<SimLccExtStatusData>(outstationAddress, status, kLccLink);
}

const LccLevelMessageBuilder& LccLevelMessageBuilder::get()
{
    static const LccLevelMessageBuilder builder;
    return builder;
}
