#pragma once

#include "Protocol/DraskMessage.h"

// Messages from the program to an outstation (whatever role the program plays on the link).
class VeskToOutstation : public DraskMessage {
public:
    MessageFamily getFamily() const final { return MessageFamily::VeskToOutstation; }

protected:
    // For messages built from fields: empty bytes, empty description.
    VeskToOutstation();
    // For messages built from received bytes: the bytes are kept, the description empty.
    explicit VeskToOutstation(const ByteSequence& bytes);
};
