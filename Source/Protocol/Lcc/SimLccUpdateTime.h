#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// UPDATE TIME (0x10) received by the simulated LCC, which sets its clocks from it.
class SimLccUpdateTime final : public UpdateTimeMessage<InstToLcc> {
public:
    SimLccUpdateTime(const ByteSequence& bytes, std::uint8_t lccLink)
        : UpdateTimeMessage(bytes, lccLink)
    {
    }

    // The time describe decoded; before it, the local time of the object's making.
    void getTime(Timestamp& time) const { time = m_time; }
};
