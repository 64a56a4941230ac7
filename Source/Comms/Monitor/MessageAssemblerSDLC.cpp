#include "Comms/Monitor/MessageAssemblerSDLC.h"

namespace {
constexpr std::uint8_t kMoreFlag = 0x80;
constexpr std::int32_t kHighestSequenceNumber = 7;
constexpr std::int32_t kHighestPacketNumber = 255;
}  // namespace

MessageAssemblerSDLC::MessageAssemblerSDLC() = default;

MessageAssemblerSDLC::~MessageAssemblerSDLC() = default;

int MessageAssemblerSDLC::outstationCodeGroup(std::uint8_t code)
{
    switch (code) {
    case 0x01:  // UPDATE TIME
    case 0x10:  // DEVICE MODIFICATION REQUEST
    case 0x11:  // EXTENDED STATUS REQUEST
    case 0x12:  // OUTSTATION CONTROL
    case 0x13:  // DEVICE DATA
    case 0x14:  // LOGGING CONTROL
    case 0x15:  // STATION STATUS REQUEST
        return 0;
    case 0x20:  // DEVICE MODIFICATION REPLY
    case 0x21:  // EXTENDED STATUS REPLY
    case 0x24:  // HOST STATUS
    case 0x25:  // STATION STATUS DATA
    case 0x30:  // DRASK ALERT
    case 0x31:  // TRAFFIC DATA
    case 0x32:  // LINK MESSAGE REPORT
    case 0x33:  // VEHICLE DATA
    case 0x34:  // ALERT ACKNOWLEDGE
        return 1;
    default:
        return -1;
    }
}

int MessageAssemblerSDLC::transponderCodeGroup(std::uint8_t code)
{
    switch (code) {
    case 0x10:  // UPDATE TIME
    case 0x1B:  // REQUEST FAULT REPORT
    case 0x20:  // STATION STATUS REQUEST
    case 0x23:  // DEVICE SOFTWARE REQUEST
    case 0x36:  // RESET
    case 0x39:  // SITE DATA
    case 0x4A:  // DEVICE DATA
    case 0xB0:  // REQUEST EXTENDED STATUS DATA
    case 0xB4:  // CONTROL OUTSTATIONS
    case 0xBA:  // ALERT ACKNOWLEDGE
        return 0;
    case 0x1D:  // FAULT REPORT
    case 0x21:  // STATION STATUS DATA
    case 0x25:  // DEVICE SOFTWARE REPLY
    case 0x3F:  // MESSAGE REJECT
    case 0xB2:  // EXTENDED STATUS DATA
    case 0xB6:  // TRAFFIC DATA
    case 0xB8:  // DRASK ALERT
        return 1;
    default:
        return -1;
    }
}

bool MessageAssemblerSDLC::isAbandoned() const
{
    return m_frameCount > 0 && m_buffer.empty() && !m_droppingOverflow;
}

bool MessageAssemblerSDLC::sameStationAndKind(const SDLCFrame& frame) const
{
    std::uint8_t address = 0;
    return frame.getAddress(address) && address == m_address && frame.getType() == m_frameType;
}

bool MessageAssemblerSDLC::codeOf(const ByteSequence& infoField, std::uint8_t& code) const
{
    if (m_mode == OperatingMode::TransponderOutstation) {
        if (infoField.empty())
            return false;
        code = static_cast<std::uint8_t>(infoField[0] & ~kMoreFlag);
        return true;
    }
    if (m_mode == OperatingMode::LccTransponder) {
        if (infoField.size() < kTransponderHeaderSize)
            return false;
        finalCode(infoField[4], code);
        return true;
    }
    return false;
}

bool MessageAssemblerSDLC::followsInSequence(const SDLCFrame& frame)
{
    if (m_expectedNs == kHighestSequenceNumber)
        m_expectedNs = -1;
    if (m_expectedNr == kHighestSequenceNumber)
        m_expectedNr = -1;
    // UI frames carry no sequence numbers: held to the rule, a message in several of them could
    // never be joined and its first frame would stay behind for good.
    if (m_frameType == FrameType::UI)
        return true;
    // Replies as well as requests follow their sender's own N(S). A reply's N(R) moves only when
    // the primary sends I-frames in between; fetched with RR polls, every frame of it carries the
    // same N(R), and a rule on N(R) would split it into fragments.
    return ++m_expectedNs == static_cast<std::int32_t>(frame.getNs());
}

bool MessageAssemblerSDLC::matchesOutstationLink(const SDLCFrame& frame,
                                                 const ByteSequence& infoField)
{
    std::uint8_t code = 0;
    if (!codeOf(infoField, code) || code != m_messageCode)
        return false;
    return followsInSequence(frame);
}

bool MessageAssemblerSDLC::matchesTransponderLink(const SDLCFrame& frame,
                                                  const ByteSequence& infoField)
{
    std::uint8_t code = 0;
    if (!codeOf(infoField, code) || code != m_messageCode)
        return false;
    if (m_header.lastPacketNumber == kHighestPacketNumber)
        m_header.lastPacketNumber = -1;
    if (!followsInSequence(frame))
        return false;
    if (++m_header.lastPacketNumber != infoField[2])
        return false;
    return infoField[3] == m_header.headerByte3;
}

bool MessageAssemblerSDLC::matches(const SDLCFrame& frame)
{
    ByteSequence infoField;
    frame.getInfoField(infoField);
    return matches(frame, infoField);
}

bool MessageAssemblerSDLC::matches(const SDLCFrame& frame, const ByteSequence& infoField)
{
    if (m_mode != OperatingMode::TransponderOutstation && m_mode != OperatingMode::LccTransponder)
        return false;
    // The cheap tests first: the monitor walks every message under way for every frame.
    if (!sameStationAndKind(frame) || infoField.empty())
        return false;
    if (m_mode == OperatingMode::TransponderOutstation)
        return matchesOutstationLink(frame, infoField);
    return matchesTransponderLink(frame, infoField);
}

bool MessageAssemblerSDLC::addFrame(const SDLCFrame& frame, ByteSequence& message)
{
    ByteSequence infoField;
    if (!frame.getInfoField(infoField))
        return false;
    std::uint8_t code = 0;
    // Also refuses a transponder-link I-field too short to hold the packet header.
    if (!codeOf(infoField, code))
        return false;
    if (m_frameCount == 0) {
        frame.getAddress(m_address);
        m_frameType = frame.getType();
        m_messageCode = code;
    }
    m_expectedNs = static_cast<std::int32_t>(frame.getNs());
    m_expectedNr = static_cast<std::int32_t>(frame.getNr());
    if (m_mode == OperatingMode::LccTransponder)
        m_header.lastPacketNumber = infoField[2];
    m_timestamp = frame.getTimestamp();
    ++m_frameCount;

    ByteSequence joined;
    PacketHeader header;
    if (!addPacket(infoField, joined, header))
        return false;
    message = joined;
    return true;
}
