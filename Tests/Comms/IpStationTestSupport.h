/*
 * Provides helpers for IP station tests: a fake router that records every station callback,
 * builders for adapters and loopback endpoints, framing helpers, and a socket peer that the test
 * drives. Tests give a FakeIpRouter to stations, which call it from their own threads, and the
 * test then reads copies of what was recorded through its accessors. freeEndpoint binds a probe
 * socket to port 0 and closes it again, so the port was free only when it was probed. TestPeer
 * holds one listening socket and one connection socket, and its waiting methods retry their step
 * through testsupport::waitFor and return its result.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/socket.h>

#include "Comms/Ip/IpFrameIntake.h"
#include "Comms/Ip/IpMessagePacketizer.h"
#include "Comms/IpRouterLink.h"
#include "Platform/IpHelper.h"
#include "Support/WaitFor.h"
#include "Utility/ByteSequence.h"
#include "Utility/Socket.h"

namespace iptest {

// A router that records what the stations tell it; onReceive may answer (on the station's
// thread). Every record is taken under its lock, so tests read it from their own thread.
class FakeIpRouter : public IpRouterLink {
public:
    // The endpoint, bytes and reason code of one reportBadIpPacket call; the truncated flag is not
    // kept.
    struct Bad {
        std::string endpoint;
        ByteSequence bytes;
        std::int32_t reason = 0;
    };
    struct Link {
        std::uint8_t address = 0;
        bool up = false;
        std::string endpoint;
    };

    // It is called after the record is stored and outside the lock, so a handler can send through
    // a station whose traffic calls back into this router without deadlocking on the non-recursive
    // m_mutex.
    std::function<void(const std::string& endpoint, const ByteSequence& bytes)> onReceive;

    // These three callbacks only bump atomic counters, so tests can read them directly without the
    // lock.
    void process() override { ++processCount; }
    void resetTimeouts() override { ++resetCount; }
    void receiveIp(const std::string& endpoint, const ByteSequence& bytes,
                   std::uint8_t /*flag*/) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Pairs are kept in arrival order across all stations, so received().back() is the
            // latest one from any endpoint.
            m_received.emplace_back(endpoint, bytes);
        }
        if (onReceive)
            onReceive(endpoint, bytes);
    }
    void setIpConnected(const std::string& endpoint, bool connected) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected.emplace_back(endpoint, connected);
    }
    void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links.push_back(Link{address, up, peer});
    }
    void serviceIpEndpoint(std::uint8_t /*address*/, const std::string& /*endpoint*/) override
    {
        ++serviceCount;
    }
    void reportBadIpPacket(const std::string& endpoint, const ByteSequence& bytes,
                           std::int32_t reason, bool /*truncated*/) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bad.push_back(Bad{endpoint, bytes, reason});
    }
    void logReleasedReply(std::uint8_t /*address*/, const std::string& /*endpoint*/,
                          const ByteSequence& bytes, bool /*ipFlag*/) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released.push_back(bytes);
    }

    // Returns a copy taken under the lock, so the caller can iterate over it while stations keep
    // appending.
    std::vector<std::pair<std::string, ByteSequence>> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::size_t receivedCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received.size();
    }
    std::vector<std::pair<std::string, bool>> connected() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connected;
    }
    // Counts the records whose state equals value: for reports of up, down, up it gives 2 for true
    // and 1 for false.
    std::size_t connectedCount(bool value) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (const auto& entry : m_connected)
            n += entry.second == value ? 1 : 0;
        return n;
    }
    std::vector<Link> links() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_links;
    }
    std::vector<Bad> bad() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bad;
    }
    std::vector<ByteSequence> released() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_released;
    }

    std::atomic<int> processCount{0};
    std::atomic<int> resetCount{0};
    std::atomic<int> serviceCount{0};

private:
    // Mutable so that the const accessors can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, ByteSequence>> m_received;
    std::vector<std::pair<std::string, bool>> m_connected;
    std::vector<Link> m_links;
    std::vector<Bad> m_bad;
    std::vector<ByteSequence> m_released;
};

// count adapters at list positions 0.., interface indexes 1.., named eth0...
inline std::vector<platform::AdapterRecord> fakeAdapters(int count)
{
    // For count 2 this gives eth0 with interface index 1 and eth1 with index 2; a count of 0 or
    // less gives an empty list.
    std::vector<platform::AdapterRecord> adapters;
    for (int i = 0; i < count; ++i) {
        platform::AdapterRecord adapter;
        adapter.name = "eth" + std::to_string(i);
        adapter.description = adapter.name;
        adapter.type = platform::kAdapterEthernet;
        adapter.interfaceIndex = static_cast<std::uint32_t>(i + 1);
        adapters.push_back(adapter);
    }
    return adapters;
}

inline std::string loopback(int host)
{
    return "127.0.0." + std::to_string(host);
}

