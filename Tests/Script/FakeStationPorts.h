/*
 * Fakes for three station ports a script driver talks to: the polled line, the simulated stations
 * and the IP stations. Each derives from fakeports::Recorder, whose record joins a name and its
 * arguments into one log line through join and text. The port methods log and then update public
 * containers that a test fills beforehand or inspects afterwards. Queries such as isPolled,
 * isActive and the connected checks read those containers without logging, and the receive-style
 * methods pop frames the test queued.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Comms/FrameObserver.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Script/ScriptPorts.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

// Recording fakes of the script's station ports. Each call is kept as one text, the name and its
// arguments ("addToPollList(5,1)"; byte lists in hexadecimal, frames as their bytes), so a test
// compares the order of calls exactly. The state a driver reads back is kept as the real objects
// would keep it; what a station answers is set by the test.

namespace fakeports {

// The no-argument case of join, so record("clearPollList") logs "clearPollList()".
inline std::string join()
{
    return {};
}

// Picks a format from the argument's exact type at compile time. Strings pass as given, byte lists
// go through bytesToHex, frames go through bytesToHex of getBytes(false), and bools print as 0 or
// 1. Every other type prints as a signed decimal, so uint8_t addresses show as numbers.
template <typename T>
std::string text(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, ByteSequence>)
        return bytesToHex(value);
    else if constexpr (std::is_same_v<T, SDLCFrame>)
        return bytesToHex(value.getBytes(false));
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else
        return std::to_string(static_cast<long long>(value));
}

// The first argument gets no leading comma and each later one gets ",", so join(5, true) is "5,1".
template <typename First, typename... Rest>
std::string join(const First& first, const Rest&... rest)
{
    std::string result = text(first);
    ((result += "," + text(rest)), ...);
    return result;
}

class Recorder {
public:
    // Public, so tests read or clear it directly; entries keep call order.
    std::vector<std::string> calls;

    void clearCalls() { calls.clear(); }
    std::string lastCall() const { return calls.empty() ? std::string() : calls.back(); }
    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            // rfind from position 0 can only match at the start, so this is a prefix test: "addTo"
            // selects the "addToPollList(...)" entries.
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        }
        return found;
    }

protected:
    // Callable from const members: the const_cast lets it append to calls through a const this.
    template <typename... Args>
    void record(const std::string& name, const Args&... args) const
    {
        const_cast<Recorder*>(this)->calls.push_back(name + "(" + join(args...) + ")");
    }
};

}  // namespace fakeports

// The poll list with the lookup's round-robin cursor. A turn lasts turnSteps calls of pollOnce
// (1 unless set per address); before a turn ends, the frames queued in turnFrames for the
// address go to the observer. Replies to hand-sent frames come from replies; replyTimedOut
// answers from timedOut.
class FakePollingStations : public PollingStationsPort, public fakeports::Recorder {
public:
    // Kept ordered, so nextStation can walk the addresses by value.
    std::set<std::uint8_t> pollList;
    // The turn length in pollOnce calls for each address; an address without an entry gets turns
    // of one call.
    std::map<std::uint8_t, std::int32_t> turnSteps;
    // Frames delivered to the observer, one per pollOnce call for a polled address.
    std::map<std::uint8_t, std::deque<SDLCFrame>> turnFrames;
    // Answers for receiveFrame, popped one per call, oldest first.
    std::map<std::uint8_t, std::deque<SDLCFrame>> replies;
    // Addresses whose next replyTimedOut answers true; that answer removes the entry.
    std::set<std::uint8_t> timedOut;
    // The last address nextStation handed out; 255 makes the next call start from the lowest
    // polled address.
    std::int32_t cursor = 255;
    // Counts every pollOnce call, including calls for addresses that are not polled.
    std::int32_t pollOnceCalls = 0;
    // One entry for each completed turn, in order.
    std::vector<std::uint8_t> turnsEnded;

    bool isPolled(std::uint8_t address) const override { return pollList.count(address) != 0; }
    void addToPollList(std::uint8_t address, bool isOutstation) override
    {
        record("addToPollList", address, isOutstation);
        pollList.insert(address);
    }
    void removeFromPollList(std::uint8_t address) override
    {
        record("removeFromPollList", address);
        pollList.erase(address);
    }
    void clearPollList() override
    {
        record("clearPollList");
        pollList.clear();
    }
    std::uint32_t getPollCount() const override
    {
        return static_cast<std::uint32_t>(pollList.size());
    }
    // Hands out the next polled address above the cursor and wraps to the lowest. With {3, 7, 9}
    // and the cursor at 255, successive calls give 3, 7, 9, 3. upper_bound needs only a value, so
    // the cursor's own address may leave the list between calls.
    bool nextStation(std::uint8_t& address) override
    {
        if (pollList.empty())
            return false;
        auto next = pollList.upper_bound(static_cast<std::uint8_t>(cursor));
        // A cursor of 255 or more, or no address above it, restarts the walk from the lowest
        // address.
        if (cursor >= 255 || next == pollList.end())
            next = pollList.begin();
        cursor = *next;
        address = *next;
        return true;
    }
    void resetStation(std::uint8_t address) override { record("resetStation", address); }
    // One step of the address's current turn. An address that is not polled returns false and
    // delivers nothing. Otherwise at most one queued frame goes to the observer; with a null
    // observer the frame stays queued.
    bool pollOnce(std::uint8_t address, FrameObserver* observer) override
    {
        ++pollOnceCalls;
        if (!isPolled(address))
            return false;
        // operator[] creates an empty queue for an address seen for the first time, so pollOnce
        // needs no setup.
        auto& frames = turnFrames[address];
        if (!frames.empty() && observer) {
            const SDLCFrame frame = frames.front();
            frames.pop_front();
            observer->handleFrame(frame);
        }
        // The count reloads once a turn has ended. With turnSteps[5] = 3, calls leave 2, 1 and 0
        // and return false, false, true, and the fourth call starts a new turn. A turnSteps value
        // of 0 or less ends the turn on every call.
        std::int32_t& left = m_stepsLeft[address];
        if (left <= 0)
            left = turnSteps.count(address) ? turnSteps[address] : 1;
        if (--left > 0)
            return false;
        turnsEnded.push_back(address);
        return true;
    }
    void transmitFrame(std::uint8_t address, const SDLCFrame& frame) override
    {
        record("transmitFrame", address, frame);
    }
    void noteSentFrame(std::uint8_t address, const SDLCFrame& frame) override
    {
        record("noteSentFrame", address, frame);
    }
    bool receiveFrame(std::uint8_t address, SDLCFrame& frame) override
    {
        auto& queue = replies[address];
        if (queue.empty())
            return false;
        frame = queue.front();
        queue.pop_front();
        return true;
    }
    // erase returns how many entries it removed, so each listed address answers true once and
    // false afterwards.
    bool replyTimedOut(std::uint8_t address) override { return timedOut.erase(address) != 0; }

private:
    // Steps left in each address's current turn; a value of 0 or less means the next pollOnce
    // starts a new turn.
    std::map<std::uint8_t, std::int32_t> m_stepsLeft;
};

// The simulated stations: which addresses are active, and every station call; the frames the
// line shows come from lineFrames.
class FakeSimulatedStations : public SimulatedStationsPort, public fakeports::Recorder {
public:
    // Changed by activate, deactivate and clear; isActive reads it without logging.
    std::set<std::uint8_t> active;
    // snoopFrame returns one of these per call, oldest first, and false once the queue is empty.
    std::deque<SDLCFrame> lineFrames;

    bool snoopFrame(SDLCFrame& frame) override
    {
        if (lineFrames.empty())
            return false;
        frame = lineFrames.front();
        lineFrames.pop_front();
        return true;
    }
    void reopenLine(std::int32_t profile) override { record("reopenLine", profile); }

    void activate(std::uint8_t address, std::int32_t kind) override
    {
        record("activate", address, kind);
        active.insert(address);
    }
    void deactivate(std::uint8_t address) override
    {
        record("deactivate", address);
        active.erase(address);
    }
    void clear() override
    {
        record("clear");
        active.clear();
    }
    bool isActive(std::uint8_t address) const override { return active.count(address) != 0; }
    void resetStation(std::uint8_t address) override { record("resetStation", address); }
    void activateStation(std::uint8_t address) override { record("activateStation", address); }
    void handleFrame(std::uint8_t address, const SDLCFrame& frame) override
    {
        record("handleFrame", address, frame);
    }
    bool sendQueuedResponse(std::uint8_t address, const SDLCFrame& frame) override
    {
        record("sendQueuedResponse", address, frame);
        // Logs the frame, then always reports that no queued response was sent.
        return false;
    }
    void pollTimedOut(std::uint8_t address) override { record("pollTimedOut", address); }
    void queueInfoResponse(std::uint8_t address, const ByteSequence& payload) override
    {
        record("queueInfoResponse", address, payload);
    }
    void queueFrameResponse(std::uint8_t address, const ByteSequence& frameBytes) override
    {
        record("queueFrameResponse", address, frameBytes);
    }
    void queueRawResponse(std::uint8_t address, const ByteSequence& frameBytes) override
    {
        record("queueRawResponse", address, frameBytes);
    }
    void setIgnoreSnrmCount(std::uint8_t address, std::int32_t count) override
    {
        record("setIgnoreSnrmCount", address, count);
    }
    void setIgnoreAllSnrm(std::uint8_t address) override { record("setIgnoreAllSnrm", address); }
    void setIgnoreAllRr(std::uint8_t address, bool on) override
    {
        record("setIgnoreAllRr", address, on);
    }
    void setIgnoreInfoFrames(std::uint8_t address, std::int32_t acceptCount,
                             std::int32_t ignoreCount) override
    {
        record("setIgnoreInfoFrames", address, acceptCount, ignoreCount);
    }
    void setIgnoreEveryNthPoll(std::uint8_t address, std::int32_t n) override
    {
        record("setIgnoreEveryNthPoll", address, n);
    }
    void setAnswerEveryNthFrame(std::uint8_t address, std::int32_t n) override
    {
        record("setAnswerEveryNthFrame", address, n);
    }
};

// The IP stations by endpoint: which exist, which are connected, and every call.
class FakeIpStations : public IpStationsPort, public fakeports::Recorder {
public:
    // Endpoints known as instations.
    std::set<std::string> instations;
    std::set<std::string> outstations;
    // Shared by both kinds of station. Only the test adds to it, since no method here inserts an
    // endpoint.
    std::set<std::string> connected;
    // Filled by setPacketSink for known outstation endpoints; the pointers are stored, not owned.
    std::map<std::string, IpReceivedPacketSink*> sinks;
    // Returned by both local-address methods, along with localAddressMessage, so a test can make
    // an address be refused.
    bool localAddressResult = true;
    std::string localAddressMessage;

    bool hasInstationStation(const std::string& endpoint) const override
    {
        return instations.count(endpoint) != 0;
    }
    bool addInstationStation(std::uint8_t address, const std::string& endpoint,
                             bool lccFraming) override
    {
        record("addInstationStation", address, endpoint, lccFraming);
        // insert reports false for an endpoint already present, so a duplicate add returns false
        // although it is still logged.
        return instations.insert(endpoint).second;
    }
    bool addInstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                  const std::string& ipAddress, const std::string& subnetMask,
                                  const std::string& localAddress, std::string& message) override
    {
        record("addInstationLocalAddress", endpoint, interfaceNumber, ipAddress, subnetMask,
               localAddress);
        message = localAddressMessage;
        return localAddressResult;
    }
    bool isInstationConnected(const std::string& endpoint) const override
    {
        // Connected only when the endpoint is both a known instation and listed in connected.
        return instations.count(endpoint) != 0 && connected.count(endpoint) != 0;
    }
    void connectInstation(const std::string& endpoint) override
    {
        record("connectInstation", endpoint);
    }
    void startInstation(const std::string& endpoint) override
    {
        record("startInstation", endpoint);
    }
    void closeInstation(const std::string& endpoint) override
    {
        record("closeInstation", endpoint);
        // Drops the endpoint from connected but keeps it as an instation.
        connected.erase(endpoint);
    }
    void removeInstationStation(const std::string& endpoint) override
    {
        record("removeInstationStation", endpoint);
        // Leaves connected untouched; isInstationConnected still turns false, because it also
        // needs the endpoint in instations.
        instations.erase(endpoint);
    }
    void startAllInstations() override { record("startAllInstations"); }
    void connectAllInstations() override { record("connectAllInstations"); }
    void closeAllInstations() override { record("closeAllInstations"); }
    void stopAllInstations() override { record("stopAllInstations"); }
    void removeAllLocalAddresses() override { record("removeAllLocalAddresses"); }
    void deleteAllInstations() override
    {
        record("deleteAllInstations");
        // Clears only instations, so endpoints stay in connected.
        instations.clear();
    }

    bool hasOutstationStation(const std::string& endpoint) const override
    {
        return outstations.count(endpoint) != 0;
    }
    bool addOutstationStation(std::uint8_t address, const std::string& endpoint) override
    {
        record("addOutstationStation", address, endpoint);
        return outstations.insert(endpoint).second;
    }
    bool addOutstationLocalAddress(const std::string& endpoint, std::int32_t interfaceNumber,
                                   const std::string& ipAddress, const std::string& subnetMask,
                                   std::string& message) override
    {
        record("addOutstationLocalAddress", endpoint, interfaceNumber, ipAddress, subnetMask);
        message = localAddressMessage;
        return localAddressResult;
    }
    bool isOutstationConnected(const std::string& endpoint) const override
    {
        return outstations.count(endpoint) != 0 && connected.count(endpoint) != 0;
    }
    void startOutstation(const std::string& endpoint) override
    {
        record("startOutstation", endpoint);
    }
    void disconnectOutstation(const std::string& endpoint) override
    {
        record("disconnectOutstation", endpoint);
        connected.erase(endpoint);
    }
    void restartOutstationListening(const std::string& endpoint) override
    {
        record("restartOutstationListening", endpoint);
    }
    void stopOutstation(const std::string& endpoint) override
    {
        record("stopOutstation", endpoint);
    }
    void removeOutstationLocalAddress(const std::string& endpoint) override
    {
        record("removeOutstationLocalAddress", endpoint);
    }
    void removeOutstationStation(const std::string& endpoint) override
    {
        record("removeOutstationStation", endpoint);
        outstations.erase(endpoint);
    }
    void startAllOutstations() override { record("startAllOutstations"); }
    void restartAllOutstations() override { record("restartAllOutstations"); }
    void disconnectAllOutstations() override { record("disconnectAllOutstations"); }
    void stopAllOutstations() override { record("stopAllOutstations"); }
    void deleteAllOutstations() override
    {
        record("deleteAllOutstations");
        outstations.clear();
    }
    bool setPacketSink(const std::string& endpoint, IpReceivedPacketSink* sink) override
    {
        // The attempt is logged first, with 1 or 0 for whether a sink was given. An endpoint that
        // is not a known outstation leaves sinks untouched and returns false. A null sink for a
        // known endpoint is stored as null.
        record("setPacketSink", endpoint, sink != nullptr);
        if (!hasOutstationStation(endpoint))
            return false;
        sinks[endpoint] = sink;
        return true;
    }

    void removeLccIpAddress() override { record("removeLccIpAddress"); }
};
