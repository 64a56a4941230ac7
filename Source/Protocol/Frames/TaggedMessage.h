#pragma once

#include <cstdint>

#include "Protocol/Frames/MessageHeader.h"
#include "Utility/ByteSequence.h"

// One outgoing message as it waits on a station's queue: the router's tag, by which it learns of
// delivery or discard, and the packet-header values for links that use the header form.
class TaggedMessage {
public:
    TaggedMessage() = default;
    // Outstation form: no header.
    TaggedMessage(MessageTag tag, const ByteSequence& payload);
    // Header form.
    TaggedMessage(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                  std::uint8_t headerByte3, const ByteSequence& payload,
                  std::uint8_t firstPacketNumber, bool continuesNumbering);

    MessageTag getTag() const { return m_tag; }
    ByteSequence getPayload() const { return m_payload; }
    std::uint8_t getHeaderByte0() const { return m_headerByte0; }
    std::uint8_t getHeaderByte1() const { return m_headerByte1; }
    std::uint8_t getFirstPacketNumber() const { return m_firstPacketNumber; }
    std::uint8_t getHeaderByte3() const { return m_headerByte3; }
    bool hasHeader() const { return m_hasHeader; }
    bool continuesNumbering() const { return m_continuesNumbering; }

private:
    MessageTag m_tag = 0;
    ByteSequence m_payload;
    std::uint8_t m_headerByte0 = 0;
    std::uint8_t m_headerByte1 = 0;
    std::uint8_t m_firstPacketNumber = 0;
    std::uint8_t m_headerByte3 = 0;
    bool m_hasHeader = false;
    bool m_continuesNumbering = false;
};
