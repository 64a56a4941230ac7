#pragma once

#include <cstdint>

#include "Protocol/Transponder/DeviceModification.h"
#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// DEVICE SOFTWARE REPLY (0x25) of the simulated transponder, one three-byte entry per outstation.
class SimTprDevSoftwareReply final
    : public ListBuilder<VeskToLcc, DeviceSoftwareReplyKind, kSimTransponder> {
public:
    SimTprDevSoftwareReply() = default;

    // Both values 0: no data was available for the outstation.
    void addDevice(std::uint8_t outstationAddress, std::uint8_t softwareModification,
                   std::uint8_t storesTypeNumber)
    {
        DeviceModification entry;
        entry.setOutstationAddress(outstationAddress);
        entry.setSoftwareModification(softwareModification);
        entry.setStoresTypeNumber(storesTypeNumber);
        entry.setNoData(softwareModification == 0 && storesTypeNumber == 0 ? 1 : 0);
        addEntry(linkcodec::encodeDeviceSoftwareEntry(outstationAddress, softwareModification,
                                                      storesTypeNumber),
                 linkcodec::deviceSoftwareEntryText(entry));
    }
};
