#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/ElectronicAddress.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/StationModelLookup.h"

class FileTokenizer;
class Transponder;

// One outstation as the configuration file describes it: its addresses, IP settings and five
// configuration records. Its transponder owns it once its reading has succeeded; afterwards only
// the OAL address changes. It takes no lock of its own: the owner's lock guards it.
class StaticOutstation : public OutstationLookup {
public:
    static constexpr std::int32_t kSoftwareModification = 1;
    static constexpr std::int32_t kStoresTypeNumber = 206;

    // All-zero electronic address, empty texts, no sites, default records.
    explicit StaticOutstation(Transponder* owner);
    StaticOutstation(const StaticOutstation&) = delete;
    StaticOutstation& operator=(const StaticOutstation&) = delete;
    ~StaticOutstation() override = default;

    Transponder* getOwner() const { return m_owner; }

    // Reads one outstation of the configuration file: electronic and geographic address, the IP
    // items the flags ask for, the number of sites and the five records. On failure writes one
    // message into the error text and returns false.
    bool read(FileTokenizer& tokenizer, std::string& errorText, bool ipFlag, bool lccIpFlag);

    // The geographic address, one blank, the electronic address in its text form.
    std::string getName() const;

    ElectronicAddress getElectronicAddress() const { return m_electronicAddress; }
    // The outstation byte of the electronic address.
    std::uint8_t getAddress() const { return m_electronicAddress.getOutstation(); }
    std::string getGeographicAddress() const { return m_geographicAddress; }
    std::string getIpAddress() const { return m_ipAddress; }
    std::string getOalAddress() const { return m_oalAddress; }
    void setOalAddress(const std::string& oalAddress) { m_oalAddress = oalAddress; }
    std::string getSubnetMask() const { return m_subnetMask; }
    std::string getGateway() const { return m_gateway; }
    std::int32_t getNumberOfSites() const { return m_numberOfSites; }

    // The owned records themselves, not copies.
    CommonConfiguration& getCommonConfiguration() { return m_commonConfiguration; }
    const CommonConfiguration& getCommonConfiguration() const { return m_commonConfiguration; }
    LoopConfiguration& getLoopConfiguration() { return m_loopConfiguration; }
    const LoopConfiguration& getLoopConfiguration() const { return m_loopConfiguration; }
    SiteParameters& getSiteParameters() { return m_siteParameters; }
    const SiteParameters& getSiteParameters() const { return m_siteParameters; }
    SiteControlData& getSiteControlData() { return m_siteControlData; }
    const SiteControlData& getSiteControlData() const { return m_siteControlData; }
    AlgorithmParameters& getAlgorithmParameters() { return m_algorithmParameters; }
    const AlgorithmParameters& getAlgorithmParameters() const { return m_algorithmParameters; }

    std::uint8_t getSoftwareModification() const
    {
        return static_cast<std::uint8_t>(m_softwareModification);
    }
    std::uint8_t getStoresTypeNumber() const
    {
        return static_cast<std::uint8_t>(m_storesTypeNumber);
    }

    // Filled by the configuration file reader while it reads the outstation.
    void setElectronicAddress(const ElectronicAddress& address) { m_electronicAddress = address; }
    void setGeographicAddress(const std::string& text) { m_geographicAddress = text; }
    void setIpAddress(const std::string& text) { m_ipAddress = text; }
    void setSubnetMask(const std::string& text) { m_subnetMask = text; }
    void setGateway(const std::string& text) { m_gateway = text; }
    void setNumberOfSites(std::int32_t numberOfSites) { m_numberOfSites = numberOfSites; }

    // OutstationLookup: the configured algorithm parameters.
    ByteSequence getAlgorithmParameterBytes(int index) const override;

private:
    Transponder* m_owner;
    ElectronicAddress m_electronicAddress;
    std::string m_geographicAddress;
    std::string m_ipAddress;
    std::string m_oalAddress;
    std::string m_subnetMask;
    std::string m_gateway;
    std::int32_t m_numberOfSites = 0;
    CommonConfiguration m_commonConfiguration;
    LoopConfiguration m_loopConfiguration;
    SiteParameters m_siteParameters;
    SiteControlData m_siteControlData;
    AlgorithmParameters m_algorithmParameters;
    std::int32_t m_softwareModification = kSoftwareModification;
    std::int32_t m_storesTypeNumber = kStoresTypeNumber;
};
