#pragma once

#include <string>

#include "Internet/CaptureBackend.h"

struct pcap;

// The capture backend on libpcap. Live capture needs the right to capture (CAP_NET_RAW); a saved
// capture file opens without it.
class PcapCaptureBackend : public CaptureBackend {
public:
    PcapCaptureBackend() = default;
    ~PcapCaptureBackend() override;
    PcapCaptureBackend(const PcapCaptureBackend&) = delete;
    PcapCaptureBackend& operator=(const PcapCaptureBackend&) = delete;

    bool listDevices(std::vector<CaptureDevice>& devices, std::string& error) override;
    bool openLive(const std::string& device, int snapshotLength, bool promiscuous,
                  int readTimeoutMs, std::string& error) override;
    // Opens a saved capture file instead of a device, closing what was open.
    bool openOffline(const std::string& fileName, std::string& error);
    bool isOpen() const override { return m_handle != nullptr; }
    int dataLink() const override;
    bool setFilter(const std::string& text, std::uint32_t netmask, std::string& error) override;
    int next(CaptureHeader& header, const std::uint8_t*& data) override;
    void close() override;

private:
    pcap* m_handle = nullptr;
};
