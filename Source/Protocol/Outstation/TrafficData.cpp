/*
 * Decodes a TRAFFIC DATA message into its description text. describe reads the seven-byte header,
 * then walks site records: a location byte followed by one lane group per lane of the sending
 * outstation. Each group holds only the statistics that the selection bits name. describe advances
 * by laneGroupLength while appendLaneGroup reads the bytes, so the two must agree on sizes. A
 * record that does not fit fails the whole message and leaves the previous description in place.
 */
#include "Protocol/Outstation/TrafficData.h"

#include "Utility/TextHelpers.h"
#include "Utility/Timestamp.h"

namespace {

// Bits of the low nibble of header byte 6; each set bit adds its statistic to every lane group.
constexpr std::uint8_t speedSelected = 0x01;
constexpr std::uint8_t flowSelected = 0x02;
constexpr std::uint8_t headwaySelected = 0x04;
constexpr std::uint8_t occupancySelected = 0x08;
constexpr std::uint8_t notAvailable = 0xFF;

std::size_t laneGroupLength(std::uint8_t selection)
{
    // Example: selection 0x0B (speed, flow, occupancy) gives 1 + 4 + 1 = 6 bytes per lane group.
    return ((selection & speedSelected) ? 1u : 0u) + ((selection & flowSelected) ? 4u : 0u) +
           ((selection & headwaySelected) ? 1u : 0u) + ((selection & occupancySelected) ? 1u : 0u);
}

void appendValueOrUnknown(std::string& text, std::uint8_t value)
{
    if (value == notAvailable)
        text += "Unknown!";
    else
        text += byteToString(value);
}

// Appends one lane group starting at bytes[offset]; the caller has checked that it is there.
void appendLaneGroup(std::string& d, const std::uint8_t* p, std::uint8_t selection)
{
    d += "\r\n";
    if (selection & speedSelected) {
        const std::uint8_t v = *p++;
        d += "Average speed: ";
        if (v == notAvailable) {
            d += "Unknown!";
        } else {
            // Example: 100 kph gives 62200, printed as 62.2 mph; the hundredths are dropped, not
            // rounded.
            const unsigned mph = 622u * v;
            d += byteToString(v) + " kph = " + unsignedToString(mph / 1000) + "." +
                 unsignedToString((mph % 1000) / 100) + " mph";
        }
        d += "\r\n";
    }
    if (selection & flowSelected) {
        d += "Flow (vehicles per minute): Category 1: ";
        appendValueOrUnknown(d, p[0]);
        d += ", Category 2: ";
        appendValueOrUnknown(d, p[1]);
        d += ", Category 3: ";
        appendValueOrUnknown(d, p[2]);
        d += ", Category 4: ";
        appendValueOrUnknown(d, p[3]);
        d += "\r\n";
        p += 4;
    }
    if (selection & headwaySelected) {
        const std::uint8_t h = *p++;
        d += "Average headway: ";
        // Tenths of a second: 25 prints 2.5 seconds.
        if (h == notAvailable)
            d += "Unknown!";
        else
            d += byteToString(h / 10) + "." + byteToString(h % 10) + " seconds";
        d += "\r\n";
    }
    if (selection & occupancySelected) {
        const std::uint8_t o = *p++;
        d += "Occupancy: ";
        if (o == notAvailable)
            d += "Unknown!";
        else
            d += byteToString(o) + " %";
    }
}

}  // namespace

TrafficData::TrafficData(const ByteSequence& bytes, std::int32_t laneCount)
    : OutstationToVesk(bytes),
      m_laneCount(laneCount)
{
}

std::string TrafficData::getName() const
{
    return "TRAFFIC DATA";
}

bool TrafficData::describe()
{
    const std::size_t length = m_bytes.size();
    // Requires one byte beyond the header. The time bytes are not range-checked here.
    if (length < headerLength + 1 || m_bytes[0] != code)
        return false;
    const std::uint8_t* b = m_bytes.data();
    const Timestamp time(b[1], b[2], b[3]);
    // Big-endian: bytes 0x12, 0x34 give 0x1234.
    const std::uint16_t crc = static_cast<std::uint16_t>(b[4] * 256 + b[5]);
    const std::uint8_t selection = b[6] & 0x0F;

    std::string d;
    d.reserve(30719);
    d += "Timestamp: ";
    d += time.toString();
    d += "\r\n\r\nConfiguration Data CRC: ";
    d += wordToHex(crc);
    d += "H";

    // With no lanes the site records are not read, so any bytes after the header are accepted.
    if (m_laneCount == 0) {
        d += "\r\nNo statistics selected\r\n";
    } else {
        const std::size_t groupLength = laneGroupLength(selection);
        std::size_t offset = headerLength;
        // A valid message ends exactly where a record ends. Each pass consumes one location byte
        // and laneCount groups; with selection 0x03 (5 bytes) and two lanes, each record is 1 + 10
        // = 11 bytes.
        while (offset < length) {
            const std::uint8_t location = b[offset++];
            const int site = location >> 4;
            const int lane = location & 0x0F;
            d += "\r\n\r\nSite ";
            d += intToString(site);
            if (lane != 15) {
                d += ", Lane ";
                d += intToString(lane);
            }
            d += ":";
            // With nothing selected a group is zero bytes, so only the location byte is consumed
            // and each following byte is read as another location.
            if (selection == 0) {
                d += " No statistics selected";
                continue;
            }
            for (std::int32_t group = 0; group < m_laneCount; ++group) {
                // A group that would run past the end makes the message invalid.
                if (length - offset < groupLength)
                    return false;
                appendLaneGroup(d, b + offset, selection);
                offset += groupLength;
            }
        }
    }
    m_description = std::move(d);
    return true;
}
