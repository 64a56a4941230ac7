#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FileTokenizer;

// The detector sites of an outstation: how many there are and, per site, the loop spacing (in
// centimetres above 3.50 m), the loop length (in centimetres above 1.00 m) and the number of lanes.
// Only the triples of the sites up to the number of sites are in use; the others stay zero.
class SiteParameters {
public:
    static constexpr int kNumberOfSites = 4;

    SiteParameters() = default;
    // Copies the first siteCount triples (spacing, length, lanes per site, site 1 first) and keeps
    // the count. A count outside 0..4 is taken as the nearest of them; bytes missing from the
    // sequence count as 0.
    SiteParameters(const ByteSequence& triples, std::int32_t siteCount);
    SiteParameters(const SiteParameters&) = default;
    SiteParameters& operator=(const SiteParameters&) = default;
    virtual ~SiteParameters() = default;

    // Zeroes the four triples; the number of sites stays.
    void clear();

    // Takes the number of sites (limited to 0..4), then reads spacing, length and lanes of each
    // site from the configuration file. Empties the error text first; on the first failure writes
    // one message and returns false, keeping the items read before it.
    bool read(FileTokenizer& tokenizer, std::string& errorText, std::int32_t numberOfSites);

    std::int32_t getNumberOfSites() const { return m_numberOfSites; }
    // For a site 1..number of sites; 0 for any other site.
    std::int32_t getNumberOfLanes(int site) const;
    std::int32_t getLoopSpacing(int site) const;
    std::int32_t getLoopLength(int site) const;

    // The four triples in site order, always 12 bytes whatever the number of sites.
    ByteSequence getBytes() const;

    // "Loop spacing: 3.50m"; "... Not Defined" for a site outside 1..number of sites.
    std::string getLoopSpacingText(int site) const;
    std::string getLoopLengthText(int site) const;
    std::string getNumberOfLanesText(int site) const;

private:
    struct Triple {
        std::uint8_t loopSpacing = 0;
        std::uint8_t loopLength = 0;
        std::uint8_t numberOfLanes = 0;
    };

    bool isSiteInUse(int site) const { return site >= 1 && site <= m_numberOfSites; }

    std::int32_t m_numberOfSites = 0;
    std::array<Triple, kNumberOfSites> m_sites{};
};
