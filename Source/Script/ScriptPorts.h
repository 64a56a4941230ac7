#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FrameObserver;
class IpReceivedPacketSink;
class SDLCFrame;

// What the script runtime uses of the rest of the program, each as a small port so that the
// runtime is tested against recording fakes; the adapters over the real classes live beside
// them (ScriptPortAdapters). Stations are named by address (serial) or by their endpoint text
// "a.b.c.d:port" (IP); an operation on a station that does not exist does nothing and answers
// false.

// The message router: its cyclic work and the resets around a run. Called on the script driver's
// thread.
class ScriptRouterPort {
public:
    virtual ~ScriptRouterPort() = default;
    // Application time-outs, resends, queued simulated traffic: once per pass of the driver loop.
    virtual void process() = 0;
    virtual void resetTimeouts() = 0;
    // Every automatic reply on again, scripted replies, reply delays and overrides forgotten.
    virtual void resetScriptedReplies() = 0;
    virtual void resetBroadcastLogged() = 0;

    // What a script sends: the router builds each message and routes it by its own mode. resend
    // false marks a first transmission; toLcc: for the LCC itself rather than the transponder
    // behind it; endpoint: the device's "a.b.c.d:port" ("0.0.0.0" for the serial LCC).
    // Outstation link, serial and IP.
    virtual void sendDeviceData(std::uint8_t address, bool resend) = 0;
    virtual void sendDeviceModificationRequest(std::uint8_t address, bool resend) = 0;
    virtual void sendExtendedStatusRequest(std::uint8_t address, bool resend) = 0;
    virtual void sendResetDeviceData(std::uint8_t address, bool resend) = 0;
    virtual void sendOutstationControl(std::uint8_t address, bool resend) = 0;
    virtual void sendOutstationUpdateTime() = 0;
    virtual void sendIpDeviceData(std::uint8_t address, const std::string& endpoint,
                                  bool resend) = 0;
    virtual void sendIpDeviceModificationRequest(std::uint8_t address, const std::string& endpoint,
                                                 bool resend) = 0;
    virtual void sendIpExtendedStatusRequest(std::uint8_t address, const std::string& endpoint,
                                             bool resend) = 0;
    virtual void sendIpResetDeviceData(std::uint8_t address, const std::string& endpoint,
                                       bool resend) = 0;
    virtual void sendIpOutstationControl(std::uint8_t address, const std::string& endpoint,
                                         bool resend) = 0;
    virtual void sendIpOutstationUpdateTime(std::uint8_t address, const std::string& endpoint) = 0;
    // Transponder link.
    virtual void sendTprDeviceData(std::uint8_t transponder, std::uint8_t outstation) = 0;
    virtual void sendTprControlOutstations(std::uint8_t transponder, std::uint8_t outstation) = 0;
    virtual void sendTprDeviceSoftwareRequest(std::uint8_t transponder,
                                              std::uint8_t outstation) = 0;
    virtual void sendTprExtendedStatusDataRequest(std::uint8_t transponder,
                                                  std::uint8_t outstation) = 0;
    virtual void sendTprRequestFaultReport(std::uint8_t address, bool resend) = 0;
    virtual void sendTprSiteData(std::uint8_t address, bool resend) = 0;
    virtual void sendTprStationStatusRequest(std::uint8_t address, bool resend) = 0;
    virtual void sendTprReset(std::uint8_t address, bool resend) = 0;
    virtual void sendTprUpdateTime() = 0;
    // LCC link.
    virtual void sendLccDeviceData(std::uint8_t transponder, std::uint8_t outstation,
                                   const std::string& endpoint) = 0;
    virtual void sendLccControlOutstations(std::uint8_t transponder, std::uint8_t outstation,
                                           const std::string& endpoint) = 0;
    virtual void sendLccDeviceSoftwareRequest(std::uint8_t transponder, std::uint8_t outstation,
                                              const std::string& endpoint) = 0;
    virtual void sendLccExtendedStatusDataRequest(std::uint8_t transponder, std::uint8_t outstation,
                                                  const std::string& endpoint) = 0;
    virtual void sendLccReset(std::uint8_t address, bool resend, bool toLcc,
                              const std::string& endpoint) = 0;
    virtual void sendLccRequestFaultReport(std::uint8_t address, bool resend, bool toLcc,
                                           const std::string& endpoint) = 0;
    virtual void sendLccSiteData(std::uint8_t address, bool resend, bool toLcc,
                                 const std::string& endpoint) = 0;
    virtual void sendLccStationStatusRequest(std::uint8_t address, bool resend, bool toLcc,
                                             const std::string& endpoint) = 0;
    virtual void sendLccPoll(std::uint8_t address, bool resend, const std::string& endpoint) = 0;
    virtual void sendLccDevicePoll(std::uint8_t address, bool resend,
                                   const std::string& endpoint) = 0;
    virtual void sendLccUpdateTime(const std::string& endpoint) = 0;
    // Script-defined messages: the bytes as they stand, wrapped as the mode's pass-through
    // message. reply: the TPRLCC reply form.
    virtual void sendGenericMessage(std::uint8_t address, const ByteSequence& bytes,
                                    bool reply) = 0;
    virtual void sendGenericBytes(std::uint8_t address, const ByteSequence& bytes) = 0;
    virtual void sendGenericIpMessage(std::uint8_t address, const std::string& endpoint,
                                      const ByteSequence& bytes) = 0;
    // From a simulated IP device.
    virtual void sendGenericIpReply(std::uint8_t address, const std::string& endpoint,
                                    const ByteSequence& bytes) = 0;
    virtual void sendGenericBroadcast(const ByteSequence& bytes) = 0;

