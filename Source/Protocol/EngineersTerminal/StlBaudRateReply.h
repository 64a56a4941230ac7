#pragma once

#include <cstdint>

#include "Protocol/EngineersTerminal/StlRates.h"
#include "Protocol/OutstationToVesk.h"

// STL BAUD RATE REPLY (0xC9): the rates of the device's five links, laid out as STL SET BAUD RATE.
class StlBaudRateReply : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0xC9;

    explicit StlBaudRateReply(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly 11 bytes with the code; takes the rates.
    bool describe() override;

    // Valid after describe() returned true.
    void getRates(std::uint16_t& etr, std::uint16_t& upstream, std::uint16_t& downstreamLink1,
                  std::uint16_t& downstreamLink2, std::uint16_t& oal) const;
    const StlRates& rates() const { return m_rates; }

private:
    StlRates m_rates;
};
