#pragma once

#include <cstdint>
#include <string>

// One entry of DEVICE SOFTWARE REPLY: an outstation's software modification and stores type
// number, or the mark that no data was available for it (both values 0 on the wire).
class DeviceModification {
public:
    DeviceModification() = default;
    DeviceModification(const DeviceModification&) = default;
    DeviceModification& operator=(const DeviceModification&) = default;
    virtual ~DeviceModification() = default;

    void clear() { *this = DeviceModification(); }

    void setOutstationAddress(std::uint8_t address) { m_outstationAddress = address; }
    void setSoftwareModification(std::uint8_t value) { m_softwareModification = value; }
    void setStoresTypeNumber(std::uint8_t value) { m_storesTypeNumber = value; }
    void setNoData(std::uint8_t noData) { m_noData = noData; }

    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
    void getModification(std::uint8_t& softwareModification, std::uint8_t& storesTypeNumber) const
    {
        softwareModification = m_softwareModification;
        storesTypeNumber = m_storesTypeNumber;
    }
    std::uint8_t hasNoData() const { return m_noData; }

    std::string describeOutstationAddress() const;
    std::string describeSoftwareModification() const;
    std::string describeStoresTypeNumber() const;

private:
    std::uint8_t m_outstationAddress = 0;
    std::uint8_t m_softwareModification = 0;
    std::uint8_t m_storesTypeNumber = 0;
    std::uint8_t m_noData = 0;
};
