/*
 * Decodes the eight-byte DRASK ALERT into its fields and a text, and hands the fields out through
 * getAlert().
 */
#include "Protocol/Outstation/DraskAlert.h"

#include "Utility/TextHelpers.h"

DraskAlert::DraskAlert(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string DraskAlert::getName() const
{
    return "DRASK ALERT";
}

const char* DraskAlert::alertTypeText(std::uint8_t alertType)
{
    static const char* const texts[6] = {
        "Reserved",        "Incident Detection/Clearance (HIOCC1)", "Flow Threshold",
        "Speed Threshold", "Incident Detection/Clearance (HIOCC2)", "Vehicle Presence",
    };
    // Types above 5 get an upper-case "RESERVED", unlike the "Reserved" given for type 0.
    return alertType < 6 ? texts[alertType] : "RESERVED";
}

bool DraskAlert::describe()
{
    if (m_bytes.size() != messageLength || m_bytes[0] != code)
        return false;
    const ByteSequence& b = m_bytes;
    m_time.set(b[1], b[2], b[3]);
    // An unknown type is stored as 0, so no site section is written, yet the text still names the
    // raw byte through alertTypeText.
    m_alertType = b[4] <= 5 ? b[4] : 0;
    m_sequenceNumber = b[5];
    m_site = b[6];
    m_laneBitsOrBand = b[7];

    std::string& d = m_description;
    d = "Timestamp: " + m_time.toString() + "\r\nAlert type: " + alertTypeText(b[4]) +
        "\r\nAlert sequence number: " + intToString(m_sequenceNumber);
    switch (m_alertType) {
    case 1:
    case 4:
        d += "\r\n\r\nSite " + intToString(m_site);
        for (int lane = 0; lane < 8; ++lane) {
            d += "\r\nLane " + intToString(lane);
            // Bit n is lane n, so a lane byte of 05H shows lanes 0 and 2 as ALERT and the other
            // six as CLEAR.
            d += ((m_laneBitsOrBand >> lane) & 1) ? ": ALERT" : ": CLEAR";
        }
        break;
    case 2:
    case 3:
    case 5:
        d += "\r\nSite " + intToString(m_site) + ":\r\n" + (m_alertType == 2 ? "Flow" : "Speed") +
             " band: " + intToString(m_laneBitsOrBand);
        break;
    default:
        break;
    }
    return true;
}

void DraskAlert::getAlert(Timestamp& time, std::int32_t& alertType, std::int32_t& sequenceNumber,
                          std::int32_t& site, std::int32_t& laneBitsOrBand) const
{
    // Before a successful describe(), the four integers come out as zero.
    time = m_time;
    alertType = m_alertType;
    sequenceNumber = m_sequenceNumber;
    site = m_site;
    laneBitsOrBand = m_laneBitsOrBand;
}
