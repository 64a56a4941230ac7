/*
 * Stores up to four per-site triples of loop spacing, loop length and lane count, together with
 * how many sites are in use. Every getter and text checks the site against that count and gives 0
 * or Not Defined beyond it. read and the byte constructor fill only the sites in use, while
 * getBytes returns all four triples regardless. Stored values are offsets, turned into metres only
 * in the texts.
 */
#include "Protocol/Records/SiteParameters.h"

#include <algorithm>

#include "Protocol/Records/RecordItemReader.h"
#include "Utility/TextHelpers.h"

namespace {

// Metres with two decimals: 350 -> "3.50".
std::string centimetresText(int centimetres)
{
    return intToString(centimetres / 100) + "." + intToString(centimetres % 100, 10, 2);
}

}  // namespace

SiteParameters::SiteParameters(const ByteSequence& triples, std::int32_t siteCount)
    : m_numberOfSites(std::clamp<std::int32_t>(siteCount, 0, kNumberOfSites))
{
    for (int site = 0; site < m_numberOfSites; ++site) {
        const std::size_t offset = static_cast<std::size_t>(site) * 3;
        m_sites[site].loopSpacing = triples.at(offset);
        m_sites[site].loopLength = triples.at(offset + 1);
        m_sites[site].numberOfLanes = triples.at(offset + 2);
    }
}

void SiteParameters::clear()
{
    // Zeroing all four triples keeps the unused ones zero, as getBytes reports them.
    m_sites.fill(Triple{});
}

std::int32_t SiteParameters::getNumberOfLanes(int site) const
{
    return isSiteInUse(site) ? m_sites[site - 1].numberOfLanes : 0;
}

std::int32_t SiteParameters::getLoopSpacing(int site) const
{
    return isSiteInUse(site) ? m_sites[site - 1].loopSpacing : 0;
}

std::int32_t SiteParameters::getLoopLength(int site) const
{
    return isSiteInUse(site) ? m_sites[site - 1].loopLength : 0;
}

ByteSequence SiteParameters::getBytes() const
{
    ByteSequence bytes;
    bytes.reserve(kNumberOfSites * 3);
    for (const Triple& triple : m_sites) {
        bytes.append(triple.loopSpacing);
        bytes.append(triple.loopLength);
        bytes.append(triple.numberOfLanes);
    }
    return bytes;
}

std::string SiteParameters::getLoopSpacingText(int site) const
{
    if (!isSiteInUse(site)) {
        return "Loop spacing: Not Defined";
    }
    // The stored byte is centimetres above 3.50 m: 25 gives 375 and "Loop spacing: 3.75m", and 255
    // gives "6.05m".
    return "Loop spacing: " + centimetresText(m_sites[site - 1].loopSpacing + 350) + "m";
}

std::string SiteParameters::getLoopLengthText(int site) const
{
    if (!isSiteInUse(site)) {
        return "Loop length: Not Defined";
    }
    // Length counts from 1.00 m: 0 gives "Loop length: 1.00m".
    return "Loop length: " + centimetresText(m_sites[site - 1].loopLength + 100) + "m";
}

std::string SiteParameters::getNumberOfLanesText(int site) const
{
    if (!isSiteInUse(site)) {
        return "Number of lanes: Not Defined";
    }
    return "Number of lanes: " + intToString(m_sites[site - 1].numberOfLanes);
}

bool SiteParameters::read(FileTokenizer& tokenizer, std::string& errorText,
                          std::int32_t numberOfSites)
{
    // The count is set before clear, which leaves it untouched, so even a failed read keeps the
    // new count with zeros in the sites not yet read.
    m_numberOfSites = std::clamp<std::int32_t>(numberOfSites, 0, kNumberOfSites);
    clear();
    // Emptied here so a successful read leaves no earlier message behind.
    errorText.clear();
    RecordItemReader items(tokenizer, errorText);
    for (int site = 0; site < m_numberOfSites; ++site) {
        std::int32_t spacing = 0;
        std::int32_t length = 0;
        std::int32_t lanes = 0;
        // "Oustation" as the system has always spelt it.
        if (!items.number(spacing, 0, 255, "Outstation loop spacing not found",
                          "Oustation loop spacing out-of-range")) {
            return false;
        }
        m_sites[site].loopSpacing = static_cast<std::uint8_t>(spacing);
        if (!items.number(length, 0, 255, "Outstation loop length not found",
                          "Outstation loop length out-of-range")) {
            return false;
        }
        m_sites[site].loopLength = static_cast<std::uint8_t>(length);
        if (!items.number(lanes, 0, 255, "Outstation number of lanes not found",
                          "Outstation number of lanes out-of-range")) {
            return false;
        }
        m_sites[site].numberOfLanes = static_cast<std::uint8_t>(lanes);
    }
    return true;
}
