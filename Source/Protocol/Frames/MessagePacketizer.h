#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Utility/ByteSequence.h"

// Cuts one application message into I-field packets of at most 64 bytes, in the outstation form
// (code with bit 7 set while more packets follow) or the 5-byte header form (two routing bytes,
// packet number, message number, continuation or final code). Made for one message.
class MessagePacketizer {
public:
    static constexpr std::size_t kMaxPacketSize = 64;
    static constexpr std::size_t kHeaderSize = 5;

    // Outstation form.
    explicit MessagePacketizer(const ByteSequence& message);
    // Header form. Packet numbers start at firstPacketNumber when continuesNumbering, else at 0.
    MessagePacketizer(const ByteSequence& message, std::uint8_t headerByte0,
                      std::uint8_t headerByte1, std::uint8_t headerByte3,
                      std::uint8_t firstPacketNumber, bool continuesNumbering);
    virtual ~MessagePacketizer();

    // Copies out the packet under the cursor and advances. Past the last packet: false, and the
    // cursor goes back to the first packet.
    bool nextPacket(ByteSequence& packet);

    std::size_t packetCount() const { return m_packets.size(); }

    // The code that marks a packet of a multi-packet message as not the last; a code without
    // one is its own continuation code.
    static std::uint8_t continuationCode(std::uint8_t code);
    // The other way round: true, with its final code, when the code is a continuation code.
    static bool isContinuationCode(std::uint8_t code, std::uint8_t& finalCode);

private:
    std::vector<ByteSequence> m_packets;
    std::size_t m_cursor = 0;
};
