#pragma once

#include "Script/ScriptPorts.h"

class IpRouterLink;
class IpSimSlaveLookup;
class IpSlaveLookup;
class MessageRouter;
class SimSlaveLookup;
class SlaveLookup;

// The script ports over the program's own objects. Nothing is owned; everything outlives the
// adapter.

class ScriptRouterAdapter : public ScriptRouterPort {
public:
    explicit ScriptRouterAdapter(MessageRouter& router) : m_router(router) {}
    void process() override;
    void resetTimeouts() override;
    void resetScriptedReplies() override;
    void resetBroadcastLogged() override;

protected:
    MessageRouter& m_router;
};

class PollingStationsAdapter : public PollingStationsPort {
public:
    explicit PollingStationsAdapter(SlaveLookup& lookup) : m_lookup(lookup) {}
    void addToPollList(std::uint8_t address, bool isOutstation) override;
    void removeFromPollList(std::uint8_t address) override;
    void clearPollList() override;
    std::uint32_t getPollCount() override;
    bool isInPollList(std::uint8_t address) override;
    std::int32_t nextStation() override;
    void resetStation(std::uint8_t address) override;
    bool pollOnce(std::uint8_t address, FrameObserver* observer) override;
    void transmitFrame(const SDLCFrame& frame) override;
    bool noteSentFrame(std::uint8_t address, const SDLCFrame& frame) override;
    bool receiveFrame(std::uint8_t address, SDLCFrame& frame) override;
    bool replyTimedOut(std::uint8_t address) override;

private:
    SlaveLookup& m_lookup;
};

class SimulatedStationsAdapter : public SimulatedStationsPort {
public:
    explicit SimulatedStationsAdapter(SimSlaveLookup& lookup) : m_lookup(lookup) {}
    void activate(std::uint8_t address, std::int32_t kind) override;
    void deactivate(std::uint8_t address) override;
    void clear() override;
    bool isActive(std::uint8_t address) override;
    void resetStation(std::uint8_t address) override;
    void activateStation(std::uint8_t address) override;
    void handleFrame(std::uint8_t address, const SDLCFrame& frame) override;
    bool sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame) override;
    void queueRawResponse(std::uint8_t address, const ByteSequence& frameBytes) override;
    void queueInfoResponse(std::uint8_t address, const ByteSequence& infoField) override;
    void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) override;
    void setIgnoreSnrmCount(std::uint8_t address, std::int32_t count) override;
    void setIgnoreAllSnrm(std::uint8_t address) override;
    void setIgnoreAllRr(std::uint8_t address, bool on) override;
    void setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                             std::int32_t ignoreCount) override;
    void setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t ratio) override;
    void setAnswerEveryNthFrame(std::uint8_t address, std::int32_t count) override;

private:
    SimSlaveLookup& m_lookup;
};

// Either lookup may be absent (a program without that mode); its operations then do nothing.
class IpStationsAdapter : public IpStationsPort {
public:
    IpStationsAdapter(IpSlaveLookup* clients, IpSimSlaveLookup* servers, IpRouterLink* router)
        : m_clients(clients), m_servers(servers), m_router(router)
    {
    }

    bool addStation(std::uint8_t address, const std::string& endpoint,
                    std::uint8_t frameKind) override;
    bool hasStation(const std::string& endpoint) override;
    bool startStation(const std::string& endpoint) override;
    bool connectStation(const std::string& endpoint) override;
    void closeConnection(const std::string& endpoint) override;
    void stopStation(const std::string& endpoint, std::uint32_t timeoutMs) override;
    bool removeStation(const std::string& endpoint) override;
    bool isStationConnected(const std::string& endpoint) override;
    void closeAll() override;
    void stopAll() override;
    void removeAllLocalAddresses() override;
    void deleteAll() override;

    bool hasSimStation(const std::string& endpoint) override;
    bool startSimStation(const std::string& endpoint) override;
    void restartListening(const std::string& endpoint) override;
    void disconnectSimStation(const std::string& endpoint) override;
    void stopSimStation(const std::string& endpoint) override;
    void removeSimLocalAddress(const std::string& endpoint) override;
    bool removeSimStation(const std::string& endpoint) override;
    bool isSimStationConnected(const std::string& endpoint) override;
    void startAllSim() override;
    void restartAllSim() override;
    void disconnectAllSim() override;
    void stopAllSim() override;
    void deleteAllSim() override;

protected:
    IpSlaveLookup* m_clients;
    IpSimSlaveLookup* m_servers;
    IpRouterLink* m_router;
};
