#include "Router/MessageRouter.h"

// Simulated-device receive handlers: filled in by the simulated-receive work.

void MessageRouter::trackSimOutstationSent(std::uint8_t, const DraskMessage&, MessageTag) {}
void MessageRouter::trackSimTransponderSent(std::uint8_t, const DraskMessage&, MessageTag) {}
void MessageRouter::trackSimLccSent(std::uint8_t, const DraskMessage&, MessageTag) {}
void MessageRouter::trackSimOutstationReceived(std::uint8_t, const DraskMessage&) {}
void MessageRouter::trackSimTransponderReceived(std::uint8_t, std::uint8_t, const DraskMessage&) {}
void MessageRouter::trackSimLccReceived(std::uint8_t, std::uint8_t, const DraskMessage&) {}
void MessageRouter::receiveAtSimOutstation(std::uint8_t, const ByteSequence&, bool) {}
void MessageRouter::receiveAtIpSimOutstation(const std::string&, const ByteSequence&, bool) {}
void MessageRouter::receiveAtSimTransponder(std::uint8_t, const ByteSequence&, std::uint8_t,
                                            std::uint8_t, bool, bool)
{
}
void MessageRouter::receiveAtSimLcc(std::uint8_t, std::uint8_t, const ByteSequence&, std::uint8_t,
                                    std::uint8_t, bool, bool)
{
}
