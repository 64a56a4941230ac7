#pragma once

#include "Protocol/VeskToOutstation.h"

// DEVICE MODIFICATION REQUEST (0x10): asks for the outstation's software modification and stores type number. The code byte alone.
class DeviceModificationRequest : public VeskToOutstation {
public:
    static constexpr std::uint8_t code = 0x10;

    // For sending: the code byte; the description stays empty.
    DeviceModificationRequest();
    explicit DeviceModificationRequest(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid when the message is the code byte alone; writes nothing.
    bool describe() override;
};
