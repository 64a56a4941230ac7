/*
 * Answers each backend call from the public settings under one mutex and records what was asked:
 * every open attempt, closes both explicit and implied by reopening, and the texts and netmask of
 * successful filters. Packets pushed from any thread wait in a queue; next moves the front one
 * into m_current, whose bytes back the returned pointer until the next read.
 */
#include "Internet/FakeCaptureBackend.h"

#include <chrono>

bool FakeCaptureBackend::listDevices(std::vector<CaptureDevice>& out, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared first, so a failing list leaves the caller with no devices.
    out.clear();
    if (listFails) {
        error = errorText;
        return false;
    }
    out = devices;
    return true;
}

bool FakeCaptureBackend::openLive(const std::string& device, int snapshotLength, bool promiscuous,
                                  int readTimeoutMs, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before the outcome is known, so failed attempts show up too.
    m_opens.push_back(OpenCall{device, snapshotLength, promiscuous, readTimeoutMs});
    // Opening over an open capture counts as a close of the old one.
    if (m_open)
        ++m_closes;
    // A failed open leaves nothing open.
    m_open = !openFails;
    if (openFails)
        error = errorText;
    return m_open;
}

bool FakeCaptureBackend::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int FakeCaptureBackend::dataLink() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? linkType : -1;
}

bool FakeCaptureBackend::setFilter(const std::string& text, std::uint32_t netmask,
                                   std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Fails on a closed capture as well, and a failure records neither the text nor the netmask.
    if (!m_open || filterFails) {
        error = errorText;
        return false;
    }
    m_filters.push_back(text);
    m_netmask = netmask;
    return true;
}

int FakeCaptureBackend::next(CaptureHeader& header, const std::uint8_t*& data)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_open)
        return ReadError;
    // Waits up to 2 ms for push to signal; a spurious or missed wake-up still ends in the second
    // emptiness check.
    if (m_packets.empty())
        m_queued.wait_for(lock, std::chrono::milliseconds(2));
    if (m_packets.empty())
        return ReadTimedOut;
    // Moved into m_current so the returned pointer stays valid after the packet leaves the queue.
    m_current = std::move(m_packets.front());
    m_packets.pop_front();
    ++m_read;
    header = m_current.header;
    data = m_current.bytes.data();
    return PacketRead;
}

void FakeCaptureBackend::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open)
        ++m_closes;
    m_open = false;
}

void FakeCaptureBackend::push(const std::vector<std::uint8_t>& bytes, std::int64_t seconds)
{
    Packet packet;
    packet.header.seconds = seconds;
    // Captured and wire lengths both equal the byte count; microseconds stay 0.
    packet.header.capturedLength = static_cast<std::uint32_t>(bytes.size());
    packet.header.wireLength = packet.header.capturedLength;
    packet.bytes = bytes;
    push(std::move(packet));
}

void FakeCaptureBackend::push(Packet packet)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_packets.push_back(std::move(packet));
    }
    // Notified after the lock is released, so the woken reader can take the mutex at once.
    m_queued.notify_one();
}

std::size_t FakeCaptureBackend::readCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_read;
}

std::vector<FakeCaptureBackend::OpenCall> FakeCaptureBackend::opens() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

std::vector<std::string> FakeCaptureBackend::filters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filters;
}

std::uint32_t FakeCaptureBackend::lastNetmask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_netmask;
}

int FakeCaptureBackend::closeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closes;
}
