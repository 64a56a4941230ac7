#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FileTokenizer;

// One control byte per site, site 1 first: a set bit enables a function at that site.
// Bit 0 incident detection HIOCC1, 1 flow threshold, 2 traffic data, 3 speed threshold,
// 4 reset faulty detectors, 5 incident detection HIOCC2, 6 vehicle presence; bit 7 has no function.
class SiteControlData {
public:
    static constexpr int kNumberOfSites = 4;
    static constexpr int kFlagsPerSite = 7;

    // The seven flags of a site in the order the flag operations use: HIOCC1, flow threshold,
    // traffic data, speed threshold, vehicle presence, reset faulty detectors, HIOCC2. These are
    // bits 0, 1, 2, 3, 6, 4, 5 of the site byte.
    static constexpr std::array<int, kFlagsPerSite> kFlagBits = {0, 1, 2, 3, 6, 4, 5};

    // Four zero bytes.
    SiteControlData();
    // Keeps the bytes as given (4 expected).
    explicit SiteControlData(const ByteSequence& siteBytes);
    // Sites 1 to 4 in turn, seven flags each in the order of kFlagBits.
    explicit SiteControlData(const std::array<bool, kNumberOfSites * kFlagsPerSite>& flags);
    SiteControlData(const SiteControlData&) = default;
    SiteControlData& operator=(const SiteControlData&) = default;
    virtual ~SiteControlData() = default;

    void clear();

    // Reads the four site control bytes (0..127) of the configuration file, whatever the number
    // of sites. On the first failure writes one message and returns false.
    bool read(FileTokenizer& tokenizer, std::string& errorText);

    ByteSequence getBytes() const { return m_siteBytes; }
    // The byte of site 1..4; 0 for any other site.
    std::uint8_t getSiteByte(int site) const;

    // Site 1..4: the seven bits of the site byte, true. Any other site: all false, false.
    bool getSiteFlags(int site, bool& hiocc1, bool& flowThreshold, bool& trafficData,
                      bool& speedThreshold, bool& vehiclePresence, bool& resetFaultyDetectors,
                      bool& hiocc2) const;

    // The texts take the site index 0..3 (site 1 is index 0).
    std::string getHiocc1Text(int siteIndex) const;
    std::string getFlowThresholdText(int siteIndex) const;
    std::string getTrafficDataText(int siteIndex) const;
    std::string getSpeedThresholdText(int siteIndex) const;
    std::string getResetFaultyDetectorsText(int siteIndex) const;
    std::string getHiocc2Text(int siteIndex) const;
    std::string getVehiclePresenceText(int siteIndex) const;

private:
    std::string bitText(int siteIndex, int bit, const char* label, const char* undefinedText) const;

    ByteSequence m_siteBytes;
};
