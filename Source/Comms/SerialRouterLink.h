#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Frames/MessageHeader.h"
#include "Utility/ByteSequence.h"

// What the polled serial stations and their drivers need of the application layer above them,
// in three parts that a test or another link can implement alone. The message router implements
// all three (beside LapbRouterLink; a call of the same name and arguments serves both). Every
// call comes from the calling driver's own thread, except resetTimeouts, which the drivers also
// make from the thread that starts them; the router takes its own locks.

// Messages and frames handed up by the stations.
class SerialDelivery {
public:
    virtual ~SerialDelivery() = default;
    // A message joined by a station, or the message of a UI broadcast (broadcast true). The
    // header carries header byte 3, the last packet number and the sequence-error flag that the
    // assembler handed out (all 0 in the outstation packet form).
    virtual void receive(std::uint8_t address, const ByteSequence& message,
                         const PacketHeader& header, bool broadcast) = 0;
    // The last packet of a queued message has gone out (and, on the primary side, was
    // acknowledged).
    virtual void messageDelivered(std::uint8_t address, MessageTag tag) = 0;
    // A queued message, or what was left of it, was dropped unsent.
    virtual void messageDiscarded(std::uint8_t address, MessageTag tag) = 0;
    // A response frame from another address than the one polled; the bytes include the FCS.
    virtual void reportUnsolicitedFrame(const ByteSequence& frameBytes) = 0;
};

// Link up and down.
class SerialLinkListener {
public:
    virtual ~SerialLinkListener() = default;
    // Primary side: the link of the address went up or down.
    virtual void setConnected(std::uint8_t address, bool up) = 0;
    // Simulated side: the link of a simulated device came up or went down. The serial stations
    // always pass kSerialPeerText.
    virtual void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) = 0;
    // Simulated side: the primary set the link up again after it had been lost.
    virtual void simDeviceRestarted(std::uint8_t address) = 0;
};

// The drivers' cycle.
class SerialCycleHook {
public:
    virtual ~SerialCycleHook() = default;
    // The router's cyclic work: between turns of the polling driver, every 60 ms from the
    // simulation poll driver.
    virtual void process() = 0;
    // Clears pending request timers and resend counts; when a driver starts and when its thread
    // ends.
    virtual void resetTimeouts() = 0;
    // Every automatic reply enabled again, scripted replies forgotten; when the polling thread
    // starts.
    virtual void resetScriptedReplies() = 0;
    // Lets the simulated device of the address queue what it has to send unasked; called before
    // its station handles a frame addressed to it.
    virtual void serviceSimulatedDevice(std::uint8_t address) = 0;
    // Clears the flag by which a received broadcast is logged only once; before and after a UI
    // frame is handed to the simulated stations.
    virtual void resetBroadcastLogged() = 0;
};

// All three, as the message router offers them.
class SerialRouterLink : public SerialDelivery,
                         public SerialLinkListener,
                         public SerialCycleHook {};

// The peer text by which a serial device without an IP endpoint is named to the router.
inline constexpr const char* kSerialPeerText = "327.0.0.1:10001";
