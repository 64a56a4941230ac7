#pragma once

#include <cstdint>
#include <string>

#include "Protocol/VeskToOutstation.h"

class SiteControlData;

// OUTSTATION CONTROL (0x12): enables or disables seven functions at each of the four sites.
// Code, then one control byte per site (bit 7 unused; a received message with it set is invalid).
class OutstationControl : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x12;
    static constexpr std::size_t messageLength = 5;

    // For sending: the code and the record's four site bytes, with the sending text.
    explicit OutstationControl(const SiteControlData& siteControlData);
    explicit OutstationControl(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly five bytes with the code and no site byte above 7FH; appends the
    // received text of each site as it is checked.
    bool describe() override;
};
