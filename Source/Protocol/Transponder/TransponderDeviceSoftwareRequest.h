#pragma once

#include <cstdint>

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// DEVICE SOFTWARE REQUEST (0x23) to a transponder.
class TransponderDeviceSoftwareRequest final
    : public AddressListRequest<VeskToTransponder, DeviceSoftwareRequestKind, kTransponderLink> {
public:
    // One outstation address, 0xFF for all.
    explicit TransponderDeviceSoftwareRequest(std::uint8_t address) { build(address); }
    explicit TransponderDeviceSoftwareRequest(const ByteSequence& bytes) : AddressListRequest(bytes)
    {
    }
};
