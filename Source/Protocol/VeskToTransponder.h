#pragma once

#include "Protocol/DraskMessage.h"

// Messages from the program to a transponder; also what simulated outstations answer a real transponder.
class VeskToTransponder : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::VeskToTransponder; }

protected:
    // For messages built from fields: empty bytes, empty description.
    VeskToTransponder();
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit VeskToTransponder(const ByteSequence& bytes);
};
