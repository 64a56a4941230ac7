#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Frames/MessageHeader.h"
#include "Utility/ByteSequence.h"

// What the LAPB link driver needs of the application layer above it. The message router
// implements it; every call comes from the driver's own thread.
class LapbRouterLink {
public:
    virtual ~LapbRouterLink() = default;

    // The router's cyclic work, once per driver cycle before the driver's own.
    virtual void process() = 0;
    // Clears pending request timers and resend counts; called when the driver thread ends.
    virtual void resetTimeouts() = 0;
    // One complete message with the header values the assembler handed out (never a broadcast).
    virtual void receiveLapb(const PacketHeader& header, const ByteSequence& message) = 0;
    // Link up or down, Instation-LCC.
    virtual void setConnected(std::uint8_t address, bool up) = 0;
    // Link up or down, LCC Simulation; the driver always passes kLapbPeerText.
    virtual void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) = 0;
};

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
