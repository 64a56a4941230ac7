/*
 * Supplies do-nothing station ports and a recording driver so script-processor tests can run with
 * no link or network behind them. QuietPollingStations and QuietSimulatedStations answer every
 * query with false or zero and ignore every command. SimulatedOutstationStations knows only the
 * outstation endpoints a test writes into its map. It keeps the packet sinks handed to it for
 * those endpoints and appends the names of some bulk calls to `calls`, so a test can check which
 * were made and in what order. TestScriptDriver counts closes and polls, reports busy while told
 * to, and runs the base loop only while looping is set.
 */
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptPorts.h"

// Station ports that know no station, except the simulated IP outstations the test adds by
// endpoint (with their connected state) and the packet sinks handed to them.
class QuietPollingStations : public PollingStationsPort {
public:
    // No station is ever reported as polled, so code that walks the poll list finds nothing to act
    // on.
    bool isPolled(std::uint8_t) const override { return false; }
    void addToPollList(std::uint8_t, bool) override {}
    void removeFromPollList(std::uint8_t) override {}
    void clearPollList() override {}
    std::uint32_t getPollCount() const override { return 0; }
    // Returns false without writing the out parameter, so the caller's station number is left as
    // it was.
    bool nextStation(std::uint8_t&) override { return false; }
    void resetStation(std::uint8_t) override {}
    bool pollOnce(std::uint8_t, FrameObserver*) override { return false; }
    void transmitFrame(std::uint8_t, const SDLCFrame&) override {}
    void noteSentFrame(std::uint8_t, const SDLCFrame&) override {}
    // The frame argument is left untouched; callers must rely on the false result, not on its
    // contents.
    bool receiveFrame(std::uint8_t, SDLCFrame&) override { return false; }
    bool replyTimedOut(std::uint8_t) override { return false; }
};

class QuietSimulatedStations : public SimulatedStationsPort {
public:
    void activate(std::uint8_t, std::int32_t) override {}
    void deactivate(std::uint8_t) override {}
    void clear() override {}
    bool isActive(std::uint8_t) const override { return false; }
    void resetStation(std::uint8_t) override {}
    void activateStation(std::uint8_t) override {}
    void handleFrame(std::uint8_t, const SDLCFrame&) override {}
    // Reports that no queued response was sent, for any station and frame.
    bool sendQueuedResponse(std::uint8_t, const SDLCFrame&) override { return false; }
    void pollTimedOut(std::uint8_t) override {}
    void queueInfoResponse(std::uint8_t, const ByteSequence&) override {}
    void queueFrameResponse(std::uint8_t, const ByteSequence&) override {}
    void queueRawResponse(std::uint8_t, const ByteSequence&) override {}
    void setIgnoreSnrmCount(std::uint8_t, std::int32_t) override {}
    void setIgnoreAllSnrm(std::uint8_t) override {}
    void setIgnoreAllRr(std::uint8_t, bool) override {}
    void setIgnoreInfoFrames(std::uint8_t, std::int32_t, std::int32_t) override {}
    void setIgnoreEveryNthPoll(std::uint8_t, std::int32_t) override {}
    void setAnswerEveryNthFrame(std::uint8_t, std::int32_t) override {}
};

class SimulatedOutstationStations : public IpStationsPort {
public:
    // Filled directly by the test; an endpoint present with false is known but not connected, and
    // an absent one is unknown.
    std::map<std::string, bool> outstations;  // endpoint -> connected
    // Written only by setPacketSink; the pointers are stored as given, null included, and are not
    // owned here.
    std::map<std::string, IpReceivedPacketSink*> sinks;
    // Holds the names of recorded bulk calls in the order made; per-endpoint calls and
    // startAllOutstations or restartAllOutstations add nothing.
    std::vector<std::string> calls;

