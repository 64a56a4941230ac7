#pragma once

#include <cstdint>
#include <string>

// The address of one station of the roadside hierarchy: control office, LCC, transponder and
// outstation bytes. The level of a station shows in which bytes are zero. Any four bytes can be
// stored; the range rules belong to the file readers (isValidElectronicAddress).
class ElectronicAddress {
public:
    ElectronicAddress() = default;
    ElectronicAddress(std::uint8_t controlOffice, std::uint8_t lcc, std::uint8_t transponder,
                      std::uint8_t outstation);
    ElectronicAddress(const ElectronicAddress&) = default;
    ElectronicAddress& operator=(const ElectronicAddress&) = default;
    virtual ~ElectronicAddress() = default;

    std::uint8_t getControlOffice() const { return m_controlOffice; }
    std::uint8_t getLcc() const { return m_lcc; }
    std::uint8_t getTransponder() const { return m_transponder; }
    std::uint8_t getOutstation() const { return m_outstation; }

    // Same control office and LCC; the lower bytes are not compared.
    bool isSameLcc(const ElectronicAddress& other) const;
    // Same control office, LCC and transponder; the outstation bytes are not compared.
    bool isSameTransponder(const ElectronicAddress& other) const;

    // "ccc/l/ttt/ooo": three octal digits each, the LCC as one digit of its low three bits.
    // The form the configuration and simulation files use.
    std::string toString() const;

private:
    std::uint8_t m_controlOffice = 0;
    std::uint8_t m_lcc = 0;
    std::uint8_t m_transponder = 0;
    std::uint8_t m_outstation = 0;
};
