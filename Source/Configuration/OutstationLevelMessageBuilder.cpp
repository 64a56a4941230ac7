/*
 * Builds the outstation-link forms of a simulated outstation's ALERT, TRAFFIC DATA and extended
 * status reply. The outstation address each method takes is ignored, because on this link the
 * address belongs to the link and is not carried in the message; no link number is carried either.
 * The single stateless instance comes from get, and each call hands the caller a new message.
 */
#include "Configuration/OutstationLevelMessageBuilder.h"

#include "Protocol/Simulation/SimDraskAlert.h"
#include "Protocol/Simulation/SimExtendedStatusReply.h"
#include "Protocol/Simulation/SimTrafficData.h"

std::unique_ptr<DraskMessage> OutstationLevelMessageBuilder::makeAlert(
    [[maybe_unused]] std::uint8_t outstationAddress, const Timestamp& time, std::int32_t type,
    std::int32_t sequenceNumber, std::int32_t site, std::int32_t value) const
{
    return std::make_unique<SimDraskAlert>(time, type, sequenceNumber, site, value);
}

std::unique_ptr<DraskMessage>
OutstationLevelMessageBuilder::makeTrafficData([[maybe_unused]] std::uint8_t outstationAddress,
                                               std::int32_t entriesPerGroup, const Timestamp& time,
                                               std::uint16_t crc, std::uint8_t selection,
                                               const std::vector<SimulatedLaneEntry>& entries) const
{
    auto message = std::make_unique<SimTrafficData>(entriesPerGroup, time, crc, selection);
    // Entries go into the message in the vector's order, as in the LCC-level builder.
    for (const SimulatedLaneEntry& e : entries) {
        message->addLaneStatistics(e.entry, e.site, e.lane, e.speed, e.flow1, e.flow2, e.flow3,
                                   e.flow4, e.headway, e.occupancy);
    }
    return message;
}

std::unique_ptr<DraskMessage>
OutstationLevelMessageBuilder::makeExtendedStatus([[maybe_unused]] std::uint8_t outstationAddress,
                                                  const ExtendedStatus& status) const
{
    return std::make_unique<SimExtendedStatusReply>(status);
}

const OutstationLevelMessageBuilder& OutstationLevelMessageBuilder::get()
{
    static const OutstationLevelMessageBuilder builder;
    return builder;
}
