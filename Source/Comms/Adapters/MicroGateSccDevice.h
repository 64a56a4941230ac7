#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Comms/Adapters/SccDevice.h"
#include "MultiThread/CriticalSection.h"
#include "Platform/Event.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"
#include "Utility/Microgate/MicrogateSerialApi.h"

// The adapter for a Microgate SyncLink USB port, driven through the serial API with overlapped
// requests bounded by fixed waits. It supports all fifteen link profiles and, on the two-wire
// interface, drops the echo of its own transmissions. Every frame and set-up operation holds the
// adapter's lock for its whole length, waits included.
//
// An echo is known by its bytes and its order: the frames sent come back in the order they went,
// each at most once. A frame that is no echo is received as it is, however many echoes are
// still to come; an echo that never came is forgotten once the line has been found quiet for
// longer than a frame can take to come back. A transmit whose wait ran out is asked how it
// ended: a frame that went out after all is a transmission, and one that may still go out keeps
// its echo awaited.
class MicroGateSccDevice : public SccDevice {
public:
    static constexpr std::uint32_t kReceiveWaitMs = 385;
    static constexpr std::uint32_t kTransmitWaitMs = 165;
    static constexpr std::uint32_t kSlowTransmitWaitMs = 330;  // at 2400 Bd

    // Opens the port (isOpen tells whether it did) but leaves it unconfigured until the first
    // reopen. The serial API is shared by every adapter of the program.
    MicroGateSccDevice(Services& services, std::shared_ptr<mgsl::SerialApi> api, std::int32_t baud,
                       std::uint32_t port);
    // Closes the port when it is open, so a probing adapter never keeps it.
    ~MicroGateSccDevice() override;

    // The port numbers the serial API knows, in its order; empty when it cannot tell.
    static std::vector<std::uint32_t> enumeratePorts(mgsl::SerialApi& api);

    bool receive(SDLCFrame& frame) override;
    bool setBaudRate(std::int32_t baud) override;
    bool transmit(const SDLCFrame& frame) override;
    bool snoop(SDLCFrame& frame, bool noDelay) override;
    void reopen(LinkProfile profile) override;
    void initialise() override {}
    void close() override;
    bool isOpen() override { return m_open.load(); }
    void setStatisticsPaused(bool paused) override;
    void setReplayMode(bool on) override { m_replayMode.store(on); }
    bool isReplayMode() override { return m_replayMode.load(); }
    bool isReplayFinished() override;
    void setReplayDelay(std::int32_t ms) override { m_replayDelay.store(ms); }
    void setReplayPaced(bool paced) override { m_replayPaced.store(paced); }
    std::uint32_t takeLastError() override { return m_lastError; }
    bool setLinkMode(LinkProfile profile) override;
    bool supportsLinkModes() override { return true; }
    void setRts(bool) override {}
    void setDtr(bool) override {}
    bool isEchoPending() override;

    // The line settings the next reopen applies (tests and displays).
    struct Settings {
        LinkProfile profile = kRestingLinkProfile;
        std::int32_t baud = 0;
        std::uint32_t idleMode = 6;
        std::uint8_t optionTwenty = 0;
        std::uint8_t serialSignals = 0;
        std::uint16_t clockFlags = 0;
        std::uint32_t interface = mgsl::kInterfaceTwoWire;
        std::uint8_t encoding = 3;
        bool addressCheck = true;
        bool echoFilter = false;
        bool rxTimeoutsNotReported = false;
        std::uint8_t preambleLength = 1;
        std::uint32_t receiveWaitMs = kReceiveWaitMs;
        std::uint32_t transmitWaitMs = kTransmitWaitMs;
    };
    Settings settings();
    bool isReady();
    // Shortens the waits (tests, which must not spend real time waiting for a time-out).
    void setWaits(std::uint32_t receiveMs, std::uint32_t transmitMs);
    // Echoes of frames sent that have not come back yet.
    std::size_t pendingEchoes();

private:
    void startPort();
    void stopPort();
    // A port another program holds, or whose line cannot be used, is said as such when a mode
    // finds the adapter closed.
    void notePortRefusal(std::uint32_t openResult);
    void applyPendingRate();
    bool receiveStep(SDLCFrame& frame, bool monitor);
    // True for a frame to hand out; echo tells that the frame was our own transmission.
    bool processFrame(SDLCFrame& frame, bool monitor, bool& echo);
    void noteTransmission(const SDLCFrame& frame, const ByteSequence& bytes);
    // With the echo filter on, the frame's echo is awaited.
    void expectEcho(const ByteSequence& bytes);
    void reportTransmitFailure(const char* trace, const char* summary, const SDLCFrame& frame);
    void reportReceiveTimeout();
    void reportReceiveFailure(bool monitor);
    void reportInvalidFrame(const SDLCFrame& frame, bool monitor);
    void accountReplayedFrame(const SDLCFrame& frame);
    void resetReplayAccounting();
    bool takeEcho(const ByteSequence& bytes);
    void forgetLostEchoes();

    std::shared_ptr<mgsl::SerialApi> m_api;
    Settings m_settings;
    const std::uint32_t m_port;
    mgsl::Handle m_handle = 0;
    std::unique_ptr<mgsl::ReceiveRequest> m_request;
    platform::ManualResetEvent m_receiveEvent;
    platform::ManualResetEvent m_transmitEvent;
    mgsl::Overlapped m_receiveOverlapped{&m_receiveEvent};
    mgsl::Overlapped m_transmitOverlapped{&m_transmitEvent};
    std::atomic<bool> m_open{false};
    bool m_rateChanged = false;
    CriticalSection m_lock;
    std::int32_t m_receiveState = 0;  // 0 idle, 1 request pending
    ByteSequence m_receivedBytes;
    ByteSequence m_transmittedBytes;
    std::atomic<bool> m_replayMode{false};
    std::atomic<bool> m_replayPaced{false};
    std::atomic<std::int32_t> m_replayDelay{0};
    bool m_awaitingFirstFrame = true;
    bool m_exchangesStartReceived = false;
    std::array<FrameDirection, 256> m_lastDirection{};
    std::uint32_t m_lastError = 0;
    // A frame sent with the echo filter on, and the tick at which it had gone out.
    struct Echo {
        ByteSequence bytes;
        std::uint32_t sentAtMs = 0;
    };
    static constexpr std::size_t kMaxPendingEchoes = 16;
    std::deque<Echo> m_echoes;
    bool m_ready = false;
};
