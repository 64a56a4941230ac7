#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comms/Ip/IpFrameIntake.h"
#include "Internet/CaptureBackend.h"
#include "MultiThread/Active.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

class CommsStatistics;
class ConfiguredOutstations;
class IpMonitorRouterLink;
class Logger;
class Signaller;
struct Services;

// The passive IP monitor of IP Monitor mode: captures the traffic between the instation and the
// IP outstations of one transponder, logs every packet, follows each outstation's TCP stream in
// both directions, cuts IP message frames out of it and hands each message to the router. It
// takes part in nothing: it never sends.
//
// The GUI thread lists, selects and opens the device, sets the filter and starts the thread; the
// capture thread alone then reads packets and keeps the streams. Nothing is locked, so the GUI
// thread changes nothing while the thread runs (start and stop order it).
class IpMonitorDriver : public Active {
public:
    enum CaptureStatus : std::int32_t {
        DeviceListFailed = 0,
        NoSuchDevice = 1,
        NoDeviceGiven = 2,
        OpenFailed = 3,
        NotEthernet = 4,
        FilterFailed = 5,
        NotOpen = 6,
        CaptureOk = 7,
    };

    enum StreamDirection : int {
        ToOutstation = 0,    // any packet whose source is not a monitored outstation
        FromOutstation = 1,  // the packet's source is a monitored outstation
    };

    static constexpr std::uint32_t DefaultIdleMs = 3000;
    static constexpr std::uint32_t DefaultStopTimeoutMs = 2000;
    static constexpr int SnapshotLength = 65536;
    static constexpr int ReadTimeoutMs = 1000;
    // The port that marks the outstation end when no configuration names the outstations.
    static constexpr std::uint16_t OutstationPort = 10001;
    static constexpr int EthernetLinkType = 1;

    // The router, the services and the backend outlive the monitor; a null backend means libpcap.
    IpMonitorDriver(IpMonitorRouterLink& router, Services& services,
                    std::unique_ptr<CaptureBackend> backend = nullptr,
                    std::uint32_t idleMs = DefaultIdleMs,
                    std::uint32_t stopTimeoutMs = DefaultStopTimeoutMs);
    ~IpMonitorDriver() override;

    // ---- Devices and capture (GUI thread, while the thread does not run) ----
    CaptureStatus listDevices();
    std::int32_t getDeviceCount() const { return static_cast<std::int32_t>(m_devices.size()); }
    // Counted from 1; positions below 2 give the first device; null past the end.
    const CaptureDevice* findDevice(std::int32_t position) const;
    CaptureStatus getDeviceInfo(std::int32_t position, std::string& name,
                                std::string& description) const;
    // Keeps a copy of the device, so that freeing the list leaves the choice in place.
    CaptureStatus selectDevice(const CaptureDevice* device);
    // openLive, then the current filter on the new capture.
    CaptureStatus openCapture();
    CaptureStatus openLive();
    bool applyFilter();
    CaptureStatus closeCapture();
    void freeDevices();
    bool isCaptureOpen() const;
    // The last status a device or capture operation gave, and a text for it (with the capture
    // library's error where there was one).
    CaptureStatus getLastStatus() const { return m_lastStatus; }
    std::string getStatusText() const { return statusText(m_lastStatus, m_lastError); }
    static std::string statusText(CaptureStatus status, const std::string& error);

    // Builds the filter from the transponder's configured outstations (configured true) or for
    // the outstation port alone, and applies it to the open capture.
    void setFilter(const ConfiguredOutstations* transponder, bool configured);
    const std::string& getFilterText() const { return m_filterText; }
    bool isConfigured() const { return m_configured; }

    // ---- The thread ----
    // False without an open capture, or when the thread runs already.
    bool start();
    bool stop();

    // One cycle: the idle streams, then at most one packet. Does nothing without an open capture.
    bool pollOnce();
    void decodePacket(const std::uint8_t* data, const CaptureHeader& header);
    // Adds bytes to the stream of (direction, address); extractFrames then cuts them.
    void appendToStream(StreamDirection direction, std::uint8_t address, const std::uint8_t* bytes,
                        std::size_t count);
    void extractFrames(StreamDirection direction, std::uint8_t address, const std::string& place);
    void checkStreamTimeouts();

protected:
    std::int32_t run(bool flag) override;

private:
    struct Endpoint {
        std::uint32_t host = 0;
        std::uint16_t port = 0;
        bool operator<(const Endpoint& other) const
        {
            return host != other.host ? host < other.host : port < other.port;
        }
    };
    struct Stream {
        std::unique_ptr<IpFrameIntake> intake;  // made when the first bytes arrive
        Timeout idle;
    };

    // One cycle; the capture backend's read result.
    int readOnce();
    CaptureStatus result(CaptureStatus status, const std::string& error = std::string());
    Stream& stream(StreamDirection direction, std::uint8_t address);
    void deliver(StreamDirection direction, std::uint8_t address, const std::string& place,
                 const ByteSequence& message);
    void handOverIdle(StreamDirection direction, std::uint8_t address);

    IpMonitorRouterLink& m_router;
    Logger& m_log;
    CommsStatistics& m_statistics;
    Signaller& m_signaller;
    std::unique_ptr<CaptureBackend> m_backend;
    std::uint32_t m_stopTimeoutMs;

    std::vector<CaptureDevice> m_devices;
    std::optional<CaptureDevice> m_selected;
    CaptureStatus m_lastStatus = CaptureOk;
    std::string m_lastError;

    std::string m_filterText;
    const ConfiguredOutstations* m_transponder = nullptr;
    bool m_configured = false;
    // The configured outstations by the endpoint their configuration names.
    std::map<Endpoint, std::uint8_t> m_outstations;

    // Indexed by StreamDirection, then by outstation address.
    std::array<std::array<Stream, 256>, 2> m_streams;
};
