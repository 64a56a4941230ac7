#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One capture device as the device list gives it.
struct CaptureDevice {
    std::string name;
    std::string description;  // empty when the system gives none
    // The netmask of the device's first address (host order), when it has one.
    std::optional<std::uint32_t> netmask;
};

// The capture header of one packet: its time and how many of its bytes were captured.
struct CaptureHeader {
    std::int64_t seconds = 0;
    std::int32_t microseconds = 0;
    std::uint32_t capturedLength = 0;
    std::uint32_t wireLength = 0;
};

// What the IP monitor needs of a packet capture library: the device list, one open capture with
// a filter, and the next packet. One capture is open at a time. The monitor's capture thread
// reads packets; the GUI thread opens and closes only while that thread does not run.
class CaptureBackend {
public:
    // Results of next, as the capture library gives them.
    static constexpr int PacketRead = 1;
    static constexpr int ReadTimedOut = 0;
    static constexpr int ReadError = -1;
    static constexpr int EndOfCapture = -2;

    virtual ~CaptureBackend() = default;

    // False with the library's error text when the list cannot be read.
    virtual bool listDevices(std::vector<CaptureDevice>& devices, std::string& error) = 0;
    // Opens the named device for live capture, closing what was open. False with the error text.
    virtual bool openLive(const std::string& device, int snapshotLength, bool promiscuous,
                          int readTimeoutMs, std::string& error) = 0;
    virtual bool isOpen() const = 0;
    // The link-layer type of the open capture (1 is Ethernet); -1 when none is open.
    virtual int dataLink() const = 0;
    // Compiles the filter text (optimised) and installs it on the open capture. False with the
    // error text; the capture keeps the filter it had.
    virtual bool setFilter(const std::string& text, std::uint32_t netmask, std::string& error) = 0;
    // The next packet: PacketRead with its header and bytes (valid until the next call), or one of
    // the other results. Waits at most the read time-out.
    virtual int next(CaptureHeader& header, const std::uint8_t*& data) = 0;
    virtual void close() = 0;
};
