#pragma once

#include "Protocol/Transponder/LinkMessageShapes.h"
#include "Protocol/VeskToLcc.h"

// DEVICE SOFTWARE REPLY (0x25) of the simulated transponder, one three-byte entry per outstation.
class SimTprDevSoftwareReply final
    : public DeviceSoftwareReplyBuilder<VeskToLcc, DeviceSoftwareReplyKind, kSimTransponder> {
public:
    SimTprDevSoftwareReply() = default;
};
