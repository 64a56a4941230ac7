#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE SOFTWARE REPLY (0x25) built by the simulated LCC, one entry per outstation.
class SimLccDevSoftwareReply final : public ListBuilder<LccToInst, DeviceSoftwareReplyKind> {
public:
    explicit SimLccDevSoftwareReply(std::uint8_t lccLink) : ListBuilder(lccLink) {}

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