    // How the router answers as a simulated device, per address 0 to 255 (others ignored).
    virtual void setSimAutoReply(std::int32_t address, std::int32_t replyKind, bool on) = 0;
    virtual void setAutoAcknowledge(std::int32_t address, std::int32_t alertKind, bool on) = 0;
    // The delay of a simulated IP outstation's replies; a delayed reply is not logged.
    virtual void setReplyDelay(std::int32_t address, std::int32_t milliseconds) = 0;
    virtual void storeScriptedReply(std::int32_t address, std::int32_t replyKind,
                                    const ByteSequence& bytes) = 0;
};

// The polled stations of the serial link (MODE TPROS and LCCTPR): the poll list and the station
// of each address in it.
class PollingStationsPort {
public:
    virtual ~PollingStationsPort() = default;
    // The address is in the poll list (its station exists for the script).
    virtual bool isPolled(std::uint8_t address) const = 0;
    virtual void addToPollList(std::uint8_t address, bool isOutstation) = 0;
    virtual void removeFromPollList(std::uint8_t address) = 0;
    virtual void clearPollList() = 0;
    virtual std::uint32_t getPollCount() const = 0;
    // The next listed address after the cursor, round robin; false for an empty list.
    virtual bool nextStation(std::uint8_t& address) = 0;

    // The station of a listed address.
    virtual void resetStation(std::uint8_t address) = 0;
    // One turn of automatic polling; every response frame also goes to the observer.
    virtual bool pollOnce(std::uint8_t address, FrameObserver* observer) = 0;
    virtual void transmitFrame(std::uint8_t address, const SDLCFrame& frame) = 0;
    virtual void noteSentFrame(std::uint8_t address, const SDLCFrame& frame) = 0;
    // A response frame when one arrived; false meanwhile.
    virtual bool receiveFrame(std::uint8_t address, SDLCFrame& frame) = 0;
    // True once the reply to the last frame sent has timed out.
    virtual bool replyTimedOut(std::uint8_t address) = 0;
};

// The simulated stations of the serial link (MODE OSTPR and TPRLCC): which addresses answer,
// what they answer and which faults they show.
class SimulatedStationsPort {
public:
    virtual ~SimulatedStationsPort() = default;
    // kind: 0 outstation, 1 transponder.
    virtual void activate(std::uint8_t address, std::int32_t kind) = 0;
    virtual void deactivate(std::uint8_t address) = 0;
    virtual void clear() = 0;
    // The station of the address answers on the link.
    virtual bool isActive(std::uint8_t address) const = 0;

