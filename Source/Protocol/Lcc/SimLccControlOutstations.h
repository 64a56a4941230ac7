#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// CONTROL OUTSTATIONS (0xB4) received by the simulated LCC, which keeps each record's control data.
class SimLccControlOutstations final : public ControlOutstationsMessage<InstToLcc, kSimLccDecoder> {
public:
    SimLccControlOutstations(const ByteSequence& bytes, std::uint8_t lccLink)
        : ControlOutstationsMessage(bytes, lccLink)
    {
    }

    // The address of record index; false (address untouched) outside the records.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) {
            return false;
        }
        address = m_records[static_cast<std::size_t>(index)].address;
        return true;
    }
    // The control data of the last record naming the address; false (untouched) for none.
    bool findOutstation(std::uint8_t address, SiteControlData& control) const
    {
        for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
            if (record->address == address) {
                control = record->control;
                return true;
            }
        }
        return false;
    }
};
