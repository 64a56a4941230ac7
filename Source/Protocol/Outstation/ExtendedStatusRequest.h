#pragma once

#include "Protocol/VeskToOutstation.h"

// EXTENDED STATUS REQUEST (0x11): asks for the outstation's extended status. The code byte alone.
class ExtendedStatusRequest : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x11;

    // For sending: the code byte; the description stays empty.
    ExtendedStatusRequest();
    explicit ExtendedStatusRequest(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid when the message is the code byte alone; writes nothing.
    bool describe() override;
};
