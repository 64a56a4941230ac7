#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// What the passive IP monitor asks of the message router, which implements it later. A place is
// the endpoint text ("a.b.c.d:port") of the outstation end of the captured traffic. Every call
// comes from the monitor's capture thread.
class IpMonitorRouterLink {
public:
    virtual ~IpMonitorRouterLink() = default;

    // One application message an outstation sent. An empty place makes the router find the
    // outstation by its address.
    virtual void receiveIpMonitorMessage(std::uint8_t address, const std::string& place,
                                         const ByteSequence& bytes) = 0;
    // One application message sent to an outstation.
    virtual void receiveIpMonitorOutstationMessage(std::uint8_t address, const std::string& place,
                                                   const ByteSequence& bytes) = 0;
    // Stream bytes that failed the frame checks: reason 2, 4, 5, 6 or 7.
    virtual void reportBadIpPacket(const std::string& place, const ByteSequence& bytes,
                                   std::int32_t reason, bool truncated) = 0;
    // The TCP connection of the outstation at that place opened or closed.
    virtual void setIpConnected(const std::string& place, bool connected) = 0;
};
