#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// What the IP stations (client and simulated) ask of the message router, which implements it
// later. A device is named by its endpoint text ("a.b.c.d:port"). Every call comes from the
// station's own thread. process, resetTimeouts and simLinkChanged have the LAPB link's
// signatures, so that one router override serves both links.
class IpRouterLink {
public:
    virtual ~IpRouterLink() = default;

    // The router's cyclic work (simulated stations call it once per cycle).
    virtual void process() = 0;
    // Clears pending request timers and resend counts of the current mode.
    virtual void resetTimeouts() = 0;
    // One message received on a TCP link (flag 0 from the stations); bytes that are not a valid
    // message are reported by the router as invalid.
    virtual void receiveIp(const std::string& endpoint, const ByteSequence& bytes,
                           std::uint8_t flag) = 0;
    // The TCP connection of an endpoint is up or down.
    virtual void setIpConnected(const std::string& endpoint, bool connected) = 0;
    // A simulated station's client came or went (only the station's own close reports down).
    virtual void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) = 0;
    // Once per station cycle: the request timers of that device, or what a simulated device has
    // pending.
    virtual void serviceIpEndpoint(std::uint8_t address, const std::string& endpoint) = 0;
    // A frame that failed the checks: reason 2, 4, 5, 6 or 7, with the bytes dropped.
    virtual void reportBadIpPacket(const std::string& endpoint, const ByteSequence& bytes,
                                   std::int32_t reason, bool truncated) = 0;
    // A delayed reply of a simulated station has waited its delay and goes out now: logged as
    // sent (ipFlag true from the stations).
    virtual void logReleasedReply(std::uint8_t address, const std::string& endpoint,
                                  const ByteSequence& bytes, bool ipFlag) = 0;
};
