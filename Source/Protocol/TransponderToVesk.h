#pragma once

#include "Protocol/DraskMessage.h"

// Messages from a transponder to the program; also the requests that simulated outstations receive.
class TransponderToVesk : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::TransponderToVesk; }

protected:
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit TransponderToVesk(const ByteSequence& bytes);
};
