/*
 * Decodes the four-byte host status message: describe() checks length and code, then writes the
 * device type, the octal address and the logging text. getStatus() gives the same fields as
 * values, and loggingText() picks the words for the two logging bits by device type.
 */
#include "Protocol/EngineersTerminal/HostStatus.h"

#include "Utility/TextHelpers.h"

HostStatus::HostStatus(const ByteSequence& bytes) : OutstationToVesk(bytes) {}

std::string HostStatus::getName() const
{
    return "HOST STATUS";
}

bool HostStatus::describe()
{
    if (m_bytes.size() != messageLength || m_bytes[0] != code)
        return false;
    // Only the value 1 means outstation; 0, 2 or any other byte is read as a transponder.
    const bool isOutstation = m_bytes[1] == 1;
    // Only bits 0 and 1 count: a byte 0x07 gives 3, which an outstation names "DRASK Alerts &
    // Vehicle Data".
    const int value = m_bytes[3] & 3;
    m_description = std::string("Device type: ") + (isOutstation ? "Outstation" : "Transponder") +
                    "\r\nDevice address: " + byteToOctal(m_bytes[2]) +
                    "\r\nLogging control: " + loggingText(value, isOutstation);
    return true;
}

void HostStatus::getStatus(bool& isOutstation, std::uint8_t& address, bool& alertsOrLink0,
                           bool& vehicleDataOrLink1) const
{
    // Bounds-checked reads: a caller that skipped describe() gets zeros, not a crash.
    isOutstation = m_bytes.at(1) == 1;
    address = m_bytes.at(2);
    alertsOrLink0 = (m_bytes.at(3) & 1) != 0;
    vehicleDataOrLink1 = (m_bytes.at(3) & 2) != 0;
}

const char* HostStatus::loggingText(int value, bool isOutstation)
{
    static const char* const outstationTexts[4] = {"Disabled", "DRASK Alerts", "Vehicle Data",
                                                   "DRASK Alerts & Vehicle Data"};
    static const char* const transponderTexts[4] = {"Disabled", "Link 0", "Link 1",
                                                    "Link 0 & Link 1"};
    return (isOutstation ? outstationTexts : transponderTexts)[value & 3];
}
