/*
 * Frames a non-empty message through the library, passing the protocol identifier's high then low
 * byte; an empty message leaves the frame empty.
 */
#include "Comms/Ip/IpMessagePacketizer.h"

IpMessagePacketizer::IpMessagePacketizer(const ByteSequence& message, std::uint16_t protocolId)
{
    if (message.empty())
        return;
    const DataPacket source(message);
    DataPacket destination;
    m_library.wrap(static_cast<std::uint8_t>(protocolId >> 8),
                   static_cast<std::uint8_t>(protocolId & 0xFF), source, destination, false);
    m_frame = destination.toByteSequence();
}
