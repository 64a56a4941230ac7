#include "Router/MessageRouter.h"

// Link state and responding devices: filled in by the timeout work.

void MessageRouter::setConnected(std::uint8_t, bool) {}
void MessageRouter::setIpConnected(const std::string&, bool) {}
void MessageRouter::setResponding(std::uint8_t, bool) {}
void MessageRouter::reportUnsolicitedFrame(const ByteSequence&) {}