// A port on that loopback address that the system says is free now.
inline std::uint16_t freePort(const std::string& address)
{
    std::uint32_t host = 0;
    parseIpAddress(address, host);
    Socket probe;
    // Binding to port 0 lets the system choose the port; the probe is closed before returning, so
    // the caller binds it later.
    probe.createBound(host, 0, Socket::Stream);
    const std::uint16_t port = probe.getLocalPort();
    probe.close();
    return port;
}

// Each call probes again, so two calls for the same host can give different ports.
inline std::string freeEndpoint(int host)
{
    const std::string address = loopback(host);
    return address + ":" + std::to_string(freePort(address));
}

inline ByteSequence frameOf(const ByteSequence& message,
                            std::uint16_t protocol = IpMessagePacketizer::ProtocolOutstation)
{
    return IpMessagePacketizer(message, protocol).getFrame();
}

inline ByteSequence concat(const ByteSequence& a, const ByteSequence& b)
{
    // Copies a and then appends b, so neither input is changed.
    ByteSequence joined = a;
    joined.append(b);
    return joined;
}

// The other end of a station's link, driven by the test: a listening device for client stations
// or a connecting master for simulated ones. Non-blocking; reads and accepts wait on outcomes.
class TestPeer {
public:
    // Listens on the endpoint; a small receive buffer when asked (accepted sockets inherit it).
    bool listenOn(const std::string& endpoint, int receiveBuffer = 0)
    {
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        // Returns false when the endpoint does not parse or the bind fails, and also when listen
        // fails.
        if (!parseAddressAndPort(endpoint, address, port))
            return false;
        if (m_listening.createBound(address, port, Socket::Stream) != 0)
            return false;
        if (receiveBuffer > 0)
            ::setsockopt(m_listening.handle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer,
                         sizeof receiveBuffer);
        // Non-blocking, so accept returns at once when nothing is pending and acceptOne can retry.
        m_listening.setNonBlocking(true);
        return m_listening.listen(5) == 0;
    }
    // step runs before each accept attempt, which lets the test drive a station that must be
    // stepped before it connects; an accepted socket becomes m_connection.
    bool acceptOne(std::function<void()> step = [] {})
    {
        return testsupport::waitFor([&] {
            step();
            return m_listening.accept(m_connection);
        });
    }
    bool connectTo(const std::string& endpoint)
    {
        std::uint32_t address = 0;
        std::uint16_t port = 0;
        if (!parseAddressAndPort(endpoint, address, port) ||
            m_connection.create(Socket::Stream) != 0)
            return false;
        // A failed connect still counts as success when the last error is ErrorAlreadyConnected;
        // any other error returns false.
        return m_connection.connect(address, port) == 0 ||
               Socket::getLastError() == Socket::ErrorAlreadyConnected;
    }
    void closeListening() { m_listening.close(); }
    void closeConnection() { m_connection.close(); }
    bool write(const ByteSequence& bytes)
    {
        // offset counts the bytes the socket has already taken, so a partial write resumes where
        // it stopped: 10000 bytes taken as 4096, 4096 and 1808 end with offset 10000. A write of 0
        // or less leaves offset unchanged.
        std::size_t offset = 0;
        return testsupport::waitFor([&] {
            const int sent =
                m_connection.write(bytes.data() + offset, static_cast<int>(bytes.size() - offset));
            if (sent > 0)
                offset += static_cast<std::size_t>(sent);
            return offset == bytes.size();
        });
    }
    // Reads what is there now (non-blocking once set so).
    ByteSequence readAvailable()
    {
        m_connection.setNonBlocking(true);
        ByteSequence bytes;
        std::uint8_t buffer[4096];
        for (;;) {
            const int count = m_connection.read(buffer, sizeof buffer);
            // A read of 0 or less ends the loop, so a close, an error and having nothing pending
            // all end it the same way.
            if (count <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        return bytes;
    }
    // Reads until count bytes have come, stepping meanwhile.
    ByteSequence readExactly(
        std::size_t count, std::function<void()> step = [] {})
    {
        ByteSequence bytes;
        // The result of waitFor is not checked, so the bytes that have come by then are returned;
        // there can be fewer than count, or more, since readAvailable takes everything pending.
        testsupport::waitFor([&] {
            step();
            bytes.append(readAvailable());
            return bytes.size() >= count;
        });
        return bytes;
    }
    // Whether the station closed the connection (a read of 0).
    bool closedByPeer()
    {
        m_connection.setNonBlocking(true);
        std::uint8_t byte = 0;
        // Only a read of 0 counts as closed; no data or an error gives false, and a byte that is
        // there is consumed.
        return m_connection.read(&byte, 1) == 0;
    }
    Socket& connection() { return m_connection; }

private:
    Socket m_listening;
    Socket m_connection;
};

}  // namespace iptest
