#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"
#include "Protocol/Records/ExtendedStatus.h"

// EXTENDED STATUS REPLY (0x21): the outstation's extended status in ten bytes after the code.
class ExtendedStatusReply : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x21;
    static constexpr std::size_t messageLength = 11;

    explicit ExtendedStatusReply(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly eleven bytes with the code; a refused message leaves the status as new.
    bool describe() override;

    void getExtendedStatus(ExtendedStatus& status) const { status = m_status; }
    const ExtendedStatus& extendedStatus() const { return m_status; }

private:
    ExtendedStatus m_status;
};
