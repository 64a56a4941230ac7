#pragma once

#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/TransponderToVesk.h"
#include "Utility/Timestamp.h"

// UPDATE TIME (0x01) from a real transponder to a simulated outstation: hours 0-23, minutes and
// seconds 0-59, exactly four bytes.
class SimOutstationUpdateTime final
    : public UpdateTimeMessage<TransponderToVesk, SimOutstationUpdateTimeKind> {
public:
    // The time is the local time until describe takes it from the bytes.
    explicit SimOutstationUpdateTime(const ByteSequence& bytes) : UpdateTimeMessage(bytes) {}

    void getTime(Timestamp& time) const { time = m_time; }
    // Rewrites the bytes and the description for the time; the time read stays.
    void setTime(const Timestamp& time) { writeTime(time); }
};
