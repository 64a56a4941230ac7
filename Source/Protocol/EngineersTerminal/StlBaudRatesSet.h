#pragma once

#include <cstdint>

#include "MultiThread/CriticalSection.h"
#include "Protocol/EngineersTerminal/StlRates.h"
#include "Protocol/VeskToOutstation.h"

// STL SET BAUD RATE (0xC8): the rates the device is to use on its five links. One instance is
// shared by the main window (the rates chosen in its dialog) and the serial driver (the rates the
// device reported, and the message it sends); every access to the rates and bytes goes through
// the lock, and the driver sends a copy taken under it.
class StlBaudRatesSet : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0xC8;

    // Empty bytes and rates 0 until the first setRates.
    StlBaudRatesSet();
    // Copies bytes, rates and description, taken under the source's lock.
    StlBaudRatesSet(const StlBaudRatesSet& other);
    StlBaudRatesSet& operator=(const StlBaudRatesSet& other);
    ~StlBaudRatesSet() override;

    std::string getName() const override;
    // True for the 11 bytes of the set; the description is rebuilt from the stored rates.
    bool describe() override;

    void setRates(std::uint16_t etr, std::uint16_t upstream, std::uint16_t downstreamLink1,
                  std::uint16_t downstreamLink2, std::uint16_t oal);
    void getRates(std::uint16_t& etr, std::uint16_t& upstream, std::uint16_t& downstreamLink1,
                  std::uint16_t& downstreamLink2, std::uint16_t& oal) const;
    StlRates rates() const;

private:
    mutable CriticalSection m_lock;
    StlRates m_rates;
};
