#pragma once

#include <cstdint>

#include "Protocol/LccToInst.h"
#include "Protocol/Transponder/LinkMessageShapes.h"

// MESSAGE ACKNOWLEDGE sent by the simulated LCC: the code of the acknowledged message.
class SimLccAcknowledge final : public AcknowledgeMessage<LccToInst> {
public:
    explicit SimLccAcknowledge(std::uint8_t acknowledgedCode) : AcknowledgeMessage(std::uint8_t{1})
    {
        build(acknowledgedCode);
    }
};
