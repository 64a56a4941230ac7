#pragma once

#include "Protocol/DraskMessage.h"

// Messages a real LCC sends to the simulated transponder.
class LccToVesk : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::LccToVesk; }

protected:
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit LccToVesk(const ByteSequence& bytes);
};
