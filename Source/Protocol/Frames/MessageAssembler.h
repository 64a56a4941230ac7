#pragma once

#include <cstddef>
#include <cstdint>

#include "Protocol/Frames/MessageHeader.h"
#include "Protocol/OperatingMode.h"
#include "Utility/ByteSequence.h"

// Joins received I-field packets into application messages of at most 1024 bytes, in the packet
// form that the operating mode selects: the outstation form (modes 1, 3, 10), the header form of
// the transponder link (modes 2, 4) or the header form of the LCC link (modes 5, 7), on which a
// packet numbered 0 may come at any point.
//
// A packet that begins another message while one is still being joined (the rest of that one was
// lost) drops the partial message and begins the new one. After a message grew past 1024 bytes,
// its remaining packets are dropped up to its last one, so no tail of it is delivered as a
// message of its own.
class MessageAssembler {
public:
    static constexpr std::size_t kMaxPacketSize = 64;
    static constexpr std::size_t kMaxMessageSize = 1024;

    MessageAssembler();
    virtual ~MessageAssembler();

    void setTransponderOutstationMode() { setMode(OperatingMode::TransponderOutstation); }
    void setLccTransponderMode() { setMode(OperatingMode::LccTransponder); }
    void setOutstationSimulationMode() { setMode(OperatingMode::OutstationSimulation); }
    void setTransponderSimulationMode() { setMode(OperatingMode::TransponderSimulation); }
    void setLccSimulationMode() { setMode(OperatingMode::LccSimulation); }
    void setInstationLccMode() { setMode(OperatingMode::InstationLcc); }
    // Any operating mode; the packet form follows from it. Clears the assembler.
    void setMode(OperatingMode mode);
    OperatingMode getMode() const { return m_mode; }
    // The modes whose packets addLccPacket takes.
    static bool isLccLink(OperatingMode mode)
    {
        return mode == OperatingMode::LccSimulation || mode == OperatingMode::InstationLcc;
    }

    // Transponder-Outstation, Outstation Simulation, OAL (outstation form) and LCC-Transponder,
    // Transponder Simulation (header form); any other mode: false and nothing written. True when
    // the packet completed a message, which is then in message with its header values (the
    // outstation form hands out a header of zeros).
    bool addPacket(const ByteSequence& packet, ByteSequence& message, PacketHeader& header);
    // The LCC link only; the header carries the routing bytes as well.
    bool addLccPacket(const ByteSequence& packet, ByteSequence& message, PacketHeader& header);
    // Whether the last packet offered was taken into a message (false when it was dropped).
    bool wasAccepted() const { return m_accepted; }

    // Drops the message being joined.
    void clear();

    // Writes the final code of a continuation code and returns false; writes the code itself and
    // returns true when it is not a continuation code.
    static bool finalCode(std::uint8_t code, std::uint8_t& final);

    // The message joined so far: its code followed by the data of every packet taken.
    const ByteSequence& getBuffer() const { return m_buffer; }

protected:
    bool addOutstationPacket(const ByteSequence& packet, ByteSequence& message,
                             PacketHeader& header);
    bool addHeaderPacket(const ByteSequence& packet, bool lccLink, ByteSequence& message,
                         PacketHeader& header);
    // Common tail of both forms: overflow check, then hand out the message when it is complete.
    bool finishPacket(std::uint8_t code, bool more);
    // Whether the packet belongs to a message being dropped after an overflow.
    bool dropsOverflowTail(std::uint8_t code, bool more);

    ByteSequence m_buffer;
    OperatingMode m_mode = OperatingMode::Off;
    // Of the message being joined: taken from its first packet, numbering checked since.
    PacketHeader m_header;
    bool m_accepted = false;
    // Set while the remaining packets of an oversized message are dropped.
    bool m_droppingOverflow = false;
    std::uint8_t m_overflowCode = 0;
};
