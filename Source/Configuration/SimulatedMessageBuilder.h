#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Protocol/Records/ExtendedStatus.h"
#include "Utility/Timestamp.h"

class DraskMessage;

// One lane entry of a simulated TRAFFIC DATA: entry 0 of a group starts with its location.
struct SimulatedLaneEntry {
    std::int32_t entry = 0;
    std::uint8_t site = 0;
    std::uint8_t lane = 0;
    std::uint8_t speed = 0;
    std::uint8_t flow1 = 0;
    std::uint8_t flow2 = 0;
    std::uint8_t flow3 = 0;
    std::uint8_t flow4 = 0;
    std::uint8_t headway = 0;
    std::uint8_t occupancy = 0;
};

// The messages a simulated outstation sends, made for the level it answers at: on the outstation
// link itself, behind a simulated transponder or behind a simulated LCC. The outstation's
// algorithms are written once against this; each level gives its own classes. The caller owns
// what is returned.
class SimulatedMessageBuilder {
public:
    virtual ~SimulatedMessageBuilder() = default;

    virtual std::unique_ptr<DraskMessage> makeAlert(std::uint8_t outstationAddress,
                                                    const Timestamp& time, std::int32_t type,
                                                    std::int32_t sequenceNumber, std::int32_t site,
                                                    std::int32_t value) const = 0;
    virtual std::unique_ptr<DraskMessage>
    makeTrafficData(std::uint8_t outstationAddress, std::int32_t entriesPerGroup,
                    const Timestamp& time, std::uint16_t crc, std::uint8_t selection,
                    const std::vector<SimulatedLaneEntry>& entries) const = 0;
    virtual std::unique_ptr<DraskMessage>
    makeExtendedStatus(std::uint8_t outstationAddress, const ExtendedStatus& status) const = 0;
    // Behind a transponder or an LCC the outstation reports only while its link is up.
    virtual bool needsConnection() const = 0;
};
