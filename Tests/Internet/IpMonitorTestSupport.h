/*
 * Test doubles and packet builders for the IP monitor tests. FakeMonitorRouter records each router
 * callback as a Call under a mutex, so a test thread can poll count() and compare calls() while
 * the monitor's thread keeps adding. FakeOutstations answers outstation lookups by address or by
 * endpoint text. The free functions build byte-exact Ethernet/IPv4/TCP or UDP frames in network
 * byte order. Their payloads can be protocol frames from frameOf, so a capture file or replayed
 * traffic looks like a real link to and from a station.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/IpMonitorRouterLink.h"
#include "Configuration/IpDeviceSource.h"
#include "Configuration/StaticOutstation.h"
#include "Protocol/Records/ElectronicAddress.h"
#include "Utility/ByteSequence.h"

namespace monitortest {

// What the monitor told the router, in order; read from the test's thread while the monitor's
// thread writes.
class FakeMonitorRouter : public IpMonitorRouterLink {
public:
    // One recorded callback. Fields a callback has no value for stay 0 or empty, so expected lists
    // can spell them out in full and compare with ==.
    struct Call {
        std::string kind;  // "from", "to", "bad", "up", "down"
        std::uint8_t address = 0;
        std::string place;
        ByteSequence bytes;
        std::int32_t reason = 0;
        // Compares every field, so an expected Call must match kind, address, place, bytes and
        // reason exactly.
        bool operator==(const Call& other) const
        {
            return kind == other.kind && address == other.address && place == other.place &&
                   bytes == other.bytes && reason == other.reason;
        }
    };

    void receiveIpMonitorMessage(std::uint8_t address, const std::string& place,
                                 const ByteSequence& bytes) override
    {
        add({"from", address, place, bytes, 0});
    }
    void receiveIpMonitorOutstationMessage(std::uint8_t address, const std::string& place,
                                           const ByteSequence& bytes) override
    {
        add({"to", address, place, bytes, 0});
    }
    void reportBadIpPacket(const std::string& place, const ByteSequence& bytes, std::int32_t reason,
                           bool truncated) override
    {
        add({"bad", 0, place, bytes, reason});
        // Latches: once any report was truncated it stays true, and nothing here clears it,
        // clear() included.
        truncatedSeen = truncatedSeen || truncated;
    }
    void setIpConnected(const std::string& place, bool connected) override
    {
        add({connected ? "up" : "down", 0, place, {}, 0});
    }

    // Returns a copy taken under the lock, so the caller can iterate over it while callbacks keep
    // arriving.
    std::vector<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Filters one snapshot, so calls added meanwhile are only seen on the next call.
    std::vector<Call> callsOf(const std::string& kind) const
    {
        std::vector<Call> found;
        for (const Call& call : calls())
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }
    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    bool truncatedSeen = false;

private:
    // Every callback goes through here, so the order in m_calls is the order in which the
    // callbacks took the lock.
    void add(Call call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// A transponder's configured outstations: real StaticOutstation objects by address.
class FakeOutstations : public ConfiguredOutstations {
public:
    // Each outstation gets the given address as the last part of its electronic address and the
    // endpoint text as its IP address. Adding the same address again replaces the earlier
    // outstation.
    void add(std::uint8_t address, const std::string& endpoint)
    {
        auto outstation = std::make_unique<StaticOutstation>(nullptr);
        outstation->setElectronicAddress(ElectronicAddress(1, 2, 3, address));
        outstation->setIpAddress(endpoint);
        m_outstations[address] = std::move(outstation);
    }
    StaticOutstation* getStaticOutstation(std::uint8_t address) const override
    {
        const auto found = m_outstations.find(address);
        return found == m_outstations.end() ? nullptr : found->second.get();
    }
    // Linear scan in ascending address order: if two outstations share one endpoint, the lower
    // address wins, and no match gives nullptr.
    StaticOutstation* getStaticOutstationByIpAddress(const std::string& endpoint) const override
    {
        for (const auto& entry : m_outstations)
            if (entry.second->getIpAddress() == endpoint)
                return entry.second.get();
        return nullptr;
    }

private:
    std::map<std::uint8_t, std::unique_ptr<StaticOutstation>> m_outstations;
};

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits big-endian at b[at] and b[at+1], dropping any higher bits; 0x0800 gives
// 0x08, 0x00. b must already be long enough.
inline void put16(Bytes& b, std::size_t at, std::uint32_t value)
{
    b[at] = static_cast<std::uint8_t>(value >> 8);
    b[at + 1] = static_cast<std::uint8_t>(value);
}

// Writes the most significant octet first: ip(10, 1, 0, 7) gives 10, 1, 0, 7 at b[at..at+3].
inline void putIp(Bytes& b, std::size_t at, std::uint32_t ip)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(ip >> (24 - 8 * i));
}

constexpr std::uint32_t ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) |
           std::uint32_t(d);
}

// One Ethernet frame holding an IPv4 packet of the protocol, with a TCP (20 bytes) or UDP
// (8 bytes) header and the payload; other protocols get the payload right after the IP header.
inline Bytes ipPacket(std::uint8_t protocol, std::uint32_t source, std::uint16_t sourcePort,
                      std::uint32_t destination, std::uint16_t destinationPort, std::uint8_t flags,
                      const Bytes& payload)
{
    // Transport header size by IP protocol number: 6 is TCP, 17 is UDP.
    const std::size_t transport = protocol == 6 ? 20 : protocol == 17 ? 8 : 0;
    // 14 bytes of Ethernet, a 20-byte IPv4 header with no options, then the transport header.
    // Every checksum field is left zero.
    Bytes b(14 + 20 + transport, 0);
    // Ethernet: destination and source MAC, type IPv4.
    for (int i = 0; i < 12; ++i)
        b[i] = static_cast<std::uint8_t>(0x10 + i);
    put16(b, 12, 0x0800);
    // IPv4 version 4 with a header length of five 32-bit words.
    b[14] = 0x45;
    // The IPv4 total length leaves out the Ethernet header: a TCP packet with a 3-byte payload
    // gives 20 + 20 + 3 = 43.
    put16(b, 16, static_cast<std::uint32_t>(20 + transport + payload.size()));
    // Time to live 64, followed by the protocol number.
    b[22] = 64;
    b[23] = protocol;
    putIp(b, 26, source);
    putIp(b, 30, destination);
    if (transport != 0) {
        put16(b, 34, sourcePort);
        put16(b, 36, destinationPort);
    }
    if (protocol == 6) {
        // The TCP header starts at offset 34, so byte 46 is its data-offset byte and byte 47 its
        // flags.
        b[46] = 0x50;  // header length 20
        b[47] = flags;
        // Window field set to its maximum.
        put16(b, 48, 0xFFFF);
    } else if (protocol == 17) {
        // The UDP length covers its own 8-byte header plus the payload.
        put16(b, 38, static_cast<std::uint32_t>(8 + payload.size()));
    }
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline Bytes tcp(std::uint32_t source, std::uint16_t sourcePort, std::uint32_t destination,
                 std::uint16_t destinationPort, std::uint8_t flags, const Bytes& payload = {})
{
    return ipPacket(6, source, sourcePort, destination, destinationPort, flags, payload);
}

inline Bytes udp(std::uint32_t source, std::uint16_t sourcePort, std::uint32_t destination,
                 std::uint16_t destinationPort, const Bytes& payload)
{
    return ipPacket(17, source, sourcePort, destination, destinationPort, 0, payload);
}

// One application message framed as the outstation links frame it (0x8001).
inline Bytes frameOf(const ByteSequence& message)
{
    const ByteSequence frame =
        IpMessagePacketizer(message, IpMessagePacketizer::ProtocolOutstation).getFrame();
    return Bytes(frame.data(), frame.data() + frame.size());
}

inline Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline ByteSequence sequence(const Bytes& b)
{
    return ByteSequence(b.data(), b.size());
}

// Bits of the TCP flags byte; combine them with |, as in SYN | ACK, which is 0x12.
constexpr std::uint8_t FIN = 0x01;
constexpr std::uint8_t SYN = 0x02;
constexpr std::uint8_t RST = 0x04;
constexpr std::uint8_t PSH = 0x08;
constexpr std::uint8_t ACK = 0x10;
constexpr std::uint8_t URG = 0x20;

}  // namespace monitortest
