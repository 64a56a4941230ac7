#pragma once

#include "Protocol/LccToVesk.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Utility/Timestamp.h"

// UPDATE TIME (0x10) from a real LCC to the simulated transponder; the layout of the outstation
// link's under its own code.
class SimTransponderUpdateTime final : public UpdateTimeMessage<LccToVesk> {
public:
    // The time is the local time until describe takes it from the bytes.
    explicit SimTransponderUpdateTime(const ByteSequence& bytes) : UpdateTimeMessage(bytes) {}

    void getTime(Timestamp& time) const { time = m_time; }
    // Rewrites the bytes and the description for the time; the time read stays.
    void setTime(const Timestamp& time) { writeTime(time); }
};
