#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"
#include "Utility/Timestamp.h"

// UPDATE TIME (0x01) on the outstation link: sets the outstation's clock. Code, hours,
// minutes, seconds.
class OutstationUpdateTime : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x01;
    static constexpr std::size_t messageLength = 4;

    // For sending: the local time now.
    OutstationUpdateTime();
    explicit OutstationUpdateTime(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly four bytes with the code and a time of day in range.
    bool describe() override;

    // Rewrites the bytes and the description from the time, taken unchanged.
    void setTime(const Timestamp& time);
};
