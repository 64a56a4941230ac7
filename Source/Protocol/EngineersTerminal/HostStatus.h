#pragma once

#include <cstdint>

#include "Protocol/OutstationToVesk.h"

// HOST STATUS (0x24), from the device at the other end of the Engineer's Terminal link: its
// type (1 outstation, anything else transponder), its address and its logging control bits.
class HostStatus : public OutstationToVesk {
public:
    static constexpr std::uint8_t code = 0x24;
    static constexpr std::size_t messageLength = 4;

    explicit HostStatus(const ByteSequence& bytes);

    std::string getName() const override;
    // Valid for exactly four bytes with the code.
    bool describe() override;

    // Reads the fields without a check: call after a successful describe().
    void getStatus(bool& isOutstation, std::uint8_t& address, bool& alertsOrLink0,
                   bool& vehicleDataOrLink1) const;

    // The text of the two logging bits (0 to 3) for an outstation or a transponder.
    static const char* loggingText(int value, bool isOutstation);
};
