#include "Protocol/Frames/MessagePacketizer.h"

#include <algorithm>

namespace {

struct CodePair {
    std::uint8_t finalCode;
    std::uint8_t continuationCode;
};

constexpr CodePair kContinuationCodes[] = {
    {0x1D, 0x1C}, {0x23, 0x22}, {0x25, 0x24}, {0x39, 0x38},
    {0x4A, 0x49}, {0xB2, 0xB3}, {0xB4, 0xB5}, {0xB6, 0xB7},
};

constexpr std::uint8_t kMoreFlag = 0x80;

// Cuts the data bytes of a message (all but its code) into packets of at most kMaxPacketSize
// bytes, each begun by startPacket. Every packet but the last is full; a new one begins only when
// data is left over, so a message of the code alone is one packet.
template <typename StartPacket>
std::vector<ByteSequence> cut(const ByteSequence& message, std::size_t dataPerPacket,
                              StartPacket startPacket)
{
    std::vector<ByteSequence> packets;
    packets.reserve(message.size() / dataPerPacket + 1);
    ByteSequence current;
    startPacket(current);
    for (std::size_t next = 1; next < message.size();) {
        if (current.size() >= MessagePacketizer::kMaxPacketSize) {
            packets.push_back(current);
            startPacket(current);
        }
        const std::size_t count =
            std::min(MessagePacketizer::kMaxPacketSize - current.size(), message.size() - next);
        current.append(message.data() + next, count);
        next += count;
    }
    packets.push_back(current);
    return packets;
}

ByteSequence emptyPacket()
{
    ByteSequence packet;
    packet.reserve(MessagePacketizer::kMaxPacketSize);
    return packet;
}

}  // namespace

MessagePacketizer::MessagePacketizer(const ByteSequence& message)
{
    if (message.empty())
        return;
    const std::uint8_t code = message[0];
    m_packets = cut(message, kMaxPacketSize - 1, [code](ByteSequence& packet) {
        packet = emptyPacket();
        packet.append(static_cast<std::uint8_t>(code | kMoreFlag));
    });
    ByteSequence& last = m_packets.back();
    last[0] = static_cast<std::uint8_t>(last[0] & ~kMoreFlag);
}

MessagePacketizer::MessagePacketizer(const ByteSequence& message, std::uint8_t headerByte0,
                                     std::uint8_t headerByte1, std::uint8_t headerByte3,
                                     std::uint8_t firstPacketNumber, bool continuesNumbering)
{
    if (message.empty())
        return;
    const std::uint8_t code = message[0];
    const std::uint8_t continuation = continuationCode(code);
    // Numbered from the first packet's number, +1 per packet (modulo 256).
    std::uint8_t packetNumber = continuesNumbering ? firstPacketNumber : 0;
    bool first = true;
    m_packets = cut(message, kMaxPacketSize - kHeaderSize, [&](ByteSequence& packet) {
        if (!first)
            packetNumber = static_cast<std::uint8_t>(packetNumber + 1);
        first = false;
        packet = emptyPacket();
        packet.append(headerByte0);
        packet.append(headerByte1);
        packet.append(packetNumber);
        packet.append(headerByte3);
        packet.append(continuation);
    });
    // Only the last packet carries the code itself.
    m_packets.back()[4] = code;
}

MessagePacketizer::~MessagePacketizer() = default;

bool MessagePacketizer::nextPacket(ByteSequence& packet)
{
    if (m_cursor >= m_packets.size()) {
        m_cursor = 0;
        return false;
    }
    packet = m_packets[m_cursor++];
    return true;
}

std::uint8_t MessagePacketizer::continuationCode(std::uint8_t code)
{
    for (const CodePair& pair : kContinuationCodes) {
        if (pair.finalCode == code)
            return pair.continuationCode;
    }
    return code;
}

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
