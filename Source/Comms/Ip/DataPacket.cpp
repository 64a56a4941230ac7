/*
 * Fills the packet's fixed buffer, clamping each copy to the room left below Capacity, so a long
 * input is cut rather than written past the array.
 */
#include "Comms/Ip/DataPacket.h"

#include <cstring>

DataPacket::DataPacket(const ByteSequence& bytes)
{
    const std::size_t count = bytes.size() < Capacity ? bytes.size() : Capacity;
    append(bytes.data(), static_cast<std::uint32_t>(count));
}

void DataPacket::append(const std::uint8_t* bytes, std::uint32_t count)
{
    if (count > Capacity - m_length)
        count = Capacity - m_length;
    if (count == 0 || !bytes)
        return;
    std::memcpy(m_data + m_length, bytes, count);
    m_length += count;
}
