#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the reply editors and fault dialogs give after OK. Each call of the Dialogs port that
// opens one of them gives nothing after Cancel.

// The device modification reply of a simulated outstation.
struct DeviceModificationValues {
    std::uint8_t softwareModification = 0;
    std::uint8_t storesTypeNumber = 0;
    bool operator==(const DeviceModificationValues&) const = default;
};

// One Drask alert to raise now.
struct DraskAlertChoice {
    // The position of the site and type in the main window's list of 20 continuous alerts.
    std::int32_t slot = 0;
    std::int32_t siteIndex = 0;  // 0-3
    std::int32_t alertType = 0;  // 1-5
    std::uint8_t alertData = 0;
    bool continuous = false;
    bool operator==(const DraskAlertChoice&) const = default;
};

// The values of one location of a simulated traffic data message, low 8 bits each.
struct TrafficLocationValues {
    std::int32_t site = 0;
    std::int32_t lane = 0;  // 15: all lanes of the site
    std::uint8_t speed = 0;
    std::uint8_t flow1 = 0;
    std::uint8_t flow2 = 0;
    std::uint8_t flow3 = 0;
    std::uint8_t flow4 = 0;
    std::uint8_t headway = 0;
    std::uint8_t occupancy = 0;
    bool operator==(const TrafficLocationValues&) const = default;
};

// A simulated traffic data message as edited.
struct TrafficDataValues {
    // The group byte of the traffic data algorithm itself (1 when the parameters say 0).
    std::uint8_t groupByte = 0;
    std::uint8_t selection = 0;
    std::uint16_t configurationCrc = 0;
    std::int32_t locationCount = 0;
    bool isDefault = false;
    // One entry per listed location, in list order.
    std::vector<TrafficLocationValues> locations;
    bool operator==(const TrafficDataValues&) const = default;
};

enum class FaultOption {
    Create,
    Clear
};

// A new fault of a simulated transponder or LCC, as FaultReport codes.
struct NewFault {
    std::uint8_t deviceType = 0;
    std::uint8_t deviceAddress = 0;
    std::uint8_t transponderAddress = 0;
    std::uint8_t faultData = 0;
    std::uint8_t faultType = 0;
    bool operator==(const NewFault&) const = default;
};

// The answer of the clear-fault dialog after OK: the fault's identifier, or none when no fault
// was chosen.
struct FaultToClear {
    std::optional<std::uint64_t> identifier;
    bool operator==(const FaultToClear&) const = default;
};
