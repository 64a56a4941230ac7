#include "Router/MessageRouter.h"

// Request timers and resends: filled in by the timeout work.

void MessageRouter::trackSentMessage(std::uint8_t, const DraskMessage&, MessageTag) {}
void MessageRouter::trackReceivedMessage(std::uint8_t, std::uint8_t, const DraskMessage&) {}
void MessageRouter::discardQueuedRequests(std::uint8_t, std::uint8_t) {}
void MessageRouter::discardQueuedMessage(std::uint8_t, MessageTag) {}
void MessageRouter::checkOutstationTimeouts() {}
void MessageRouter::checkTransponderTimeouts() {}
void MessageRouter::checkLccTimeouts() {}
void MessageRouter::serviceIpEndpoint(std::uint8_t, const std::string&) {}
void MessageRouter::checkIpOutstationTimeouts(std::uint8_t, const std::string&) {}
void MessageRouter::checkLccTimeoutsAt(std::uint8_t, const std::string&) {}
