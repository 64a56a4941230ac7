#pragma once

#include <cstddef>
#include <cstdint>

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

    void setTransponderOutstationMode() { setMode(1); }
    void setLccTransponderMode() { setMode(2); }
    void setOutstationSimulationMode() { setMode(3); }
    void setTransponderSimulationMode() { setMode(4); }
    void setLccSimulationMode() { setMode(5); }
    void setInstationLccMode() { setMode(7); }
    // Any operating-mode value; the packet form follows from it. Clears the assembler.
    void setMode(std::int32_t mode);
    std::int32_t getMode() const { return m_mode; }

    // Modes 1, 3, 10 (outstation form) and 2, 4 (header form); any other mode: false and nothing
    // written. True when the packet completed a message, which is then in message. The outstation
    // form hands out 0 for header byte 3, the last packet number and the sequence error.
    bool addPacket(const ByteSequence& packet, ByteSequence& message, bool& accepted,
                   std::uint32_t& headerByte3, std::int32_t& lastPacketNumber, bool& sequenceError);
    // Modes 5 and 7 (the LCC link) only; hands out the routing bytes as well.
    bool addLccPacket(std::uint8_t& headerByte0, std::uint8_t& headerByte1,
                      const ByteSequence& packet, ByteSequence& message, bool& accepted,
                      std::uint32_t& headerByte3, std::int32_t& lastPacketNumber,
                      bool& sequenceError);

    // Drops the message being joined.
    void clear();

    // Writes the final code of a continuation code and returns false; writes the code itself and
    // returns true when it is not a continuation code.
    static bool finalCode(std::uint8_t code, std::uint8_t& final);

    // The message joined so far: its code followed by the data of every packet taken.
    const ByteSequence& getBuffer() const { return m_buffer; }

protected:
    bool addOutstationPacket(const ByteSequence& packet, ByteSequence& message, bool& accepted,
                             std::uint32_t& headerByte3, std::int32_t& lastPacketNumber,
                             bool& sequenceError);
    bool addHeaderPacket(const ByteSequence& packet, bool lccLink, ByteSequence& message,
                         bool& accepted, std::uint32_t& headerByte3, std::int32_t& lastPacketNumber,
                         bool& sequenceError);
    // Common tail of both forms: overflow check, then hand out the message when it is complete.
    bool finishPacket(std::uint8_t code, bool more, bool& accepted);
    // Whether the packet belongs to a message being dropped after an overflow.
    bool dropsOverflowTail(std::uint8_t code, bool more, bool& accepted);

    ByteSequence m_buffer;
    std::int32_t m_mode = 0;
    std::uint8_t m_headerByte0 = 0;
    std::uint8_t m_headerByte1 = 0;
    std::int32_t m_lastPacketNumber = 0;
    std::uint32_t m_headerByte3 = 0;
    bool m_sequenceError = false;
    // Set while the remaining packets of an oversized message are dropped.
    bool m_droppingOverflow = false;
    std::uint8_t m_overflowCode = 0;
};
