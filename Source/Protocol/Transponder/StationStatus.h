#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// The decoded STATION STATUS DATA of a transponder or an LCC: configuration CRC, the two status
// bytes (kept raw, undecoded bits included, and decoded into flags), and the poll and retries
// counters of links 0 to 3. The setters store raw bytes and flags together, so the flags always
// decode the stored bytes. A new record is all zero and renders from its flags.
class StationStatus {
public:
    static constexpr int kLinks = 4;

    StationStatus() = default;
    StationStatus(const StationStatus&) = default;
    StationStatus& operator=(const StationStatus&) = default;
    virtual ~StationStatus() = default;

    void clear() { *this = StationStatus(); }

    void setConfigurationCrc(std::uint8_t high, std::uint8_t low);
    void setStatusByte1(std::uint8_t byte);
    void setStatusByte2(std::uint8_t byte);
    // A link outside 0 to 3 changes nothing.
    void setLinkCounters(std::int32_t link, std::uint16_t pollTx, std::uint16_t retries);
    void setSoftwareModification(std::uint8_t byte) { m_softwareModification = byte; }
    void setStoresTypeNumber(std::uint8_t byte) { m_storesTypeNumber = byte; }
    // Sixteen bytes, four per link: poll TX high, low, retries high, low. Other lengths: nothing.
    void decodeTransmissionCounters(const ByteSequence& counterBytes);

    // Writes the CRC; true when the integrity check did NOT pass.
    bool getConfigurationCrc(std::uint16_t& crc) const;
    void getConfigurationCrcBytes(std::uint8_t& high, std::uint8_t& low) const;
    void getStatusByte1(std::uint8_t& byte) const { byte = m_statusByte1; }
    void getStatusByte2(std::uint8_t& byte) const { byte = m_statusByte2; }
    // A link outside 0 to 3 leaves both untouched.
    void getLinkCounters(std::int32_t link, std::uint32_t& pollTx, std::uint32_t& retries) const;
    // 0 for a link outside 0 to 3.
    std::uint16_t getPollTxCounter(std::int32_t link) const;
    std::uint16_t getRetriesCounter(std::int32_t link) const;
    std::uint8_t getSoftwareModification() const { return m_softwareModification; }
    std::uint8_t getStoresTypeNumber() const { return m_storesTypeNumber; }

    bool isIntegrityCheckPassed() const { return m_integrityCheckPassed; }
    // False for a link outside 0 to 3.
    bool isRetriesThresholdExceeded(std::int32_t link) const;
    bool isNormalMode() const { return m_normalMode; }
    bool hasKnownSlaveComms() const { return m_slaveCommsKnown; }
    bool hasFaults() const { return m_faultsPresent; }
    bool isNotWatchdogReset() const { return !m_watchdogReset; }
    // True when the master link is OK; false when it was re-established.
    bool isMasterLinkOk() const { return m_masterLinkOk; }

    std::string describeConfigurationIntegrity() const;
    std::string describeLink0RetriesThreshold() const { return describeRetriesThreshold(0); }
    std::string describeLink1RetriesThreshold() const { return describeRetriesThreshold(1); }
    std::string describeLink2RetriesThreshold() const { return describeRetriesThreshold(2); }
    std::string describeLink3RetriesThreshold() const { return describeRetriesThreshold(3); }
    // "Link out of bounds" for a link outside 0 to 3.
    std::string describeRetriesThreshold(std::int32_t link) const;
    std::string describeMode() const;
    std::string describeSlaveCommsStatus() const;
    std::string describeFaults() const;
    std::string describeMasterLink() const;
    // A link outside 0 to 3 renders its counter as 0.
    std::string describePollTxCounter(std::int32_t link) const;
    std::string describeRetriesCounter(std::int32_t link) const;
    std::string describeSoftwareModification() const;
    std::string describeStoresTypeNumber() const;

private:
    static bool isLink(std::int32_t link) { return link >= 0 && link < kLinks; }

    std::uint16_t m_configurationCrc = 0;
    bool m_integrityCheckPassed = false;
    bool m_retriesThresholdExceeded[kLinks] = {};
    bool m_normalMode = false;
    bool m_slaveCommsKnown = false;
    bool m_watchdogReset = false;
    bool m_faultsPresent = false;
    bool m_masterLinkOk = false;
    std::uint16_t m_pollTxCounters[kLinks] = {};
    std::uint16_t m_retriesCounters[kLinks] = {};
    std::uint8_t m_softwareModification = 0;
    std::uint8_t m_storesTypeNumber = 0;
    std::uint8_t m_crcHigh = 0;
    std::uint8_t m_crcLow = 0;
    std::uint8_t m_statusByte1 = 0;
    std::uint8_t m_statusByte2 = 0;
};
