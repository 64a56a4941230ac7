#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"

// DEVICE MODIFICATION REPLY (0x20): the outstation's software modification and stores type
// number, one byte each.
class DeviceModificationReply : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x20;

    explicit DeviceModificationReply(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly three bytes with the code.
    bool describe() override;

    // Meaningful after a successful describe().
    void getModification(std::uint8_t& modification, std::uint8_t& storesType) const;

private:
    std::uint8_t m_modification = 0;
    std::uint8_t m_storesType = 0;
};
