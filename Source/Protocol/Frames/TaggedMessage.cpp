/*
 * Stores one queued outgoing message: a routing tag and payload, plus packet-header values that
 * are present only in the header form.
 */
#include "Protocol/Frames/TaggedMessage.h"

// In the outstation form the header bytes stay zero and hasHeader reports false.
TaggedMessage::TaggedMessage(MessageTag tag, const ByteSequence& payload)
    : m_tag(tag),
      m_payload(payload)
{
}

TaggedMessage::TaggedMessage(MessageTag tag, std::uint8_t headerByte0, std::uint8_t headerByte1,
                             std::uint8_t headerByte3, const ByteSequence& payload,
                             std::uint8_t firstPacketNumber, bool continuesNumbering)
    : m_tag(tag),
      m_payload(payload),
      m_headerByte0(headerByte0),
      m_headerByte1(headerByte1),
      m_firstPacketNumber(firstPacketNumber),
      m_headerByte3(headerByte3),
      m_hasHeader(true),
      m_continuesNumbering(continuesNumbering)
{
}