    // The station of an active address.
    virtual void resetStation(std::uint8_t address) = 0;
    virtual void activateStation(std::uint8_t address) = 0;
    virtual void handleFrame(std::uint8_t address, const SDLCFrame& frame) = 0;
    virtual bool sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame) = 0;
    virtual void pollTimedOut(std::uint8_t address) = 0;
    // Prepared answers: an information field, a whole frame in place of the next answer, a raw
    // frame sent as it stands.
    virtual void queueInfoResponse(std::uint8_t address, const ByteSequence& payload) = 0;
    virtual void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) = 0;
    virtual void queueRawResponse(std::uint8_t address, const ByteSequence& frameBytes) = 0;
    // Faults.
    virtual void setIgnoreSnrmCount(std::uint8_t address, std::int32_t count) = 0;
    virtual void setIgnoreAllSnrm(std::uint8_t address) = 0;
    virtual void setIgnoreAllRr(std::uint8_t address, bool on) = 0;
    virtual void setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                                     std::int32_t ignoreCount) = 0;
    virtual void setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t n) = 0;
    virtual void setAnswerEveryNthFrame(std::uint8_t address, std::int32_t n) = 0;

    // The line the simulated stations answer on, as the script's slave driver reads it: the next
    // frame seen on it (false when none came or there is no adapter), and the adapter opened
    // again with a link profile.
    virtual bool snoopFrame(SDLCFrame& frame)
    {
        (void)frame;
        return false;
    }
    virtual void reopenLine(std::int32_t profile) { (void)profile; }
};

// The IP stations of the IP modes: the instation's client stations (MODE INSTATION and IPINSTLCC)
// and the simulated outstations' server stations (MODE OUTSTATION), by endpoint text, and the
// LCC's own IP address of the configuration.
class IpStationsPort {
public:
    virtual ~IpStationsPort() = default;

    // Client stations.
    virtual bool hasInstationStation(const std::string& endpoint) const = 0;
    // lccFraming: the station frames its messages as the IP LCC link does.
    virtual bool addInstationStation(std::uint8_t address, const std::string& endpoint,
                                     bool lccFraming) = 0;
    // False with the reason in message.
    virtual bool addInstationLocalAddress(const std::string& endpoint,
                                          std::int32_t interfaceNumber,
                                          const std::string& ipAddress,
                                          const std::string& subnetMask,
                                          const std::string& localAddress,
                                          std::string& message) = 0;
    virtual bool isInstationConnected(const std::string& endpoint) const = 0;
    virtual void connectInstation(const std::string& endpoint) = 0;
    // Starts the station's thread unless it runs already (POLL ADD of a single station).
    virtual void startInstation(const std::string& endpoint) { (void)endpoint; }
    virtual void closeInstation(const std::string& endpoint) = 0;
    // Stops, closes and deletes the station of the endpoint.
    virtual void removeInstationStation(const std::string& endpoint) = 0;
    virtual void startAllInstations() = 0;
    virtual void connectAllInstations() = 0;
    virtual void closeAllInstations() = 0;
    virtual void stopAllInstations() = 0;
    virtual void removeAllLocalAddresses() = 0;
    virtual void deleteAllInstations() = 0;

    // Server stations of the simulated outstations.
    virtual bool hasOutstationStation(const std::string& endpoint) const = 0;
    virtual bool addOutstationStation(std::uint8_t address, const std::string& endpoint) = 0;
    virtual bool addOutstationLocalAddress(const std::string& endpoint,
                                           std::int32_t interfaceNumber,
                                           const std::string& ipAddress,
                                           const std::string& subnetMask,
                                           std::string& message) = 0;
    virtual bool isOutstationConnected(const std::string& endpoint) const = 0;
    virtual void startOutstation(const std::string& endpoint) = 0;
    virtual void disconnectOutstation(const std::string& endpoint) = 0;
    virtual void restartOutstationListening(const std::string& endpoint) = 0;
    virtual void stopOutstation(const std::string& endpoint) = 0;
    virtual void removeOutstationLocalAddress(const std::string& endpoint) = 0;
    // Stops and deletes the station of the endpoint.
    virtual void removeOutstationStation(const std::string& endpoint) = 0;
    virtual void startAllOutstations() = 0;
    virtual void restartAllOutstations() = 0;
    virtual void disconnectAllOutstations() = 0;
    virtual void stopAllOutstations() = 0;
    virtual void deleteAllOutstations() = 0;
    // Where the station of the endpoint hands every packet it reads; null for none. False when
    // there is no such station.
    virtual bool setPacketSink(const std::string& endpoint, IpReceivedPacketSink* sink) = 0;

    // The configuration's LCC gives up its IP address (end of an IPINSTLCC run).
    virtual void removeLccIpAddress() = 0;
};
