/*
 * Declares the adapters that bind each script port to a concrete object. ScriptRouterAdapter binds
 * to MessageRouter, the polled and simulated adapters bind to their serial lookups, and
 * IpStationsAdapter binds to the IP client and server lookups, a router link and the LCC. The
 * first three hold references, fixed at construction. IpStationsAdapter holds pointers, any of
 * which may be null. The router and IP adapters keep their members protected, so a derived class
 * can reach the same objects.
 */
#pragma once

#include "Script/ScriptPorts.h"

// Declared by name only. The header never dereferences these types, so the full headers are needed
// only where the calls are made.
class IpRouterLink;
class IpSimSlaveLookup;
class LCC;
class IpSlaveLookup;
class MessageRouter;
class SimSlaveLookup;
class SlaveLookup;

// The script ports over the program's own objects. Nothing is owned; everything outlives the
// adapter.

class ScriptRouterAdapter : public ScriptRouterPort {
public:
    // Holding a reference makes the adapter non-assignable and unable to be rebound to another
    // router after construction.
    explicit ScriptRouterAdapter(MessageRouter& router) : m_router(router) {}
    void process() override;
    void resetTimeouts() override;
    void resetScriptedReplies() override;
    void resetBroadcastLogged() override;
    // The senders and reply switches (ScriptRouterAdapterSenders.cpp).
    void sendDeviceData(std::uint8_t address, bool resend) override;
    void sendDeviceModificationRequest(std::uint8_t address, bool resend) override;
    void sendExtendedStatusRequest(std::uint8_t address, bool resend) override;
    void sendResetDeviceData(std::uint8_t address, bool resend) override;
    void sendOutstationControl(std::uint8_t address, bool resend) override;
    void sendOutstationUpdateTime() override;
    void sendIpDeviceData(std::uint8_t address, const std::string& endpoint, bool resend) override;
    void sendIpDeviceModificationRequest(std::uint8_t address, const std::string& endpoint,
                                         bool resend) override;
    void sendIpExtendedStatusRequest(std::uint8_t address, const std::string& endpoint,
                                     bool resend) override;
    void sendIpResetDeviceData(std::uint8_t address, const std::string& endpoint,
                               bool resend) override;
    void sendIpOutstationControl(std::uint8_t address, const std::string& endpoint,
                                 bool resend) override;
    void sendIpOutstationUpdateTime(std::uint8_t address, const std::string& endpoint) override;
    void sendTprDeviceData(std::uint8_t transponder, std::uint8_t outstation) override;
    void sendTprControlOutstations(std::uint8_t transponder, std::uint8_t outstation) override;
    void sendTprDeviceSoftwareRequest(std::uint8_t transponder, std::uint8_t outstation) override;
    void sendTprExtendedStatusDataRequest(std::uint8_t transponder,
                                          std::uint8_t outstation) override;
    void sendTprRequestFaultReport(std::uint8_t address, bool resend) override;
    void sendTprSiteData(std::uint8_t address, bool resend) override;
    void sendTprStationStatusRequest(std::uint8_t address, bool resend) override;
    void sendTprReset(std::uint8_t address, bool resend) override;
    void sendTprUpdateTime() override;
    void sendLccDeviceData(std::uint8_t transponder, std::uint8_t outstation,
                           const std::string& endpoint) override;
    void sendLccControlOutstations(std::uint8_t transponder, std::uint8_t outstation,
                                   const std::string& endpoint) override;
    void sendLccDeviceSoftwareRequest(std::uint8_t transponder, std::uint8_t outstation,
                                      const std::string& endpoint) override;
    void sendLccExtendedStatusDataRequest(std::uint8_t transponder, std::uint8_t outstation,
                                          const std::string& endpoint) override;
    void sendLccReset(std::uint8_t address, bool resend, bool toLcc,
                      const std::string& endpoint) override;
    void sendLccRequestFaultReport(std::uint8_t address, bool resend, bool toLcc,
                                   const std::string& endpoint) override;
    void sendLccSiteData(std::uint8_t address, bool resend, bool toLcc,
                         const std::string& endpoint) override;
    void sendLccStationStatusRequest(std::uint8_t address, bool resend, bool toLcc,
                                     const std::string& endpoint) override;
    void sendLccPoll(std::uint8_t address, bool resend, const std::string& endpoint) override;
    void sendLccDevicePoll(std::uint8_t address, bool resend, const std::string& endpoint) override;
    void sendLccUpdateTime(const std::string& endpoint) override;
    void sendGenericMessage(std::uint8_t address, const ByteSequence& bytes, bool reply) override;
    void sendGenericBytes(std::uint8_t address, const ByteSequence& bytes) override;
    void sendGenericIpMessage(std::uint8_t address, const std::string& endpoint,
                              const ByteSequence& bytes) override;
    void sendGenericIpReply(std::uint8_t address, const std::string& endpoint,
                            const ByteSequence& bytes) override;
    void sendGenericBroadcast(const ByteSequence& bytes) override;
    // Addresses here are std::int32_t, unlike the std::uint8_t of the send methods. A value such
    // as 256 therefore reaches the router unchanged instead of wrapping to 0.
    void setSimAutoReply(std::int32_t address, std::int32_t replyKind, bool on) override;
    void setAutoAcknowledge(std::int32_t address, std::int32_t alertKind, bool on) override;
    void setReplyDelay(std::int32_t address, std::int32_t milliseconds) override;
    void storeScriptedReply(std::int32_t address, std::int32_t replyKind,
                            const ByteSequence& bytes) override;

protected:
    // Protected, so a derived adapter can send through the same router.
    MessageRouter& m_router;
};

