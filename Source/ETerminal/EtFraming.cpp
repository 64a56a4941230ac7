/*
 * Prefixes outgoing messages with their big-endian count and collects incoming frames byte by
 * byte, judging each frame from its first two bytes.
 */
#include "ETerminal/EtFraming.h"

bool EtFraming::frame(const std::uint8_t* message, std::size_t count, Bytestring& out)
{
    out.clear();
    if (count > kMaxSentMessage) {
        return false;
    }
    out.append(static_cast<std::uint8_t>((count >> 8) & 0xFF));
    out.append(static_cast<std::uint8_t>(count & 0xFF));
    out.appendBytes(message, count);
    return true;
}

EtFraming::Outcome EtFraming::take(std::uint8_t byte)
{
    // A finished frame the caller did not clear is dropped here, so its bytes never lead the next
    // frame.
    if (m_finished) {
        clear();
    }
    m_buffer.append(byte);
    if (m_buffer.length() < kHeaderLength) {
        return Outcome::More;
    }
    // Bytes 0x00 0x03 give 3, so the frame completes at five bytes; 0x20 0x00 give 8192, which is
    // over the limit and is garbage at once.
    const std::size_t count = (std::size_t{*m_buffer.at(0)} << 8) | *m_buffer.at(1);
    if (count == 0 || count > kMaxReceivedMessage) {
        m_finished = true;
        return Outcome::Garbage;
    }
    if (m_buffer.length() != count + kHeaderLength) {
        return Outcome::More;
    }
    m_finished = true;
    m_complete = true;
    return Outcome::Complete;
}

void EtFraming::clear()
{
    m_buffer.clear();
    m_complete = false;
    m_finished = false;
}