    bool hasInstationStation(const std::string&) const override { return false; }
    bool addInstationStation(std::uint8_t, const std::string&, bool) override { return false; }
    bool addInstationLocalAddress(const std::string&, std::int32_t, const std::string&,
                                  const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool isInstationConnected(const std::string&) const override { return false; }
    void connectInstation(const std::string&) override {}
    void closeInstation(const std::string&) override {}
    void removeInstationStation(const std::string&) override {}
    // Each all-instation call only appends its own name, so a test can compare the whole shutdown
    // or start sequence as one list.
    void startAllInstations() override { calls.push_back("startAllInstations"); }
    void connectAllInstations() override { calls.push_back("connectAllInstations"); }
    void closeAllInstations() override { calls.push_back("closeAllInstations"); }
    void stopAllInstations() override { calls.push_back("stopAllInstations"); }
    void removeAllLocalAddresses() override { calls.push_back("removeAllLocalAddresses"); }
    void deleteAllInstations() override { calls.push_back("deleteAllInstations"); }

    bool hasOutstationStation(const std::string& endpoint) const override
    {
        // True for any endpoint in the map, whatever its connected value.
        return outstations.count(endpoint) != 0;
    }
    bool addOutstationStation(std::uint8_t, const std::string&) override { return false; }
    bool addOutstationLocalAddress(const std::string&, std::int32_t, const std::string&,
                                   const std::string&, std::string&) override
    {
        return false;
    }
    bool isOutstationConnected(const std::string& endpoint) const override
    {
        // An unknown endpoint reads as not connected rather than failing.
        const auto found = outstations.find(endpoint);
        return found != outstations.end() && found->second;
    }
    void startOutstation(const std::string&) override {}
    void disconnectOutstation(const std::string&) override {}
    void restartOutstationListening(const std::string&) override {}
    void stopOutstation(const std::string&) override {}
    void removeOutstationLocalAddress(const std::string&) override {}
    void removeOutstationStation(const std::string&) override {}
    void startAllOutstations() override {}
    void restartAllOutstations() override {}
    void disconnectAllOutstations() override { calls.push_back("disconnectAllOutstations"); }
    void stopAllOutstations() override { calls.push_back("stopAllOutstations"); }
    void deleteAllOutstations() override { calls.push_back("deleteAllOutstations"); }
    bool setPacketSink(const std::string& endpoint, IpReceivedPacketSink* sink) override
    {
        // A sink is kept only for a known endpoint; for an unknown one the map is left unchanged
        // and false is returned.
        if (!hasOutstationStation(endpoint))
            return false;
        // A second call for the same endpoint replaces the earlier sink.
        sinks[endpoint] = sink;
        return true;
    }
    void removeLccIpAddress() override { calls.push_back("removeLccIpAddress"); }
};

// A driver for the processor's tests: no link work, busy while told to be, and it records the
// stations it is asked to close. Its thread runs the base loop only when looping is set;
// otherwise the thread ends at once and the test steps the processor itself.
class TestScriptDriver : public ScriptCommsDriver {
public:
    using ScriptCommsDriver::ScriptCommsDriver;
    // Stopping here rather than in the base ends the thread while this object's overrides and
    // atomic fields still exist, since derived members are destroyed before the base destructor
    // runs.
    ~TestScriptDriver() override { stop(10000); }

    // Busy when the test sets the flag or when the base driver itself reports busy.
    bool isBusy() override { return busy.load() || ScriptCommsDriver::isBusy(); }
    // Does no link work: a received frame is only matched against the armed frame.
    void handleFrame(const SDLCFrame& frame) override { checkArmedFrame(frame); }
    void closeAllStations() override { ++closedStations; }
    // Drops every queued action without running any of them.
    void runScheduledActions() override { m_actionQueue.clear(); }
    void poll() override { ++polls; }

protected:
    // With looping false this returns 0 at once, so the thread ends and the test steps the
    // processor by hand.
    std::int32_t run(bool flag) override
    {
        return looping.load() ? ScriptCommsDriver::run(flag) : 0;
    }

public:
    // The fields are atomic because the driver's thread and the test thread both touch them.
    std::atomic<bool> busy{false};
    std::atomic<bool> looping{false};
    std::atomic<int> closedStations{0};
    std::atomic<std::uint64_t> polls{0};
};

