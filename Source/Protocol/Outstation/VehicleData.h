#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"
#include "Utility/Timestamp.h"

// VEHICLE DATA (0x33): individual vehicle records under one time of day. Code, hours, minutes,
// seconds, then four bytes per vehicle: location (site in bits 4-7, lane in bits 0-3, 15 = all
// lanes), speed km/h, length in tenths of a metre, headway in tenths of a second.
class VehicleData : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x33;
    static constexpr std::size_t headerLength = 4;
    static constexpr std::size_t recordLength = 4;

    // Keeps the bytes; the time stamp is the local time now until describe().
    explicit VehicleData(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for the code and at least one whole vehicle record, with nothing left over.
    bool describe() override;

    // The number of whole vehicle records the bytes hold (0 for fewer than four bytes).
    std::int32_t getVehicleCount() const;
    // The time stamp and the fields of the last vehicle decoded (the only one, for a message
    // taken with extractVehicle).
    void getVehicle(Timestamp& time, std::int32_t& speed, std::int32_t& length, std::int32_t& site,
                    std::int32_t& lane, std::int32_t& headway) const;
    // A described one-vehicle message of this message's time and vehicle index; an empty,
    // undescribed message for an index outside 0 to getVehicleCount() - 1.
    VehicleData extractVehicle(std::int32_t index) const;

private:
    Timestamp m_time;
    std::int32_t m_speed = 0;
    std::int32_t m_length = 0;
    std::int32_t m_site = 0;
    std::int32_t m_lane = 0;
    std::int32_t m_headway = 0;
};
