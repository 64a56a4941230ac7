#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fields the IP monitor reads from one captured Ethernet frame, every one checked against the
// captured length. A frame that is not IPv4 over Ethernet, or too short for its IP header, has no
// fields (addresses 0.0.0.0, ports 0); a TCP or UDP packet too short for its header has its
// addresses but no ports, flags or payload. The payload ends where the IP total length says, but
// never past the captured bytes. The bytes are not copied: they must outlive the object.
class CapturedPacket {
public:
    static constexpr std::uint8_t ProtocolTcp = 6;
    static constexpr std::uint8_t ProtocolUdp = 17;

    // TCP flag bits.
    static constexpr std::uint8_t Fin = 0x01;
    static constexpr std::uint8_t Syn = 0x02;
    static constexpr std::uint8_t Rst = 0x04;
    static constexpr std::uint8_t Psh = 0x08;
    static constexpr std::uint8_t Ack = 0x10;
    static constexpr std::uint8_t Urg = 0x20;

    CapturedPacket(const std::uint8_t* data, std::size_t capturedLength);

    // True when the IP header is there: addresses and protocol are read.
    bool hasIpHeader() const { return m_ipHeaderLength != 0; }
    // True when the packet's headers are all there, so that it may feed streams and connection
    // states: IPv4, and for TCP and UDP their whole header.
    bool isWhole() const { return m_whole; }

    std::uint32_t ipHeaderLength() const { return m_ipHeaderLength; }
    std::uint8_t ipProtocol() const { return m_protocol; }
    std::uint32_t sourceIp() const { return m_sourceIp; }
    std::uint32_t destinationIp() const { return m_destinationIp; }
    std::string sourceIpText() const { return ipAddressText(m_sourceIp); }
    std::string destinationIpText() const { return ipAddressText(m_destinationIp); }
    std::uint16_t sourcePort() const { return m_sourcePort; }
    std::uint16_t destinationPort() const { return m_destinationPort; }
    std::uint32_t tcpHeaderLength() const { return m_tcpHeaderLength; }
    // 0 unless the packet is TCP.
    std::uint8_t tcpFlags() const { return m_tcpFlags; }
    std::size_t payloadStart() const { return m_payloadStart; }
    std::size_t payloadLength() const { return m_payloadLength; }
    const std::uint8_t* payload() const { return m_data + m_payloadStart; }

    // The dotted text of a host-order address, each part in decimal without leading zeros.
    static std::string ipAddressText(std::uint32_t address);

private:
    const std::uint8_t* m_data;
    std::uint32_t m_ipHeaderLength = 0;
    std::uint8_t m_protocol = 0;
    std::uint32_t m_sourceIp = 0;
    std::uint32_t m_destinationIp = 0;
    std::uint16_t m_sourcePort = 0;
    std::uint16_t m_destinationPort = 0;
    std::uint32_t m_tcpHeaderLength = 0;
    std::uint8_t m_tcpFlags = 0;
    std::size_t m_payloadStart = 0;
    std::size_t m_payloadLength = 0;
    bool m_whole = false;
};
