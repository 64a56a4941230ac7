/*
 * Decodes STATION STATUS DATA bytes into flags and counters and renders each item as one text
 * line. Each status-byte setter stores the raw byte and its decoded flags in one step. Every
 * link-indexed method checks the link with isLink and does nothing, returns 0 or false, or renders
 * "Link out of bounds" outside 0 to 3. decodeTransmissionCounters hands each link's four bytes to
 * setLinkCounters. The describe methods read only stored fields, so they reflect whatever the
 * setters last wrote.
 */
#include "Protocol/Transponder/StationStatus.h"

#include "Protocol/Transponder/LinkCodecs.h"
#include "Utility/TextHelpers.h"

void StationStatus::setConfigurationCrc(std::uint8_t high, std::uint8_t low)
{
    m_crcHigh = high;
    m_crcLow = low;
    // Big-endian: high 0x12 and low 0x34 give 0x1234 (4660). The unsigned 256u keeps the product
    // unsigned, and the largest result, 65535, fits the 16 bits.
    m_configurationCrc = static_cast<std::uint16_t>(high * 256u + low);
}

void StationStatus::setStatusByte1(std::uint8_t byte)
{
    m_statusByte1 = byte;
    // Bit 3 is the integrity flag, and bits 4 to 7 are the threshold flags of links 0 to 3. For
    // example, 0x28 sets integrity passed and link 1 exceeded (0x10 << 1 = 0x20). Bits 0 to 2
    // survive only in the raw byte.
    m_integrityCheckPassed = (byte & 0x08) != 0;
    for (int link = 0; link < kLinks; ++link) {
        m_retriesThresholdExceeded[link] = (byte & (0x10 << link)) != 0;
    }
}

void StationStatus::setStatusByte2(std::uint8_t byte)
{
    m_statusByte2 = byte;
    m_normalMode = (byte & 0x01) != 0;
    m_slaveCommsKnown = (byte & 0x02) != 0;
    // Inverted: a set bit 3 means no watchdog reset. A zero byte therefore reads as initialisation
    // after a watchdog reset.
    m_watchdogReset = (byte & 0x08) == 0;
    m_faultsPresent = (byte & 0x10) != 0;
    m_masterLinkOk = (byte & 0x20) != 0;
}

void StationStatus::setLinkCounters(std::int32_t link, std::uint16_t pollTx, std::uint16_t retries)
{
    // Out-of-range links are ignored silently, so a bad index never writes past the four-entry
    // arrays.
    if (!isLink(link))
        return;
    m_pollTxCounters[link] = pollTx;
    m_retriesCounters[link] = retries;
}

void StationStatus::decodeTransmissionCounters(const ByteSequence& counterBytes)
{
    // A wrong length leaves every counter as it was, not zeroed.
    if (counterBytes.size() != 16)
        return;
    for (int link = 0; link < kLinks; ++link) {
        // Each link takes four bytes, so link 2 reads bytes 8 to 11. Bytes 01 02 00 05 give pollTx
        // 258 and retries 5.
        const std::size_t p = static_cast<std::size_t>(link) * 4;
        setLinkCounters(
            link, static_cast<std::uint16_t>(counterBytes[p] * 256u + counterBytes[p + 1]),
            static_cast<std::uint16_t>(counterBytes[p + 2] * 256u + counterBytes[p + 3]));
    }
}

bool StationStatus::getConfigurationCrc(std::uint16_t& crc) const
{
    crc = m_configurationCrc;
    // The CRC is written in every case. The return value is inverted, so a caller that tests it
    // gets true for a failed or missing check.
    return !m_integrityCheckPassed;
}

void StationStatus::getConfigurationCrcBytes(std::uint8_t& high, std::uint8_t& low) const
{
    high = m_crcHigh;
    low = m_crcLow;
}

void StationStatus::getLinkCounters(std::int32_t link, std::uint32_t& pollTx,
                                    std::uint32_t& retries) const
{
    // On a bad link both outputs keep the caller's values, so callers must initialise them.
    if (!isLink(link))
        return;
    pollTx = m_pollTxCounters[link];
    retries = m_retriesCounters[link];
}

std::uint16_t StationStatus::getPollTxCounter(std::int32_t link) const
{
    return isLink(link) ? m_pollTxCounters[link] : 0;
}

std::uint16_t StationStatus::getRetriesCounter(std::int32_t link) const
{
    return isLink(link) ? m_retriesCounters[link] : 0;
}

bool StationStatus::isRetriesThresholdExceeded(std::int32_t link) const
{
    return isLink(link) && m_retriesThresholdExceeded[link];
}

std::string StationStatus::describeConfigurationIntegrity() const
{
    return std::string("Configuration integrity check: ") +
           (m_integrityCheckPassed ? "Passed (" : "Failed or not performed (") +
           wordToHex(m_configurationCrc) + "H)";
}

std::string StationStatus::describeRetriesThreshold(std::int32_t link) const
{
    if (!isLink(link))
        return "Link out of bounds";
    return "Link " + intToString(link) + " transmission retries threshold: " +
           (m_retriesThresholdExceeded[link] ? "Exceeded" : "Not exceeded");
}

std::string StationStatus::describeMode() const
{
    if (m_normalMode)
        return "Mode: NORMAL";
    // The watchdog flag only changes the text outside normal mode.
    return m_watchdogReset ? "Mode: INITIALISATION (due to watchdog reset)"
                           : "Mode: INITIALISATION";
}

std::string StationStatus::describeSlaveCommsStatus() const
{
    return std::string("Slave communication status: ") +
           (m_slaveCommsKnown ? "Known" : "Not known");
}

std::string StationStatus::describeFaults() const
{
    return std::string("Faults: ") + (m_faultsPresent ? "One or more" : "None");
}

std::string StationStatus::describeMasterLink() const
{
    return std::string("Master link: ") + (m_masterLinkOk ? "OK" : "Re-established");
}

std::string StationStatus::describePollTxCounter(std::int32_t link) const
{
    // The given link number is printed as-is, even when it is out of range and the counter reads
    // 0.
    return "Poll TX Link " + intToString(link) + ": " + shortToString(getPollTxCounter(link));
}

std::string StationStatus::describeRetriesCounter(std::int32_t link) const
{
    return "Retries Link " + intToString(link) + ": " + shortToString(getRetriesCounter(link));
}

std::string StationStatus::describeSoftwareModification() const
{
    return "Software modification: " + linkcodec::decimalHex(m_softwareModification);
}

std::string StationStatus::describeStoresTypeNumber() const
{
    return "Stores type number: " + linkcodec::decimalHex(m_storesTypeNumber);
}
