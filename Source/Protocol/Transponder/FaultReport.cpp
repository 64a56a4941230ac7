/*
 * Turns a fault type code into one of seven flags, and renders the flags, the fault data and the
 * fault state as labelled lines and as a one-line summary. A flag goes up in setFaultType and
 * comes down only when the whole record is reset, so a reused record needs clear before new codes
 * are set. The single fault data byte is read according to the raised flag. Under line hogging it
 * is a link number. Under a software exception it is an exception code, shown with each maker's
 * meaning.
 */
#include "Protocol/Transponder/FaultReport.h"

#include "Protocol/Records/ExtendedStatus.h"
#include "Utility/TextHelpers.h"

namespace {

const char* yesNo(bool flag)
{
    return flag ? "Yes" : "No";
}

}  // namespace

// Only the two id halves are set. getId joins them high half first, so (1, 2) gives 0x200000001.
FaultReport::FaultReport(std::uint32_t idLow, std::uint32_t idHigh)
    : m_idLow(idLow),
      m_idHigh(idHigh)
{
}

// Assigning a default record also zeroes the id halves, as well as every flag and byte.
void FaultReport::clear()
{
    *this = FaultReport();
}

void FaultReport::setFaultType(std::uint8_t type)
{
    // A code not listed, such as 3, raises no flag but is still stored. A second call adds its
    // flag to any raised before.
    switch (type) {
    case 1:
        m_unobtainable = true;
        break;
    case 2:
        m_mainsFailed = true;
        break;
    case 8:
        m_batteryChargerFault = true;
        break;
    case 12:
        m_lineHogging = true;
        break;
    case 14:
        m_batteryLow = true;
        break;
    case 15:
        m_notResponding = true;
        break;
    case 16:
        m_softwareException = true;
        break;
    default:
        break;
    }
    m_faultType = type;
}

std::string FaultReport::describeDeviceType() const
{
    switch (m_deviceType) {
    case kOutstation:
        return "Device Type: Outstation";
    case kTransponder:
        return "Device Type: Transponder";
    case kLcc:
        return "Device Type: LCC";
    default:
        return "Device Type: ";
    }
}

std::string FaultReport::describeUnobtainable() const
{
    return std::string("Unobtainable: ") + yesNo(m_unobtainable);
}

std::string FaultReport::describeMains() const
{
    return std::string("Mains: ") + (m_mainsFailed ? "Failed" : "OK");
}

std::string FaultReport::describeBatteryCharger() const
{
    return std::string("Battery Charger: ") + (m_batteryChargerFault ? "Fault" : "OK");
}

std::string FaultReport::describeLineHogging() const
{
    // The fault data is shown, as a link number, only while line hogging is raised.
    return "Line Hogging: " + (m_lineHogging ? byteToString(m_faultData) : std::string("None"));
}

std::string FaultReport::describeBattery() const
{
    return std::string("Battery: ") + (m_batteryLow ? "Low" : "OK");
}

std::string FaultReport::describeNotResponding() const
{
    return std::string("Not responding: ") + yesNo(m_notResponding);
}

std::string FaultReport::describeException() const
{
    if (!m_softwareException) {
        return "Exception reported: No";
    }
    // The fault data appears in decimal and then hex, followed by each maker's reading of it as an
    // exception code.
    return "Exception reported: Yes (" + byteToString(m_faultData) + " / " +
           byteToHex(m_faultData) + "H)" + describeExceptionCode();
}

std::string FaultReport::describeExceptionCode() const
{
    // Fault data is one byte, so only the first three makers of the extended status table apply.
    static const char* const headings[3] = {
        "\r\n    Golden River Traffic: ", "\r\n    Peek Traffic: ", "\r\n    S.T.C.L.: "};
    std::string text;
    // Each heading starts a new indented line, and maker indexes 0 to 2 select that maker's
    // meaning of the same byte.
    for (int maker = 0; maker < 3; ++maker) {
        text += headings[maker];
        text += ExtendedStatus::exceptionMeaning(m_faultData, maker);
    }
    return text;
}

std::string FaultReport::describeFaultState() const
{
    return std::string("Fault: ") + (m_remains ? "Remains" : "Cleared");
}

std::string FaultReport::getSummary() const
{
    std::string text;
    // Outstations and transponders show octal addresses and the LCC hex. Any other device type
    // leaves the text empty, so the summary then opens with ": ".
    switch (m_deviceType) {
    case kOutstation:
        text = "Outstation " + byteToOctal(m_deviceAddress);
        break;
    case kTransponder:
        text = "Transponder " + byteToOctal(m_deviceAddress);
        break;
    case kLcc:
        text = "LCC " + byteToHex(m_deviceAddress);
        break;
    default:
        break;
    }
    text += ": ";
    // Raised flags are appended in this fixed order with no separator between them, so two raised
    // flags read as one run of words.
    if (m_mainsFailed)
        text += "Mains Failed";
    if (m_unobtainable)
        text += "Unobtainable";
    if (m_batteryChargerFault)
        text += "Battery Charger Fault";
    if (m_lineHogging)
        text += "Line Hogging (Link " + byteToString(m_faultData) + ")";
    if (m_batteryLow)
        text += "Battery Low";
    if (m_notResponding)
        text += "Not Responding";
    if (m_softwareException)
        text += "Software Exception (" + byteToHex(m_faultData) + "H)";
    return text;
}
