#pragma once

#include "Utility/ByteSequence.h"

// Where the router hands what arrives over IP while the Engineer's Terminal runs on that link;
// the terminal's IP driver implements it.
class EtIpSink {
public:
    virtual ~EtIpSink() = default;
    // Appends the bytes to the driver's queue of received messages (thread-safe).
    virtual void queueReceived(const ByteSequence& bytes) = 0;
};
