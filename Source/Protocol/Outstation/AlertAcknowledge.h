#pragma once

#include <cstdint>

#include "Protocol/VeskToOutstation.h"

// ALERT ACKNOWLEDGE (0x34): confirms a received DRASK ALERT by its sequence number.
class AlertAcknowledge : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x34;

    // For sending: the low 8 bits of the sequence number are sent.
    explicit AlertAcknowledge(std::int32_t sequenceNumber);
    explicit AlertAcknowledge(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly two bytes with the code.
    bool describe() override;
};
