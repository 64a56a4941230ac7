#pragma once

#include <cstdint>

#include "Protocol/LccToVesk.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// CONTROL OUTSTATIONS (0xB4) from a real LCC: for each outstation behind the simulated
// transponder its address and the control bytes of its sites 1 to 4. A message whose length is
// not 1 plus whole groups of five is refused.
class SimTprControlOutstations final
    : public ControlOutstationsMessage<LccToVesk, kSimTransponder> {
public:
    explicit SimTprControlOutstations(const ByteSequence& bytes) : ControlOutstationsMessage(bytes)
    {
    }

    // In message order, an address given twice listed twice; false (address untouched) outside
    // the list.
    bool getOutstationAddress(std::int32_t index, std::uint8_t& address) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) {
            return false;
        }
        address = m_records[static_cast<std::size_t>(index)].address;
        return true;
    }
    // The control bytes of the outstation's last group; false (record untouched) when no group
    // names it.
    bool getSiteControlData(std::uint8_t outstationAddress, SiteControlData& siteControlData) const
    {
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            if (it->address == outstationAddress) {
                siteControlData = it->control;
                return true;
            }
        }
        return false;
    }
};
