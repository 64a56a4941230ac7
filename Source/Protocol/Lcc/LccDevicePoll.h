#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// DEVICE POLL (0xBC) from the instation; always the LCC link's own.
class LccDevicePoll final : public SingleByteMessage<InstToLcc, DevicePollKind> {
public:
    LccDevicePoll() : SingleByteMessage(std::uint8_t{1}) { build(); }
};
