/*
 * Implements SerialRouterLink for tests, keeping an event log, the received messages, the
 * delivered and discarded tags and three counters under one mutex. Each override writes its record
 * under that lock. receive, setConnected, simLinkChanged and process then copy their reaction out
 * and run it after the lock is released, so a reaction may read the fake or cause further calls
 * without deadlock. Tests read copies through the accessors, or take the log with takeEvents to
 * see only what follows.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Comms/SerialRouterLink.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

namespace testsupport {

// Stands in for the message router towards the polled serial stations and drivers: records every
// call as a short text ("receive 005 21 00 h3=0 last=0 err=0 bc=0", "delivered 005 7",
// "connected 005 up", ...) and every received message, counts the cycle calls, and lets a test
// react in the caller's thread (as the router's own reactions run there). Any thread may call.
class FakeSerialRouter : public SerialRouterLink {
public:
    // One receive call as passed in, kept whole so a test can check the header and broadcast flag
    // as well as the bytes.
    struct Received {
        std::uint8_t address = 0;
        ByteSequence message;
        PacketHeader header;
        bool broadcast = false;
    };

    void receive(std::uint8_t address, const ByteSequence& message, const PacketHeader& header,
                 bool broadcast) override
    {
        // The reaction is copied under the lock and called after it, since std::mutex is not
        // recursive and a reaction that calls events() or received() would otherwise deadlock.
        std::function<void(const Received&)> reaction;
        Received received{address, message, header, broadcast};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The copy is stored and logged in one locked step, so m_received and the receive
            // events always grow together.
            m_received.push_back(received);
            m_events.push_back("receive " + byteToOctal(address) + " " + bytesToHex(message) +
                               " h3=" + std::to_string(header.headerByte3) +
                               " last=" + std::to_string(header.lastPacketNumber) +
                               " err=" + std::to_string(header.sequenceError ? 1 : 0) +
                               " bc=" + std::to_string(broadcast ? 1 : 0));
            reaction = onReceive;
        }
        if (reaction)
            reaction(received);
    }
    void messageDelivered(std::uint8_t address, MessageTag tag) override
    {
        // note takes the lock and releases it before the tag is stored, so another thread may see
        // this event before the tag shows in delivered().
        note("delivered " + byteToOctal(address) + " " + std::to_string(tag));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delivered.push_back(tag);
    }
    void messageDiscarded(std::uint8_t address, MessageTag tag) override
    {
        note("discarded " + byteToOctal(address) + " " + std::to_string(tag));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_discarded.push_back(tag);
    }
    void reportUnsolicitedFrame(const ByteSequence& frameBytes) override
    {
        note("unsolicited " + bytesToHex(frameBytes));
    }
    // setConnected and simLinkChanged share onLinkChange, so the reaction alone cannot tell a real
    // link from a simulated one; the event text does.
    void setConnected(std::uint8_t address, bool up) override
    {
        note("connected " + byteToOctal(address) + (up ? " up" : " down"));
        std::function<void(std::uint8_t, bool)> reaction;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            reaction = onLinkChange;
        }
        if (reaction)
            reaction(address, up);
    }
    void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) override
    {
        note("simLink " + byteToOctal(address) + (up ? " up " : " down ") + peer);
        std::function<void(std::uint8_t, bool)> reaction;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            reaction = onLinkChange;
        }
        if (reaction)
            reaction(address, up);
    }
    void simDeviceRestarted(std::uint8_t address) override
    {
        note("restarted " + byteToOctal(address));
    }
    // Counted but not written to the event log, like the two resets below; onProcess lets a test
    // act on each cycle.
    void process() override
    {
        std::function<void()> reaction;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_processCount;
            reaction = onProcess;
        }
        if (reaction)
            reaction();
    }
    void resetTimeouts() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_resetTimeoutsCount;
    }
    void resetScriptedReplies() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_resetScriptedRepliesCount;
    }
    // Logged only when recordServiceCalls is set; otherwise the call leaves no trace.
    void serviceSimulatedDevice(std::uint8_t address) override
    {
        if (recordServiceCalls)
            note("service " + byteToOctal(address));
    }
    void resetBroadcastLogged() override { note("broadcastLogged"); }

    // Every call so far; takeEvents also forgets them.
    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Swapping with an empty vector hands over the log and empties it in one locked step, so no
    // event can fall between reading and clearing.
    std::vector<std::string> takeEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    std::vector<Received> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::vector<MessageTag> delivered() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_delivered;
    }
    std::vector<MessageTag> discarded() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_discarded;
    }
    int processCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_processCount;
    }
    int resetTimeoutsCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_resetTimeoutsCount;
    }
    int resetScriptedRepliesCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_resetScriptedRepliesCount;
    }
    // The three counters are kept; only the log and the three lists are emptied.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
        m_received.clear();
        m_delivered.clear();
        m_discarded.clear();
    }

    // Set before any thread calls; run in the calling thread, no lock held.
    std::function<void(const Received&)> onReceive;
    std::function<void(std::uint8_t address, bool up)> onLinkChange;
    std::function<void()> onProcess;
    bool recordServiceCalls = false;

private:
    void note(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }

    // mutable so the const accessors can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<Received> m_received;
    std::vector<MessageTag> m_delivered;
    std::vector<MessageTag> m_discarded;
    int m_processCount = 0;
    int m_resetTimeoutsCount = 0;
    int m_resetScriptedRepliesCount = 0;
};

}  // namespace testsupport
