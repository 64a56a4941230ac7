#pragma once

#include "Configuration/SimulatedMessageBuilder.h"

// The messages of a simulated outstation on the outstation link itself (the address is the
// link's, not in the message).
class OutstationLevelMessageBuilder final : public SimulatedMessageBuilder {
public:
    std::unique_ptr<DraskMessage> makeAlert(std::uint8_t outstationAddress, const Timestamp& time,
                                            std::int32_t type, std::int32_t sequenceNumber,
                                            std::int32_t site, std::int32_t value) const override;
    std::unique_ptr<DraskMessage>
    makeTrafficData(std::uint8_t outstationAddress, std::int32_t entriesPerGroup,
                    const Timestamp& time, std::uint16_t crc, std::uint8_t selection,
                    const std::vector<SimulatedLaneEntry>& entries) const override;
    std::unique_ptr<DraskMessage> makeExtendedStatus(std::uint8_t outstationAddress,
                                                     const ExtendedStatus& status) const override;
    bool needsConnection() const override { return false; }

    // The one the model uses; it holds nothing.
    static const OutstationLevelMessageBuilder& get();
};
