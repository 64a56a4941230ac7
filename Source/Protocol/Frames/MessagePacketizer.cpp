#include "Protocol/Frames/MessagePacketizer.h"

#include <algorithm>

#include "Protocol/Transponder/LinkMessageKinds.h"

namespace {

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
    for (const LinkKindRow& kind : kLinkKindRows) {
        if (kind.code == code)
            return kind.continuation;
    }
    return code;
}

bool MessagePacketizer::isContinuationCode(std::uint8_t code, std::uint8_t& finalCode)
{
    for (const LinkKindRow& kind : kLinkKindRows) {
        // A kind without a continuation code of its own names its code there.
        if (kind.continuation == code && kind.continuation != kind.code) {
            finalCode = kind.code;
            return true;
        }
    }
    return false;
}
