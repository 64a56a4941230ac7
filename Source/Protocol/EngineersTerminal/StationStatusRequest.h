#pragma once

#include <cstdint>

#include "Protocol/VeskToTransponder.h"

// STATION STATUS REQUEST (0x15), sent on the Engineer's Terminal link to a transponder: the
// code byte alone.
class StationStatusRequest : public VeskToTransponder {
public:
    static constexpr std::uint8_t code = 0x15;

    // The code byte; the description stays empty.
    StationStatusRequest();

    std::string getName() const override;
    // Built only by the program: always true.
    bool describe() override;
};
