#include "Protocol/Frames/MessageAssembler.h"

#include "Protocol/Frames/MessagePacketizer.h"

namespace {
constexpr std::uint8_t kMoreFlag = 0x80;
constexpr std::size_t kHeaderSize = MessagePacketizer::kHeaderSize;
}  // namespace

MessageAssembler::MessageAssembler() = default;

MessageAssembler::~MessageAssembler() = default;

void MessageAssembler::setMode(std::int32_t mode)
{
    m_mode = mode;
    clear();
}

void MessageAssembler::clear()
{
    m_buffer.clear();
    m_droppingOverflow = false;
}

bool MessageAssembler::finalCode(std::uint8_t code, std::uint8_t& final)
{
    if (MessagePacketizer::isContinuationCode(code, final))
        return false;
    final = code;
    return true;
}

bool MessageAssembler::addPacket(const ByteSequence& packet, ByteSequence& message, bool& accepted,
                                 std::uint32_t& headerByte3, std::int32_t& lastPacketNumber,
                                 bool& sequenceError)
{
    switch (m_mode) {
    case 1:
    case 3:
    case 10:
        return addOutstationPacket(packet, message, accepted, headerByte3, lastPacketNumber,
                                   sequenceError);
    case 2:
    case 4:
        return addHeaderPacket(packet, false, message, accepted, headerByte3, lastPacketNumber,
                               sequenceError);
    default:
        return false;
    }
}

bool MessageAssembler::addLccPacket(std::uint8_t& headerByte0, std::uint8_t& headerByte1,
                                    const ByteSequence& packet, ByteSequence& message,
                                    bool& accepted, std::uint32_t& headerByte3,
                                    std::int32_t& lastPacketNumber, bool& sequenceError)
{
    if (m_mode != 5 && m_mode != 7)
        return false;
    // The routing bytes belong to the message being completed: read them before they are cleared.
    const bool complete = addHeaderPacket(packet, true, message, accepted, headerByte3,
                                          lastPacketNumber, sequenceError);
    if (complete) {
        headerByte0 = m_headerByte0;
        headerByte1 = m_headerByte1;
    }
    return complete;
}

bool MessageAssembler::dropsOverflowTail(std::uint8_t code, bool more, bool& accepted)
{
    if (!m_droppingOverflow)
        return false;
    if (code != m_overflowCode) {
        // Another message begins: the oversized one ended on a lost packet.
        m_droppingOverflow = false;
        return false;
    }
    if (!more)
        m_droppingOverflow = false;
    accepted = false;
    return true;
}

bool MessageAssembler::finishPacket(std::uint8_t code, bool more, bool& accepted)
{
    if (m_buffer.size() > kMaxMessageSize) {
        m_buffer.clear();
        accepted = false;
        m_droppingOverflow = more;
        m_overflowCode = code;
        return false;
    }
    accepted = true;
    return !more;
}

bool MessageAssembler::addOutstationPacket(const ByteSequence& packet, ByteSequence& message,
                                           bool& accepted, std::uint32_t& headerByte3,
                                           std::int32_t& lastPacketNumber, bool& sequenceError)
{
    if (packet.empty()) {
        clear();
        accepted = false;
        return false;
    }
    const bool more = (packet[0] & kMoreFlag) != 0;
    const std::uint8_t code = static_cast<std::uint8_t>(packet[0] & ~kMoreFlag);
    if (dropsOverflowTail(code, more, accepted))
        return false;

    // A packet of another code begins a new message; the one being joined lost its last packet.
    if (!m_buffer.empty() && m_buffer[0] != code)
        m_buffer.clear();
    if (m_buffer.empty()) {
        m_buffer.reserve(kMaxMessageSize + kMaxPacketSize);
        m_buffer.append(code);
    }
    m_buffer.append(packet.data() + 1, packet.size() - 1);

    if (!finishPacket(code, more, accepted))
        return false;
    message = m_buffer;
    headerByte3 = 0;
    lastPacketNumber = 0;
    sequenceError = false;
    m_buffer.clear();
    return true;
}

bool MessageAssembler::addHeaderPacket(const ByteSequence& packet, bool lccLink,
                                       ByteSequence& message, bool& accepted,
                                       std::uint32_t& headerByte3, std::int32_t& lastPacketNumber,
                                       bool& sequenceError)
{
    if (packet.size() < kHeaderSize) {
        clear();
        accepted = false;
        return false;
    }
    std::uint8_t code = 0;
    const bool more = !finalCode(packet[4], code);
    if (dropsOverflowTail(code, more, accepted))
        return false;

    if (!m_buffer.empty() && m_buffer[0] != code)
        m_buffer.clear();
    const std::int32_t packetNumber = packet[2];
    if (m_buffer.empty()) {
        m_headerByte0 = packet[0];
        m_headerByte1 = packet[1];
        m_lastPacketNumber = packetNumber;
        m_sequenceError = packetNumber != 0;
        m_headerByte3 = packet[3];
        m_buffer.reserve(kMaxMessageSize + kMaxPacketSize);
        m_buffer.append(code);
    } else {
        const bool inSequence =
            packetNumber == m_lastPacketNumber + 1 || (lccLink && packetNumber == 0);
        if (!inSequence)
            m_sequenceError = true;
        m_lastPacketNumber = packetNumber;
    }
    m_buffer.append(packet.data() + kHeaderSize, packet.size() - kHeaderSize);

    if (!finishPacket(code, more, accepted))
        return false;
    message = m_buffer;
    headerByte3 = m_headerByte3;
    lastPacketNumber = m_lastPacketNumber;
    sequenceError = m_sequenceError;
    m_buffer.clear();
    return true;
}
