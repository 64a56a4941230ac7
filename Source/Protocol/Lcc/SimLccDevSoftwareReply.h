#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE SOFTWARE REPLY (0x25) built by the simulated LCC, one entry per outstation.
class SimLccDevSoftwareReply final
    : public DeviceSoftwareReplyBuilder<LccToInst, DeviceSoftwareReplyKind> {
public:
    explicit SimLccDevSoftwareReply(std::uint8_t lccLink) : DeviceSoftwareReplyBuilder(lccLink) {}
};
