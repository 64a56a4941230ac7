#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Records/ExtendedStatus.h"

// One record of the LCC link's EXTENDED STATUS DATA on the instation side: an outstation's
// extended status with its address, which it names "Outstation Address: ".
class LccExtendedStatus : public ExtendedStatus {
public:
    LccExtendedStatus() = default;
    LccExtendedStatus(const ExtendedStatus& status, std::uint8_t address)
        : ExtendedStatus(status),
          m_outstationAddress(address)
    {
    }
    LccExtendedStatus(const LccExtendedStatus&) = default;
    LccExtendedStatus& operator=(const LccExtendedStatus&) = default;
    ~LccExtendedStatus() override = default;

    void setOutstationAddress(std::uint8_t address) { m_outstationAddress = address; }
    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
    // "Outstation Address: 012 (0AH)"
    std::string describeOutstationAddress() const;

private:
    std::uint8_t m_outstationAddress = 0;
};
