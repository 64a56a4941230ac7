/*
 * Splits one application message into packets of at most kMaxPacketSize bytes and stores them all
 * up front, so nextPacket only walks the stored list. The first constructor starts every packet
 * with the message code carrying the 0x80 more-flag and clears that flag on the last packet only.
 * The second constructor starts every packet with five header bytes: two caller bytes, the packet
 * number, a third caller byte and the continuation code of kContinuationCodes. It then writes the
 * real code into the last packet, so a receiver can tell which packet ends the message.
 */
#include "Protocol/MessagePacketizer.h"

#include <algorithm>

namespace {

// Pairs a final code with the code every earlier packet carries in the header form; for example, a
// 0xB6 message split three ways is sent as 0xB7, 0xB7, 0xB6.
struct CodePair {
    std::uint8_t finalCode;
    std::uint8_t continuationCode;
};

constexpr CodePair kContinuationCodes[] = {
    {0x1D, 0x1C}, {0x23, 0x22}, {0x25, 0x24}, {0x39, 0x38},
    {0x4A, 0x49}, {0xB2, 0xB3}, {0xB4, 0xB5}, {0xB6, 0xB7},
};

constexpr std::uint8_t kMoreFlag = 0x80;

}  // namespace

MessagePacketizer::MessagePacketizer(const ByteSequence& message)
{
    // An empty message leaves no packets, so the first nextPacket returns false.
    if (message.empty())
        return;
    const std::uint8_t code = message[0];
    // Capacity only: each packet carries kMaxPacketSize - 1 data bytes after its code byte.
    m_packets.reserve(message.size() / (kMaxPacketSize - 1) + 1);
    ByteSequence current;
    current.reserve(kMaxPacketSize);
    // Byte 0 of the message is the code, so copying starts at index 1; a one-byte message gives
    // one packet holding only the code byte.
    current.append(static_cast<std::uint8_t>(code | kMoreFlag));
    // Each packet holds as many data bytes as fit; a new one begins only when data is left over.
    for (std::size_t next = 1; next < message.size();) {
        if (current.size() >= kMaxPacketSize) {
            m_packets.push_back(current);
            current = ByteSequence();
            current.reserve(kMaxPacketSize);
            current.append(static_cast<std::uint8_t>(code | kMoreFlag));
        }
        const std::size_t count = std::min(kMaxPacketSize - current.size(), message.size() - next);
        current.append(message.data() + next, count);
        next += count;
    }
    // Only the last packet loses the more-flag; every earlier packet keeps it, which is how the
    // end of the message is marked.
    current[0] = static_cast<std::uint8_t>(current[0] & ~kMoreFlag);
    m_packets.push_back(current);
}

MessagePacketizer::MessagePacketizer(const ByteSequence& message, std::uint8_t headerByte0,
                                     std::uint8_t headerByte1, std::uint8_t headerByte3,
                                     std::uint8_t firstPacketNumber, bool continuesNumbering)
{
    if (message.empty())
        return;
    const std::uint8_t code = message[0];
    const std::uint8_t continuation = continuationCode(code);
    // Numbering starts at 0 unless the caller continues an earlier sequence from
    // firstPacketNumber.
    std::uint8_t packetNumber = continuesNumbering ? firstPacketNumber : 0;
    m_packets.reserve(message.size() / (kMaxPacketSize - kHeaderSize) + 1);

    // Rebuilds the header in place for each packet, reading packetNumber by reference so the
    // incremented value lands at byte 2.
    auto startPacket = [&](ByteSequence& packet) {
        packet = ByteSequence();
        packet.reserve(kMaxPacketSize);
        packet.append(headerByte0);
        packet.append(headerByte1);
        packet.append(packetNumber);
        packet.append(headerByte3);
        packet.append(continuation);
    };

    ByteSequence current;
    startPacket(current);
    for (std::size_t next = 1; next < message.size();) {
        if (current.size() >= kMaxPacketSize) {
            m_packets.push_back(current);
            // The uint8 cast makes the number wrap from 255 to 0.
            packetNumber = static_cast<std::uint8_t>(packetNumber + 1);
            startPacket(current);
        }
        const std::size_t count = std::min(kMaxPacketSize - current.size(), message.size() - next);
        current.append(message.data() + next, count);
        next += count;
    }
    // Byte 4 of the last packet gets the real code in place of the continuation code; for a code
    // without a pair, the two are equal.
    current[4] = code;
    m_packets.push_back(current);
}

MessagePacketizer::~MessagePacketizer() = default;

bool MessagePacketizer::nextPacket(ByteSequence& packet)
{
    // Past the last packet the cursor rewinds, so the next call starts again from the first
    // packet.
    if (m_cursor >= m_packets.size()) {
        m_cursor = 0;
        return false;
    }
    packet = m_packets[m_cursor++];
    return true;
}

// A code without a pair is returned unchanged.
std::uint8_t MessagePacketizer::continuationCode(std::uint8_t code)
{
    for (const CodePair& pair : kContinuationCodes) {
        if (pair.finalCode == code)
            return pair.continuationCode;
    }
    return code;
}

// Reverse look-up: 0xB7 gives true and sets finalCode to 0xB6; on false, finalCode is left as it
// was.
bool MessagePacketizer::isContinuationCode(std::uint8_t code, std::uint8_t& finalCode)
{
    for (const CodePair& pair : kContinuationCodes) {
        if (pair.continuationCode == code) {
            finalCode = pair.finalCode;
            return true;
        }
    }
    return false;
}