class PollingStationsAdapter : public PollingStationsPort {
public:
    // Every method works through this lookup. No station pointer is cached, so the lookup is asked
    // again on each call.
    explicit PollingStationsAdapter(SlaveLookup& lookup) : m_lookup(lookup) {}
    bool isPolled(std::uint8_t address) const override;
    void addToPollList(std::uint8_t address, bool isOutstation) override;
    void removeFromPollList(std::uint8_t address) override;
    void clearPollList() override;
    std::uint32_t getPollCount() const override;
    bool nextStation(std::uint8_t& address) override;
    void resetStation(std::uint8_t address) override;
    // The observer is only forwarded to the station's pollOnce, and only when a station exists.
    bool pollOnce(std::uint8_t address, FrameObserver* observer) override;
    // Through the adapter every station shares, whether or not the address is polled (the
    // broadcast address never is).
    void transmitFrame(std::uint8_t address, const SDLCFrame& frame) override;
    void noteSentFrame(std::uint8_t address, const SDLCFrame& frame) override;
    bool receiveFrame(std::uint8_t address, SDLCFrame& frame) override;
    bool replyTimedOut(std::uint8_t address) override;

private:
    // Used for the poll list, for per-address stations, and for the shared adapter and SCC device
    // that transmitFrame uses.
    SlaveLookup& m_lookup;
};

class SimulatedStationsAdapter : public SimulatedStationsPort {
public:
    // Bound by reference to the lookup, like the polling adapter.
    explicit SimulatedStationsAdapter(SimSlaveLookup& lookup) : m_lookup(lookup) {}
    void activate(std::uint8_t address, std::int32_t kind) override;
    void deactivate(std::uint8_t address) override;
    void clear() override;
    bool isActive(std::uint8_t address) const override;
    void resetStation(std::uint8_t address) override;
    void activateStation(std::uint8_t address) override;
    void handleFrame(std::uint8_t address, const SDLCFrame& frame) override;
    bool sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame) override;
    void pollTimedOut(std::uint8_t address) override;
    void queueInfoResponse(std::uint8_t address, const ByteSequence& payload) override;
    void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) override;
    void queueRawResponse(std::uint8_t address, const ByteSequence& frameBytes) override;
    void setIgnoreSnrmCount(std::uint8_t address, std::int32_t count) override;
    void setIgnoreAllSnrm(std::uint8_t address) override;
    void setIgnoreAllRr(std::uint8_t address, bool on) override;
    void setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                             std::int32_t ignoreCount) override;
    void setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t n) override;
    void setAnswerEveryNthFrame(std::uint8_t address, std::int32_t n) override;
    // These two override the port's default bodies, which return false and do nothing.
    bool snoopFrame(SDLCFrame& frame) override;
    void reopenLine(std::int32_t profile) override;

