/*
 * Parses one frame front to back: the Ethernet type and IPv4 version, then the IP header, then the
 * TCP or UDP header. Each failed check returns at once, so the fields read so far stay and the
 * rest keep their zero defaults. Only a frame that passes every check reaches the end and is
 * marked whole.
 */
#include "Internet/CapturedPacket.h"

#include <algorithm>

namespace {

constexpr std::size_t EthernetHeader = 14;
constexpr std::size_t MinimumIpHeader = 20;
constexpr std::size_t MinimumTcpHeader = 20;
constexpr std::size_t UdpHeader = 8;

std::uint16_t read16(const std::uint8_t* p)
{
    // Network byte order: bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t read32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

}  // namespace

CapturedPacket::CapturedPacket(const std::uint8_t* data, std::size_t capturedLength) : m_data(data)
{
    if (data == nullptr || capturedLength < EthernetHeader + MinimumIpHeader)
        return;
    if (read16(data + 12) != 0x0800 || (data[EthernetHeader] >> 4) != 4)
        return;
    // The low nibble counts 32-bit words: a first byte of 0x45 means version 4 and 5 × 4 = 20
    // header bytes.
    const std::size_t headerLength = std::size_t(data[EthernetHeader] & 0x0F) * 4;
    if (headerLength < MinimumIpHeader || EthernetHeader + headerLength > capturedLength)
        return;
    const std::uint8_t* ip = data + EthernetHeader;
    m_ipHeaderLength = static_cast<std::uint32_t>(headerLength);
    m_protocol = ip[9];
    m_sourceIp = read32(ip + 12);
    m_destinationIp = read32(ip + 16);

    // The datagram ends where its total length says (Ethernet pads short frames), but never past
    // what was captured.
    const std::size_t totalLength = read16(ip + 2);
    // From here on a failed check keeps the addresses and protocol but leaves the packet not
    // whole.
    if (totalLength < headerLength)
        return;
    // Example: 60 bytes captured with a total length of 40 gives end = min(60, 14 + 40) = 54, so
    // the 6 padding bytes are left out.
    const std::size_t end = std::min(capturedLength, EthernetHeader + totalLength);
    const std::size_t transport = EthernetHeader + headerLength;

    if (m_protocol == ProtocolTcp) {
        if (transport + MinimumTcpHeader > end)
            return;
        // The TCP data offset is the high nibble in 32-bit words: 0x50 gives 20 bytes.
        const std::size_t tcpLength = std::size_t(data[transport + 12] >> 4) * 4;
        if (tcpLength < MinimumTcpHeader || transport + tcpLength > end)
            return;
        m_sourcePort = read16(data + transport);
        m_destinationPort = read16(data + transport + 2);
        m_tcpHeaderLength = static_cast<std::uint32_t>(tcpLength);
        m_tcpFlags = data[transport + 13];
        m_payloadStart = transport + tcpLength;
    } else if (m_protocol == ProtocolUdp) {
        if (transport + UdpHeader > end)
            return;
        m_sourcePort = read16(data + transport);
        m_destinationPort = read16(data + transport + 2);
        m_payloadStart = transport + UdpHeader;
    } else {
        // Other protocols get an empty payload, yet the packet still counts as whole.
        m_payloadStart = end;
    }
    m_payloadLength = end - m_payloadStart;
    m_whole = true;
}

std::string CapturedPacket::ipAddressText(std::uint32_t address)
{
    std::string text;
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string((address >> shift) & 0xFF);
        if (shift != 0)
            text += '.';
    }
    return text;
}
