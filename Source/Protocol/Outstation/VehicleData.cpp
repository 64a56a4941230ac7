/*
 * Decodes VEHICLE DATA into a description and into per-vehicle fields. describe checks the shape
 * and stores the time. For each four-byte record it then overwrites the speed, length, site, lane
 * and headway members before printing them, so afterwards the members hold the last record.
 * extractVehicle relies on this: it copies the header and one record into a new message and
 * describes it, so getVehicle on the copy returns that vehicle.
 */
#include "Protocol/Outstation/VehicleData.h"

#include <algorithm>

#include "Utility/TextHelpers.h"

namespace {

// 0xFF in speed, length or headway is printed with a ">= " prefix, marking the value as a lower
// bound.
constexpr std::uint8_t atLeast = 0xFF;

// "a.b" of a value in tenths.
void appendTenths(std::string& d, int value)
{
    d += intToString(value / 10);
    d += ".";
    d += intToString(value % 10);
}

}  // namespace

VehicleData::VehicleData(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string VehicleData::getName() const
{
    return "VEHICLE DATA";
}

bool VehicleData::describe()
{
    const std::size_t size = m_bytes.size();
    // Header and record are both four bytes, so size >= 8 with size % 4 == 0 means whole records
    // only; a 10-byte message fails.
    if (size < headerLength + recordLength || size % recordLength != 0 || m_bytes[0] != code)
        return false;
    const std::uint8_t* b = m_bytes.data();
    m_time.set(b[1], b[2], b[3]);

    // Room for the longest record text per vehicle, at most what the largest message needs: a
    // one-vehicle message taken with extractVehicle does not carry 50 KB of spare room.
    const std::size_t vehicles = (size - headerLength) / recordLength;
    std::string d;
    d.reserve(std::min<std::size_t>(50974, 24 + 200 * vehicles));
    d += "Timestamp: ";
    d += m_time.toString();
    for (std::size_t offset = headerLength; offset + recordLength <= size; offset += recordLength) {
        const std::uint8_t location = b[offset];
        const std::uint8_t speed = b[offset + 1];
        const std::uint8_t length = b[offset + 2];
        const std::uint8_t headway = b[offset + 3];
        m_site = location >> 4;
        m_lane = location & 0x0F;
        m_speed = speed;
        m_length = length;
        m_headway = headway;

        d += "\r\nLocation: site: ";
        d += intToString(m_site);
        d += ", lane: ";
        d += m_lane == 15 ? std::string("ALL ") : intToString(m_lane);
        d += "; Speed: ";
        if (speed == atLeast)
            d += ">= ";
        // Example: a speed byte of 255 is shown as ">= 255 kph" and gives 158610, printed as 158.6
        // mph.
        const int mph = 622 * m_speed;
        d += intToString(m_speed);
        d += " kph = ";
        d += intToString(mph / 1000);
        d += ".";
        d += intToString((mph % 1000) / 100);
        d += " mph; ";
        d += " Length: ";
        if (length == atLeast)
            d += ">= ";
        appendTenths(d, m_length);
        d += "m; Headway: ";
        if (headway == atLeast)
            d += ">= ";
        appendTenths(d, m_headway);
        d += "s";
    }
    m_description = std::move(d);
    return true;
}

std::int32_t VehicleData::getVehicleCount() const
{
    const std::size_t size = m_bytes.size();
    return size < headerLength ? 0
                               : static_cast<std::int32_t>((size - headerLength) / recordLength);
}

void VehicleData::getVehicle(Timestamp& time, std::int32_t& speed, std::int32_t& length,
                             std::int32_t& site, std::int32_t& lane, std::int32_t& headway) const
{
    time = m_time;
    speed = m_speed;
    length = m_length;
    site = m_site;
    lane = m_lane;
    headway = m_headway;
}

VehicleData VehicleData::extractVehicle(std::int32_t index) const
{
    // The bound comes from getVehicleCount, so the record copied below lies inside the bytes;
    // index 2 copies bytes 12 to 15 after the four header bytes.
    if (index < 0 || index >= getVehicleCount())
        return VehicleData(ByteSequence());
    ByteSequence bytes = m_bytes.mid(0, headerLength);
    bytes.append(m_bytes.data() + headerLength + recordLength * static_cast<std::size_t>(index),
                 recordLength);
    VehicleData vehicle(bytes);
    vehicle.describe();
    return vehicle;
}
