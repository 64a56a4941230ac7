#pragma once

#include "Protocol/Simulation/SimulationShapes.h"
#include "Protocol/TransponderToVesk.h"

// DEVICE DATA (0x13) from a real transponder: the whole configuration of a simulated outstation.
class SimDeviceData final
    : public SimDeviceDataMessage<TransponderToVesk, SimDeviceDataKind, false> {
public:
    explicit SimDeviceData(const ByteSequence& bytes) : SimDeviceDataMessage(bytes) {}
};
