#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Records/ExtendedStatus.h"

// One record of the transponder link's EXTENDED STATUS DATA: an outstation's extended status
// with its address.
class TransponderExtendedStatus : public ExtendedStatus {
public:
    TransponderExtendedStatus() = default;
    TransponderExtendedStatus(const ExtendedStatus& status, std::uint8_t address)
        : ExtendedStatus(status),
          m_outstationAddress(address)
    {
    }
    TransponderExtendedStatus(const TransponderExtendedStatus&) = default;
    TransponderExtendedStatus& operator=(const TransponderExtendedStatus&) = default;
    ~TransponderExtendedStatus() override = default;

    void setOutstationAddress(std::uint8_t address) { m_outstationAddress = address; }
    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
    // "Outstation address: 012 (0AH)"
    std::string describeOutstationAddress() const;

private:
    std::uint8_t m_outstationAddress = 0;
};
