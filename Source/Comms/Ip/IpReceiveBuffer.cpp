/*
 * Keeps unread bytes behind a read offset; consume advances it and shrinks the delimiter-free
 * length alike, so that length still counts from the new front.
 */
#include "Comms/Ip/IpReceiveBuffer.h"

#include <cstring>

void IpReceiveBuffer::append(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // Compacts only when the consumed prefix is at least the unread tail, e.g. offset 600 with 400
    // unread.
    if (m_offset > 0 && m_offset >= size()) {
        const std::size_t unread = size();
        if (unread > 0)
            std::memmove(m_bytes.data(), m_bytes.data() + m_offset, unread);
        m_bytes.resize(unread);
        m_offset = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void IpReceiveBuffer::consume(std::size_t count)
{
    if (count >= size()) {
        clear();
        return;
    }
    m_offset += count;
    m_delimiterFree = m_delimiterFree > count ? m_delimiterFree - count : 0;
}

void IpReceiveBuffer::clear()
{
    m_bytes.clear();
    m_offset = 0;
    m_delimiterFree = 0;
}
