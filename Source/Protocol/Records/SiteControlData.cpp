/*
 * Holds four site control bytes and exposes their bits as flags or as Enabled/Disabled lines. The
 * flag-array constructor and getSiteFlags go through kFlagBits, so their flag order differs from
 * bit order. The text methods name bit numbers directly and take a zero-based site index, which
 * bitText turns into the site number that getSiteByte expects. read empties the record, then fills
 * it from the configuration file through RecordItemReader.
 */
#include "Protocol/Records/SiteControlData.h"

#include "Protocol/Records/RecordItemReader.h"
#include "Utility/TextHelpers.h"

SiteControlData::SiteControlData() : m_siteBytes(kNumberOfSites, 0) {}

SiteControlData::SiteControlData(const ByteSequence& siteBytes) : m_siteBytes(siteBytes) {}

SiteControlData::SiteControlData(const std::array<bool, kNumberOfSites * kFlagsPerSite>& flags)
    : m_siteBytes(kNumberOfSites, 0)
{
    for (int site = 0; site < kNumberOfSites; ++site) {
        std::uint8_t siteByte = 0;
        for (int flag = 0; flag < kFlagsPerSite; ++flag) {
            if (flags[site * kFlagsPerSite + flag]) {
                // Maps flag position to bit: with only vehicle presence set for site 2, flags[1 *
                // 7 + 4] sets bit kFlagBits[4] = 6, so that site byte is 0x40.
                siteByte |= static_cast<std::uint8_t>(1u << kFlagBits[flag]);
            }
        }
        m_siteBytes[site] = siteByte;
    }
}

void SiteControlData::clear()
{
    *this = SiteControlData();
}

std::uint8_t SiteControlData::getSiteByte(int site) const
{
    if (site < 1 || site > kNumberOfSites) {
        return 0;
    }
    return m_siteBytes.at(static_cast<std::size_t>(site - 1));
}

bool SiteControlData::getSiteFlags(int site, bool& hiocc1, bool& flowThreshold, bool& trafficData,
                                   bool& speedThreshold, bool& vehiclePresence,
                                   bool& resetFaultyDetectors, bool& hiocc2) const
{
    // An unknown site reads as byte 0, which makes every flag false; the false return tells it
    // apart from a known site with no function enabled.
    const bool known = site >= 1 && site <= kNumberOfSites;
    const std::uint8_t siteByte = known ? getSiteByte(site) : 0;
    bool* const flags[kFlagsPerSite] = {&hiocc1,         &flowThreshold,   &trafficData,
                                        &speedThreshold, &vehiclePresence, &resetFaultyDetectors,
                                        &hiocc2};
    for (int flag = 0; flag < kFlagsPerSite; ++flag) {
        *flags[flag] = (siteByte >> kFlagBits[flag]) & 1;
    }
    return known;
}

std::string SiteControlData::bitText(int siteIndex, int bit, const char* label,
                                     const char* undefinedText) const
{
    if (siteIndex < 0 || siteIndex >= kNumberOfSites) {
        return undefinedText;
    }
    // Index 0 is site 1; for site byte 0x05, bit 2 gives "Traffic data: Enabled" and bit 1 gives
    // "Flow threshold: Disabled".
    const bool enabled = (getSiteByte(siteIndex + 1) >> bit) & 1;
    return std::string(label) + (enabled ? "Enabled" : "Disabled");
}

std::string SiteControlData::getHiocc1Text(int siteIndex) const
{
    return bitText(siteIndex, 0,
                   "Incident Detection (HIOCC1): ", "Incident Detection (HIOCC1): Not Defined");
}

std::string SiteControlData::getFlowThresholdText(int siteIndex) const
{
    return bitText(siteIndex, 1, "Flow threshold: ", "Flow threshold: Not Defined");
}

std::string SiteControlData::getTrafficDataText(int siteIndex) const
{
    return bitText(siteIndex, 2, "Traffic data: ", "Traffic data: Not Defined");
}

std::string SiteControlData::getSpeedThresholdText(int siteIndex) const
{
    return bitText(siteIndex, 3, "Speed threshold: ", "Speed threshold: Not Defined");
}

std::string SiteControlData::getResetFaultyDetectorsText(int siteIndex) const
{
    return bitText(siteIndex, 4, "Reset faulty detectors: ", "Reset faulty detectors: Not Defined");
}

std::string SiteControlData::getHiocc2Text(int siteIndex) const
{
    return bitText(siteIndex, 5,
                   "Incident Detection (HIOCC2): ", "Incident Detection (HIOCC2): Not Defined");
}

std::string SiteControlData::getVehiclePresenceText(int siteIndex) const
{
    // The capital P of the undefined text is the system's own.
    return bitText(siteIndex, 6, "Vehicle presence: ", "Vehicle Presence: Not Defined");
}

bool SiteControlData::read(FileTokenizer& tokenizer, std::string& errorText)
{
    clear();
    RecordItemReader items(tokenizer, errorText);
    for (int site = 1; site <= kNumberOfSites; ++site) {
        const std::string prefix = "Outstation site control data byte " + intToString(site);
        std::int32_t value = 0;
        // The range 0..127 keeps bit 7, which has no function, clear in bytes read from the file;
        // a failure leaves zero in this byte and every later one.
        if (!items.number(value, 0, 127, prefix + " not found", prefix + " out-of-range")) {
            return false;
        }
        m_siteBytes[static_cast<std::size_t>(site - 1)] = static_cast<std::uint8_t>(value);
    }
    return true;
}
