#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"

// STL LOOP STATUS REQUEST (0xD5): asks the device for its loop activation and fault counters.
class StlLoopStatusRequest : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0xD5;

    StlLoopStatusRequest();

    std::string getName() const override;
    // Built only by the program: true, no description.
    bool describe() override;
};
