#pragma once

#include "Protocol/DraskMessage.h"

// Messages from an outstation to the program.
class OutstationToVesk : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::OutstationToVesk; }

protected:
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit OutstationToVesk(const ByteSequence& bytes);
};
