#include "Protocol/Outstation/OutstationControl.h"

#include "Protocol/Records/SiteControlData.h"
#include "Utility/TextHelpers.h"

namespace {

constexpr int kSites = 4;

struct Function {
    int bit;
    const char* name;
};

// The sending text lists the functions in the order of the record's flags; the received text
// swaps vehicle presence and reset faulty detectors. Both orders are the system's own.
constexpr Function kSendingOrder[] = {
    {0, "Incident Detection (HIOCC1)"},
    {1, "Flow Threshold"},
    {2, "Traffic Data"},
    {3, "Speed Threshold"},
    {6, "Vehicle Presence"},
    {4, "Reset Faulty Detectors"},
    {5, "Incident Detection (HIOCC2)"},
};
constexpr Function kReceivedOrder[] = {
    {0, "Incident Detection (HIOCC1)"},
    {1, "Flow Threshold"},
    {2, "Traffic Data"},
    {3, "Speed Threshold"},
    {4, "Reset Faulty Detectors"},
    {6, "Vehicle Presence"},
    {5, "Incident Detection (HIOCC2)"},
};

// "Site n:\r\nEnabled: ...\r\nDisabled: ...\r\n" followed by the given ending.
template <std::size_t N>
std::string siteText(int site, std::uint8_t siteByte, const Function (&order)[N],
                     const char* ending)
{
    std::string enabled;
    std::string disabled;
    for (const Function& function : order) {
        appendWithSeparator((siteByte >> function.bit) & 1 ? enabled : disabled, function.name,
                            ", ");
    }
    return "Site " + intToString(site) + ":" +
           "\r\nEnabled: " + (enabled.empty() ? "None" : enabled) +
           "\r\nDisabled: " + (disabled.empty() ? "None" : disabled) + ending;
}

}  // namespace

OutstationControl::OutstationControl(const SiteControlData& siteControlData)
{
    m_bytes.reserve(messageLength);
    m_bytes.append(code);
    m_description.reserve(575);
    for (int site = 1; site <= kSites; ++site) {
        const std::uint8_t siteByte = siteControlData.getSiteByte(site);
        m_bytes.append(siteByte);
        if (site > 1) {
            m_description += "\r\n";
        }
        m_description += siteText(site, siteByte, kSendingOrder, "\r\n");
    }
}

OutstationControl::OutstationControl(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string OutstationControl::getName() const
{
    return "OUTSTATION CONTROL";
}

bool OutstationControl::describe()
{
    // Read through a const reference: the received bytes stay shared with the caller's.
    const ByteSequence& bytes = m_bytes;
    if (bytes.size() != messageLength || bytes[0] != code) {
        return false;
    }
    for (int site = 1; site <= kSites; ++site) {
        const std::uint8_t siteByte = bytes[site];
        if (siteByte > 0x7F) {
            return false;
        }
        m_description += siteText(site, siteByte, kReceivedOrder, "\r\n\r\n");
    }
    return true;
}
