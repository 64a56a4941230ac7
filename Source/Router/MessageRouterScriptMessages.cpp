#include "Router/MessageRouter.h"

// Script-defined messages: filled in by the scripted-reply work.

void MessageRouter::sendGenericMessage(std::uint8_t, const ByteSequence&, bool) {}
void MessageRouter::sendGenericBytes(std::uint8_t, const ByteSequence&, bool) {}
void MessageRouter::sendGenericIpMessage(std::uint8_t, const std::string&, const ByteSequence&,
                                         bool)
{
}
void MessageRouter::sendGenericIpReply(std::uint8_t, const std::string&, const ByteSequence&) {}
void MessageRouter::sendGenericBroadcast(const ByteSequence&) {}
