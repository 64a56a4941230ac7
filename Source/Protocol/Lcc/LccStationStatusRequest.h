#pragma once

#include <cstdint>

#include "Protocol/InstToLcc.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// STATION STATUS REQUEST (0x20) from the instation.
class LccStationStatusRequest final
    : public SingleByteMessage<InstToLcc, StationStatusRequestKind> {
public:
    explicit LccStationStatusRequest(std::uint8_t lccLink) : SingleByteMessage(lccLink) { build(); }
};
