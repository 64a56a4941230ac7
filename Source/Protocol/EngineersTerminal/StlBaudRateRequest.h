#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"

// STL BAUD RATE REQUEST (0xC7): asks the device for the rates of its five links.
class StlBaudRateRequest : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0xC7;

    StlBaudRateRequest();

    std::string getName() const override;
    // Built only by the program: true, no description.
    bool describe() override;
};
