#include "Router/MessageRouter.h"

// Send path: filled in by the send-path work.

MessageTag MessageRouter::send(std::uint8_t, const DraskMessage&, const std::string&, bool)
{
    return 0;
}

MessageTag MessageRouter::sendToOutstation(std::uint8_t, const DraskMessage&) { return 0; }
MessageTag MessageRouter::sendToTransponder(std::uint8_t, const DraskMessage&, bool) { return 0; }
MessageTag MessageRouter::sendToLcc(std::uint8_t, const DraskMessage&, bool) { return 0; }
MessageTag MessageRouter::sendToIpOutstation(std::uint8_t, const DraskMessage&, const std::string&)
{
    return 0;
}
MessageTag MessageRouter::sendToIpLcc(std::uint8_t, const DraskMessage&, const std::string&, bool)
{
    return 0;
}
MessageTag MessageRouter::sendToLccEndpoint(std::uint8_t, const std::string&, const DraskMessage&)
{
    return 0;
}
void MessageRouter::logLccRequest(std::uint8_t, const std::string&, const DraskMessage&) {}
