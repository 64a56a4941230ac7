#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"

// STL FAULT REPORT REQUEST (0xC1): asks the device for its fault records.
class StlFaultReportRequest : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0xC1;

    StlFaultReportRequest();

    std::string getName() const override;
    // Built only by the program: true, no description.
    bool describe() override;
};
