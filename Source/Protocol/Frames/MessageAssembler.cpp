/*
 * Joins packets in two forms. In the outstation form, bit 7 of the first byte flags more packets;
 * in the header form, a continuation code in byte 4 does. For each packet, both forms skip the
 * tail of an oversized message, restart on a change of code and append the packet's data after the
 * single code byte. finishPacket then decides between dropping an overflow, waiting for more
 * packets, or handing out a copy of the message. State persists across calls, so packets of one
 * link must arrive in order; setMode and clear drop any partial message.
 */
#include "Protocol/Frames/MessageAssembler.h"

#include "Protocol/Frames/MessagePacketizer.h"

namespace {
constexpr std::uint8_t kMoreFlag = 0x80;
constexpr std::size_t kHeaderSize = MessagePacketizer::kHeaderSize;
}  // namespace

MessageAssembler::MessageAssembler() = default;

MessageAssembler::~MessageAssembler() = default;

// A partial message is dropped because the new mode may use the other packet form.
void MessageAssembler::setMode(OperatingMode mode)
{
    m_mode = mode;
    clear();
}

void MessageAssembler::clear()
{
    m_buffer.clear();
    m_droppingOverflow = false;
}

// Returning false for a continuation code lets addHeaderPacket read the negation as "more packets
// follow".
bool MessageAssembler::finalCode(std::uint8_t code, std::uint8_t& final)
{
    if (MessagePacketizer::isContinuationCode(code, final))
        return false;
    final = code;
    return true;
}

bool MessageAssembler::addPacket(const ByteSequence& packet, ByteSequence& message,
                                 PacketHeader& header)
{
    switch (m_mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::OutstationSimulation:
    case OperatingMode::Oal:
        return addOutstationPacket(packet, message, header);
    case OperatingMode::LccTransponder:
    case OperatingMode::TransponderSimulation:
        return addHeaderPacket(packet, false, message, header);
    // Off and the LCC link modes, among others, land here; LCC link packets go through
    // addLccPacket.
    default:
        return false;
    }
}

bool MessageAssembler::addLccPacket(const ByteSequence& packet, ByteSequence& message,
                                    PacketHeader& header)
{
    if (!isLccLink(m_mode))
        return false;
    return addHeaderPacket(packet, true, message, header);
}

bool MessageAssembler::dropsOverflowTail(std::uint8_t code, bool more)
{
    if (!m_droppingOverflow)
        return false;
    if (code != m_overflowCode) {
        // Another message begins: the oversized one ended on a lost packet.
        m_droppingOverflow = false;
        return false;
    }
    // The last packet of the oversized message ends the dropping. Every packet dropped here, the
    // last included, counts as not accepted.
    if (!more)
        m_droppingOverflow = false;
    m_accepted = false;
    return true;
}

bool MessageAssembler::finishPacket(std::uint8_t code, bool more)
{
    // Checked after each append, so the buffer can pass 1024 only by one packet's data before it
    // is discarded. For example, 1020 bytes plus 63 gives 1083, and the whole message goes.
    if (m_buffer.size() > kMaxMessageSize) {
        m_buffer.clear();
        m_accepted = false;
        // Only when more packets follow is there a tail to skip; an oversized last packet just
        // discards the message.
        m_droppingOverflow = more;
        m_overflowCode = code;
        return false;
    }
    m_accepted = true;
    return !more;
}

bool MessageAssembler::addOutstationPacket(const ByteSequence& packet, ByteSequence& message,
                                           PacketHeader& header)
{
    // An empty packet has no code byte; it drops any partial message.
    if (packet.empty()) {
        clear();
        m_accepted = false;
        return false;
    }
    const bool more = (packet[0] & kMoreFlag) != 0;
    // 0x85 gives code 0x05 with more set, while 0x05 alone is a last packet.
    const std::uint8_t code = static_cast<std::uint8_t>(packet[0] & ~kMoreFlag);
    if (dropsOverflowTail(code, more))
        return false;

    // A packet of another code begins a new message; the one being joined lost its last packet.
    if (!m_buffer.empty() && m_buffer[0] != code)
        m_buffer.clear();
    if (m_buffer.empty()) {
        m_buffer.reserve(kMaxMessageSize + kMaxPacketSize);
        m_buffer.append(code);
    }
    // The code byte is skipped, so each packet contributes only its data.
    m_buffer.append(packet.data() + 1, packet.size() - 1);

    if (!finishPacket(code, more))
        return false;
    message = m_buffer;
    header = PacketHeader();
    // Emptied so that the next packet starts a new message.
    m_buffer.clear();
    return true;
}

bool MessageAssembler::addHeaderPacket(const ByteSequence& packet, bool lccLink,
                                       ByteSequence& message, PacketHeader& header)
{
    // A packet shorter than 5 bytes lacks the code at byte 4. A packet of exactly 5 bytes is taken
    // but adds no data.
    if (packet.size() < kHeaderSize) {
        clear();
        m_accepted = false;
        return false;
    }
    std::uint8_t code = 0;
    // Byte 4 holds a continuation code on every packet but the last, and the final code on the
    // last, as MessagePacketizer writes them.
    const bool more = !finalCode(packet[4], code);
    if (dropsOverflowTail(code, more))
        return false;

    if (!m_buffer.empty() && m_buffer[0] != code)
        m_buffer.clear();
    const std::int32_t packetNumber = packet[2];
    if (m_buffer.empty()) {
        m_header = PacketHeader();
        m_header.headerByte0 = packet[0];
        m_header.headerByte1 = packet[1];
        m_header.headerByte3 = packet[3];
        m_header.lastPacketNumber = packetNumber;
        // A message that starts at any number but 0 missed its first packets.
        m_header.sequenceError = packetNumber != 0;
        m_buffer.reserve(kMaxMessageSize + kMaxPacketSize);
        m_buffer.append(code);
    } else {
        // Only the LCC link accepts a packet numbered 0 in mid-message; otherwise 3 must follow 2.
        const bool inSequence =
            packetNumber == m_header.lastPacketNumber + 1 || (lccLink && packetNumber == 0);
        // A packet of another message (its routing bytes or message number differ) joined to
        // this one would corrupt it unseen when its number happens to follow.
        const bool sameMessage = packet[0] == m_header.headerByte0 &&
                                 packet[1] == m_header.headerByte1 &&
                                 packet[3] == m_header.headerByte3;
        if (!inSequence || !sameMessage)
            m_header.sequenceError = true;
        // Updated even after an error, so the next packet is checked against this one. The error
        // flag stays set for the rest of the message.
        m_header.lastPacketNumber = packetNumber;
    }
    m_buffer.append(packet.data() + kHeaderSize, packet.size() - kHeaderSize);

    if (!finishPacket(code, more))
        return false;
    message = m_buffer;
    // The message is delivered even with sequenceError set; the caller decides what to do with it.
    header = m_header;
    m_buffer.clear();
    return true;
}
