#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Internet/CaptureBackend.h"

// A capture backend for tests: a device list, open and filter results set by hand, and packets
// queued by the test (from any thread) for the capture thread to read. An empty queue makes
// next wait briefly and report a read time-out.
class FakeCaptureBackend : public CaptureBackend {
public:
    struct Packet {
        CaptureHeader header;
        std::vector<std::uint8_t> bytes;
    };

    // What the next calls answer.
    std::vector<CaptureDevice> devices;
    bool listFails = false;
    bool openFails = false;
    int linkType = 1;
    bool filterFails = false;
    std::string errorText = "fake failure";

    bool listDevices(std::vector<CaptureDevice>& out, std::string& error) override;
    bool openLive(const std::string& device, int snapshotLength, bool promiscuous,
                  int readTimeoutMs, std::string& error) override;
    bool isOpen() const override;
    int dataLink() const override;
    bool setFilter(const std::string& text, std::uint32_t netmask, std::string& error) override;
    int next(CaptureHeader& header, const std::uint8_t*& data) override;
    void close() override;

    // Queues one packet with its whole length captured.
    void push(const std::vector<std::uint8_t>& bytes, std::int64_t seconds = 0);
    void push(Packet packet);
    // Packets taken by next so far.
    std::size_t readCount() const;

    // What the monitor asked for.
    struct OpenCall {
        std::string device;
        int snapshotLength = 0;
        bool promiscuous = false;
        int readTimeoutMs = 0;
    };
    std::vector<OpenCall> opens() const;
    std::vector<std::string> filters() const;  // the texts of successful setFilter calls
    std::uint32_t lastNetmask() const;
    int closeCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Packet> m_packets;
    Packet m_current;
    std::size_t m_read = 0;
    bool m_open = false;
    std::vector<OpenCall> m_opens;
    std::vector<std::string> m_filters;
    std::uint32_t m_netmask = 0;
    int m_closes = 0;
};
