#pragma once

#include <cstdint>
#include <string>

#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"

// One application message under way on a monitored link, joined from the INFO or UI frames that
// carry it. The monitor sees both directions and several stations interleaved, so a frame belongs
// here only when its address, frame kind and message code agree and its N(S) follows the last
// frame taken (each side numbers its own I-frames, so requests and replies alike are continued by
// their sender's N(S)); on the transponder link the packet number and the message number must
// follow as well.
//
// Modes: TransponderOutstation (the outstation link, outstation packet form) or LccTransponder
// (the transponder link, 5-byte header form); any other mode takes no frame.
class MessageAssemblerSDLC : public MessageAssembler {
public:
    // The packet header every frame of the transponder link carries.
    static constexpr std::size_t kTransponderHeaderSize = 5;

    MessageAssemblerSDLC();
    ~MessageAssemblerSDLC() override;

    // Whether the frame continues this message. Not const: the expected numbers advance on every
    // comparison that gets as far as the sequence test, also when it then fails.
    bool matches(const SDLCFrame& frame);
    // The same with the frame's I-field already taken out (empty when it has none), so that a
    // walk over many messages takes it out once.
    bool matches(const SDLCFrame& frame, const ByteSequence& infoField);
    // Adds the frame's I-field; true when that completed the message, whose bytes are then in
    // message. A frame without an I-field (or, on the transponder link, with less than the packet
    // header) is not taken: false and the frame count stays.
    bool addFrame(const SDLCFrame& frame, ByteSequence& message);

    std::uint8_t getAddress() const { return m_address; }
    std::uint8_t getMessageCode() const { return m_messageCode; }
    FrameType getFrameType() const { return m_frameType; }
    std::int32_t getFrameCount() const { return m_frameCount; }
    std::int32_t getExpectedNr() const { return m_expectedNr; }
    std::int32_t getExpectedNs() const { return m_expectedNs; }
    // The message bytes joined so far.
    const ByteSequence& getBytes() const { return getBuffer(); }
    // The time of the last frame taken: "hh:mm:ss.cc".
    const std::string& getTimestampText() const { return m_timestamp.toString(); }
    // True once frames were taken and the joined message has been dropped whole (it grew past
    // the longest message): nothing of it can complete any more.
    bool isAbandoned() const;

    // The direction of a code: 0 requests (primary to secondary), 1 replies, -1 neither.
    static int outstationCodeGroup(std::uint8_t code);
    static int transponderCodeGroup(std::uint8_t code);

private:
    bool matchesOutstationLink(const SDLCFrame& frame, const ByteSequence& infoField);
    bool matchesTransponderLink(const SDLCFrame& frame, const ByteSequence& infoField);
    // The address and frame kind tests shared by both forms.
    bool sameStationAndKind(const SDLCFrame& frame) const;
    // Advances the expected N(S) and compares it with the frame's.
    bool followsInSequence(const SDLCFrame& frame);
    // The message code the first frame gives this message.
    bool codeOf(const ByteSequence& infoField, std::uint8_t& code) const;

    std::uint8_t m_address = 0;
    std::uint8_t m_messageCode = 0;
    FrameType m_frameType = FrameType::INVALID;
    std::int32_t m_frameCount = 0;
    std::int32_t m_expectedNr = 0;
    std::int32_t m_expectedNs = 0;
    PrecisionTimestamp m_timestamp;
};
