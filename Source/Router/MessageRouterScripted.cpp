#include "Router/MessageRouter.h"

// Scripted and automatic replies: filled in by the scripted-reply work.

void MessageRouter::setSimAutoReply(std::int32_t, std::int32_t, std::uint8_t) {}
bool MessageRouter::getSimAutoReply(std::uint8_t address, std::int32_t kind) const
{
    return kind < 0 || kind >= kAutoReplyKinds ||
           m_autoReply[address][static_cast<std::size_t>(kind)].load() != 0;
}
void MessageRouter::resetScriptedReplies() {}
void MessageRouter::storeScriptedReply(std::int32_t, std::int32_t, const ByteSequence&) {}
ByteSequence MessageRouter::takeScriptedReply(std::int32_t, std::int32_t) const { return {}; }
void MessageRouter::receiveAtScriptedSimOutstation(std::uint8_t, const ByteSequence&, bool) {}
void MessageRouter::receiveAtScriptedIpSimOutstation(const std::string&, const ByteSequence&, bool)
{
}
void MessageRouter::receiveAtScriptedSimTransponder(std::uint8_t, const ByteSequence&, std::uint8_t,
                                                    std::uint8_t, bool, bool)
{
}
