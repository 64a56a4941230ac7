#pragma once

#include "Protocol/DraskMessage.h"

// Messages the simulated transponder sends to its LCC.
class VeskToLcc : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::VeskToLcc; }

protected:
    // For messages built from fields: empty bytes, empty description.
    VeskToLcc();
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit VeskToLcc(const ByteSequence& bytes);
};
