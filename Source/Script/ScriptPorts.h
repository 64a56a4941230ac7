#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FrameObserver;
class SDLCFrame;

// The router's cyclic work and the resets a script run asks of it.
class ScriptRouterPort {
public:
    virtual ~ScriptRouterPort() = default;
    virtual void process() = 0;
    virtual void resetTimeouts() = 0;
    virtual void resetScriptedReplies() = 0;
    virtual void resetBroadcastLogged() = 0;
};

// The primary-side stations of the serial link and their poll list, by address, as the script
// master driver works them.
class PollingStationsPort {
public:
    virtual ~PollingStationsPort() = default;
    virtual void addToPollList(std::uint8_t address, bool isOutstation) = 0;
    virtual void removeFromPollList(std::uint8_t address) = 0;
    virtual void clearPollList() = 0;
    virtual std::uint32_t getPollCount() = 0;
    virtual bool isInPollList(std::uint8_t address) = 0;
    // Advances the round-robin cursor: the next listed address, or -1 for an empty list.
    virtual std::int32_t nextStation() = 0;
    virtual void resetStation(std::uint8_t address) = 0;
    // One step of the station's poll turn; true when the turn is over. False for an address not
    // in the poll list.
    virtual bool pollOnce(std::uint8_t address, FrameObserver* observer) = 0;
    // Through the shared adapter, no other effect (broadcast frames).
    virtual void transmitFrame(const SDLCFrame& frame) = 0;
    // Sent by the listed station, which then awaits its reply; false when not listed.
    virtual bool noteSentFrame(std::uint8_t address, const SDLCFrame& frame) = 0;
    virtual bool receiveFrame(std::uint8_t address, SDLCFrame& frame) = 0;
    virtual bool replyTimedOut(std::uint8_t address) = 0;
};

// The simulated secondary stations of the serial link, by address: which answer, their
// handling of received frames, prepared answers and fault injection. Station operations on an
// inactive address do nothing (false where there is a result).
class SimulatedStationsPort {
public:
    static constexpr std::int32_t kOutstationKind = 0;
    static constexpr std::int32_t kTransponderKind = 1;

    virtual ~SimulatedStationsPort() = default;
    virtual void activate(std::uint8_t address, std::int32_t kind) = 0;
    virtual void deactivate(std::uint8_t address) = 0;
    virtual void clear() = 0;
    virtual bool isActive(std::uint8_t address) = 0;
    // The station itself: back to offline with every fault setting and queue cleared, then
    // from offline to disconnected.
    virtual void resetStation(std::uint8_t address) = 0;
    virtual void activateStation(std::uint8_t address) = 0;
    virtual void handleFrame(std::uint8_t address, const SDLCFrame& frame) = 0;
    virtual bool sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame) = 0;
    // A whole frame (address, control, I-field) sent as the station's next response.
    virtual void queueRawResponse(std::uint8_t address, const ByteSequence& frameBytes) = 0;
    // Prepared answers to I-frames: an I-field (INFORESPONSE INFO) or a whole frame (FRAME).
    virtual void queueInfoResponse(std::uint8_t address, const ByteSequence& infoField) = 0;
    virtual void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) = 0;
    virtual void setIgnoreSnrmCount(std::uint8_t address, std::int32_t count) = 0;
    virtual void setIgnoreAllSnrm(std::uint8_t address) = 0;
    virtual void setIgnoreAllRr(std::uint8_t address, bool on) = 0;
    virtual void setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                                     std::int32_t ignoreCount) = 0;
    virtual void setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t ratio) = 0;
    virtual void setAnswerEveryNthFrame(std::uint8_t address, std::int32_t count) = 0;
};

// The IP stations of the script's IP modes, found by their endpoint text ("a.b.c.d:port"): the
// client stations of the instation modes and the simulated outstation servers. Operations on an
// endpoint without a station do nothing (false where there is a result).
class IpStationsPort {
public:
    virtual ~IpStationsPort() = default;

    // Client stations (INSTATION, IPINSTLCC).
    virtual bool addStation(std::uint8_t address, const std::string& endpoint,
                            std::uint8_t frameKind) = 0;
    virtual bool hasStation(const std::string& endpoint) = 0;
    // Starts its thread unless it runs already; false when there is no station.
    virtual bool startStation(const std::string& endpoint) = 0;
    virtual bool connectStation(const std::string& endpoint) = 0;
    virtual void closeConnection(const std::string& endpoint) = 0;
    virtual void stopStation(const std::string& endpoint, std::uint32_t timeoutMs) = 0;
    virtual bool removeStation(const std::string& endpoint) = 0;
    virtual bool isStationConnected(const std::string& endpoint) = 0;
    virtual void closeAll() = 0;
    virtual void stopAll() = 0;
    virtual void removeAllLocalAddresses() = 0;
    virtual void deleteAll() = 0;

    // Simulated outstation servers (OUTSTATION).
    virtual bool hasSimStation(const std::string& endpoint) = 0;
    // Starts its thread unless it runs already; false when there is no station.
    virtual bool startSimStation(const std::string& endpoint) = 0;
    virtual void restartListening(const std::string& endpoint) = 0;
    virtual void disconnectSimStation(const std::string& endpoint) = 0;
    virtual void stopSimStation(const std::string& endpoint) = 0;
    virtual void removeSimLocalAddress(const std::string& endpoint) = 0;
    virtual bool removeSimStation(const std::string& endpoint) = 0;
    virtual bool isSimStationConnected(const std::string& endpoint) = 0;
    virtual void startAllSim() = 0;
    virtual void restartAllSim() = 0;
    virtual void disconnectAllSim() = 0;
    virtual void stopAllSim() = 0;
    virtual void deleteAllSim() = 0;
};
