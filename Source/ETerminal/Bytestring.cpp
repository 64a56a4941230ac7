/*
 * Keeps the bytes in a fixed array and rewrites the zero after the last byte on every change;
 * bytes that would go past kMaxLength are cut short or dropped, never reported as an error.
 */
#include "ETerminal/Bytestring.h"

#include "Platform/Assert.h"

#include <algorithm>
#include <cstring>

void Bytestring::assign(std::uint8_t byte)
{
    m_data[0] = byte;
    m_data[1] = 0;
    m_length = 1;
}

void Bytestring::append(std::uint8_t byte)
{
    if (m_length + 1 >= kCapacity) {
        return;
    }
    m_data[m_length++] = byte;
    m_data[m_length] = 0;
}

void Bytestring::appendBytes(const std::uint8_t* bytes, std::size_t count)
{
    // With 8190 bytes stored and 5 offered, only 9 are copied; the subtraction cannot underflow
    // because m_length never exceeds kMaxLength.
    const std::size_t stored = std::min(count, kMaxLength - m_length);
    if (stored == 0) {
        return;
    }
    std::memcpy(m_data + m_length, bytes, stored);
    m_length += stored;
    m_data[m_length] = 0;
}

std::uint8_t* Bytestring::at(std::size_t index)
{
    VESK_ASSERT(index <= m_length);
    return m_data + std::min(index, m_length);
}

const std::uint8_t* Bytestring::at(std::size_t index) const
{
    VESK_ASSERT(index <= m_length);
    return m_data + std::min(index, m_length);
}

void Bytestring::clear()
{
    m_length = 0;
    m_data[0] = 0;
}
