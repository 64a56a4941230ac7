#pragma once

#include "Comms/Ip/OstrelDLLFunc.h"
#include "Utility/ByteSequence.h"

#include <cstddef>
#include <cstdint>

// One plain message as one IP frame, ready for a socket. The frame is empty when framing failed
// (empty message, message over 998 bytes, library missing).
class IpMessagePacketizer {
public:
    static constexpr std::uint16_t ProtocolLcc = 0x8000;
    static constexpr std::uint16_t ProtocolOutstation = 0x8001;

    IpMessagePacketizer(const ByteSequence& message, std::uint16_t protocolId);
    virtual ~IpMessagePacketizer() = default;

    std::size_t size() const { return m_frame.size(); }
    // 0 past the end of the frame.
    std::uint8_t byteAt(std::size_t index) const { return m_frame.at(index); }
    const ByteSequence& getFrame() const { return m_frame; }

private:
    ByteSequence m_frame;
    OstrelDLLFunc m_library;
};