private:
    // Gives both per-address stations and the line's adapter and SCC device.
    SimSlaveLookup& m_lookup;
};

// Any of the three may be absent (a program without that mode); its operations then do nothing.
class IpStationsAdapter : public IpStationsPort {
public:
    // The time limit handed to a client station's stop() by removeInstationStation. Outstation
    // removal passes no limit.
    static constexpr std::uint32_t kStationStopMs = 10000;

    // Each pointer is stored as given, and null is allowed for any of them. Every method checks
    // the pointer it needs before use.
    IpStationsAdapter(IpSlaveLookup* clients, IpSimSlaveLookup* servers, IpRouterLink* router,
                      LCC* lcc)
        : m_clients(clients), m_servers(servers), m_router(router), m_lcc(lcc)
    {
    }

    bool hasInstationStation(const std::string& endpoint) const override;
    bool addInstationStation(std::uint8_t address, const std::string& endpoint,
                             bool lccFraming) override;
    bool addInstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                  const std::string& ipAddress, const std::string& subnetMask,
                                  const std::string& localAddress, std::string& message) override;
    bool isInstationConnected(const std::string& endpoint) const override;
    void connectInstation(const std::string& endpoint) override;
    // Overrides a port method that has a default no-op body, unlike most of the pure methods here.
    void startInstation(const std::string& endpoint) override;
    void closeInstation(const std::string& endpoint) override;
    // Closes its connection, stops its thread (10000 ms), then takes it out of the lookup.
    void removeInstationStation(const std::string& endpoint) override;
    void startAllInstations() override;
    void connectAllInstations() override;
    void closeAllInstations() override;
    void stopAllInstations() override;
    void removeAllLocalAddresses() override;
    void deleteAllInstations() override;

    bool hasOutstationStation(const std::string& endpoint) const override;
    bool addOutstationStation(std::uint8_t address, const std::string& endpoint) override;
    bool addOutstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                   const std::string& ipAddress, const std::string& subnetMask,
                                   std::string& message) override;
    bool isOutstationConnected(const std::string& endpoint) const override;
    void startOutstation(const std::string& endpoint) override;
    void disconnectOutstation(const std::string& endpoint) override;
    void restartOutstationListening(const std::string& endpoint) override;
    void stopOutstation(const std::string& endpoint) override;
    void removeOutstationLocalAddress(const std::string& endpoint) override;
    // Stops its thread, then takes it out of the lookup.
    void removeOutstationStation(const std::string& endpoint) override;
    void startAllOutstations() override;
    void restartAllOutstations() override;
    void disconnectAllOutstations() override;
    void stopAllOutstations() override;
    void deleteAllOutstations() override;
    // The sink is only forwarded to the server station's setProcessor. Its lifetime is left to the
    // caller.
    bool setPacketSink(const std::string& endpoint, IpReceivedPacketSink* sink) override;

    // Touches only the LCC pointer, independent of both station lookups.
    void removeLccIpAddress() override;

protected:
    // Client stations, searched by endpoint text. When null, every instation method answers false
    // or does nothing.
    IpSlaveLookup* m_clients;
    // Server stations of the simulated outstations, searched and handled in the same way as
    // m_clients.
    IpSimSlaveLookup* m_servers;
    // Never dereferenced here. It is only passed to the add calls of both lookups.
    IpRouterLink* m_router;
    // Read only by removeLccIpAddress.
    LCC* m_lcc;
};
