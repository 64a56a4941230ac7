#pragma once

#include <cstdint>
#include <string>

#include "Protocol/LccToVesk.h"
#include "Protocol/Simulation/SimulationShapes.h"

// DEVICE DATA (0x4A) from a real LCC for an outstation behind the simulated transponder: the
// outstation's address, then the outstation link's layout one byte later.
class SimTransponderDeviceData final
    : public SimDeviceDataMessage<LccToVesk, DeviceDataKind, true> {
public:
    explicit SimTransponderDeviceData(const ByteSequence& bytes) : SimDeviceDataMessage(bytes) {}

    // 0 before a successful describe.
    std::uint8_t getOutstationAddress() const { return m_fields ? m_fields->address : 0; }
    std::string describeOutstationAddress() const
    {
        return linkcodec::addressLine(kSimTransponder, getOutstationAddress());
    }
};
