/*
 * Builds the transponder-level forms of the messages a simulated outstation sends: a DRASK alert,
 * traffic data, and extended status for one outstation address. Each call makes a new message that
 * the caller owns. One shared instance, reached through get(), serves every caller.
 */
#include "Configuration/TransponderLevelMessageBuilder.h"

#include "Protocol/Simulation/SimTprDraskAlert.h"
#include "Protocol/Simulation/SimTprExtStatusData.h"
#include "Protocol/Simulation/SimTprTrafficData.h"

std::unique_ptr<DraskMessage>
TransponderLevelMessageBuilder::makeAlert(std::uint8_t outstationAddress, const Timestamp& time,
                                          std::int32_t type, std::int32_t sequenceNumber,
                                          std::int32_t site, std::int32_t value) const
{
    return std::make_unique<SimTprDraskAlert>(outstationAddress, time, type, sequenceNumber, site,
                                              value);
}

std::unique_ptr<DraskMessage> TransponderLevelMessageBuilder::makeTrafficData(
    std::uint8_t outstationAddress, std::int32_t entriesPerGroup, const Timestamp& time,
    std::uint16_t crc, std::uint8_t selection, const std::vector<SimulatedLaneEntry>& entries) const
{
    auto message = std::make_unique<SimTprTrafficData>(outstationAddress, entriesPerGroup, time,
                                                       crc, selection);
    // Lane entries go into the message in the vector's order; an empty vector gives a traffic data
    // message with no lane statistics.
    for (const SimulatedLaneEntry& e : entries) {
        message->addLaneStatistics(e.entry, e.site, e.lane, e.speed, e.flow1, e.flow2, e.flow3,
                                   e.flow4, e.headway, e.occupancy);
    }
    return message;
}

std::unique_ptr<DraskMessage>
TransponderLevelMessageBuilder::makeExtendedStatus(std::uint8_t outstationAddress,
                                                   const ExtendedStatus& status) const
{
    return std::make_unique<SimTprExtStatusData>(outstationAddress, status);
}

const TransponderLevelMessageBuilder& TransponderLevelMessageBuilder::get()
{
    // A function-local static, built once on the first call (initialisation is thread-safe in
    // C++11); every later call returns the same instance.
    static const TransponderLevelMessageBuilder builder;
    return builder;
}
