#include "Router/MessageRouter.h"

// IP monitor decoding: filled in by the receive work.

void MessageRouter::receiveIpMonitorMessage(std::uint8_t, const std::string&, const ByteSequence&)
{
}
void MessageRouter::receiveIpMonitorOutstationMessage(std::uint8_t, const std::string&,
                                                      const ByteSequence&)
{
}
void MessageRouter::reportBadIpPacket(const std::string&, const ByteSequence&, std::int32_t, bool)
{
}
