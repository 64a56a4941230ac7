#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Frames/MessageHeader.h"
#include "Utility/ByteSequence.h"

// What the LAPB link driver needs of the application layer above it, in three parts that a
// test or another link can implement alone. Every call comes from the driver's own thread.

// Completed messages.
class LapbDelivery {
public:
    virtual ~LapbDelivery() = default;
    // One complete message with the header values the assembler handed out (never a broadcast).
    virtual void receiveLapb(const PacketHeader& header, const ByteSequence& message) = 0;
};

// Link up and down.
class LapbLinkListener {
public:
    virtual ~LapbLinkListener() = default;
    // Instation-LCC.
    virtual void setConnected(std::uint8_t address, bool up) = 0;
    // LCC Simulation; the driver always passes kLapbPeerText.
    virtual void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) = 0;
};

// The driver's cycle.
class LapbCycleHook {
public:
    virtual ~LapbCycleHook() = default;
    // The router's cyclic work, once per driver cycle before the driver's own.
    virtual void process() = 0;
    // Clears pending request timers and resend counts; called when the driver thread ends.
    virtual void resetTimeouts() = 0;
};

// All three, as the message router offers them.
class LapbRouterLink : public LapbDelivery, public LapbLinkListener, public LapbCycleHook {};

// The peer text by which a serial device without an IP endpoint is named to the router.
inline constexpr const char* kLapbPeerText = "327.0.0.1:10001";

// The way in: how the router hands messages for the serial LCC link to the driver. Lets the
// router be tested against a fake link.
class LapbMessageQueue {
public:
    virtual ~LapbMessageQueue() = default;

    // Cut into packets of the LCC header form (packet numbers from 0) and queued for sending.
    virtual void queueMessage(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                              std::uint8_t headerByte3, const ByteSequence& message) = 0;
    // Queued as one packet [header byte 0, header byte 1, 0, header byte 3] + message, not cut.
    virtual void queueRawMessage(const ByteSequence& message, std::uint8_t headerByte0,
                                 std::uint8_t headerByte1, std::uint8_t headerByte3) = 0;
};
