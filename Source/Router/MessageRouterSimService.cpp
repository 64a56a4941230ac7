#include "Router/MessageRouter.h"

// Simulated-device servicing: filled in by the servicing work.

MessageTag MessageRouter::sendFromSimOutstation(std::uint8_t, const DraskMessage&) { return 0; }
MessageTag MessageRouter::sendFromSimTransponder(std::uint8_t, const DraskMessage&, bool)
{
    return 0;
}
MessageTag MessageRouter::sendFromSimLcc(std::uint8_t, const DraskMessage&, bool) { return 0; }
MessageTag MessageRouter::sendFromIpSimOutstation(std::uint8_t, const DraskMessage&,
                                                  const std::string&)
{
    return 0;
}
void MessageRouter::serviceSimulatedDevice(std::uint8_t) {}
void MessageRouter::sendSimOutstationTrafficData() {}
void MessageRouter::sendSimTransponderTrafficData() {}
void MessageRouter::sendSimLccQueuedTrafficData() {}
void MessageRouter::serviceSimulatedLcc(std::uint8_t) {}
void MessageRouter::resetSimLccOutstations() {}
void MessageRouter::simLinkChanged(std::uint8_t, bool, const std::string&) {}
void MessageRouter::simDeviceRestarted(std::uint8_t) {}
void MessageRouter::logReleasedReply(std::uint8_t, const std::string&, const ByteSequence&, bool)
{
}
