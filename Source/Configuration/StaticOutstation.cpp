/*
 * Reads one outstation of the configuration file token by token in a fixed order, checking each
 * item against the owning transponder: the outstation byte and the IP address may not repeat
 * another of its outstations, and the electronic address must lie on the same transponder. Each
 * item is stored as soon as it passes, so a failure part-way leaves the earlier ones set.
 * RecordItemReader turns a missing token into the unexpected-end text and each failed check into
 * the one error message.
 */
#include "Configuration/StaticOutstation.h"

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Protocol/Records/RecordItemReader.h"
#include "Utility/FileTokenizer.h"
#include "Utility/Socket.h"
#include "Utility/TextHelpers.h"

StaticOutstation::StaticOutstation(Transponder* owner) : m_owner(owner) {}

std::string StaticOutstation::getName() const
{
    return m_geographicAddress + " " + m_electronicAddress.toString();
}

ByteSequence StaticOutstation::getAlgorithmParameterBytes(int index) const
{
    return m_algorithmParameters.getParameters(index);
}

bool StaticOutstation::read(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag,
                            bool lccIpFlag)
{
    // Stays "Unknown" when the record has no IP items.
    m_ipAddress = "Unknown";
    std::string token;
    RecordItemReader items(tokenizer, errorText);
    auto take = [&]() { return items.take(token, LCC::kUnexpectedEndText); };

    // Electronic address: a re-definition is told whatever the address's own check says.
    if (!take()) {
        return false;
    }
    std::uint8_t controlOffice = 0;
    std::uint8_t lcc = 0;
    std::uint8_t transponder = 0;
    std::uint8_t outstation = 0;
    const bool valid = isValidElectronicAddress(token, controlOffice, lcc, transponder, outstation);
    const ElectronicAddress address(controlOffice, lcc, transponder, outstation);
    if (m_owner && m_owner->getStaticOutstation(outstation)) {
        return items.fail("Re-definition of Outstation " + address.toString());
    }
    // Without an owner there is nothing to check against, so the address is refused.
    if (!valid || !m_owner || !address.isSameTransponder(m_owner->getElectronicAddress())) {
        return items.fail("Invalid Outstation electronic address");
    }
    m_electronicAddress = address;

    if (!take()) {
        return false;
    }
    if (!isValidGeographicAddress(token)) {
        return items.fail("Invalid Outstation geographic address");
    }
    m_geographicAddress = token;

    if (ipFlag) {
        if (!take()) {
            return false;
        }
        std::uint32_t ip = 0;
        std::uint16_t port = 0;
        // An address whose text starts with '0' is refused even when it parses.
        if (!parseAddressAndPort(token, ip, port) || token[0] == '0') {
            return items.fail("Invalid Outstation IP address or port");
        }
        if (m_owner && m_owner->getStaticOutstationByIpAddress(token)) {
            return items.fail("Re-definition IP Address of Outstation " + token);
        }
        m_ipAddress = token;
        if (lccIpFlag) {
            if (!take()) {
                return false;
            }
            if (!parseIpAddress(token, ip) || token == "0.0.0.0") {
                return items.fail("Invalid Outstation subnet mask");
            }
            m_subnetMask = token;
            if (!take()) {
                return false;
            }
            if (!parseIpAddress(token, ip)) {
                return items.fail("Invalid IP Outstation gateway address");
            }
            m_gateway = token;
        }
    }

    if (!take()) {
        return false;
    }
    std::int32_t sites = 0;
    // Only 1 to 4 sites pass; 0 or 5 fails.
    if (!parseNumber(token, sites, 1, 4)) {
        return items.fail("Number of sites out-of-range");
    }
    // The count is stored first because the site parameters read takes it; the records then follow
    // in file order and the first failure stops the rest.
    m_numberOfSites = sites;

    // The record readers have their own end-of-file messages.
    return m_commonConfiguration.read(tokenizer, errorText) &&
           m_loopConfiguration.read(tokenizer, errorText) &&
           m_siteParameters.read(tokenizer, errorText, m_numberOfSites) &&
           m_siteControlData.read(tokenizer, errorText) &&
           m_algorithmParameters.read(tokenizer, errorText);
}
