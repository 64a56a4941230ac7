#pragma once

#include <cstdint>

namespace platform {
class UiEventQueue;
}

// The object through which worker threads and device objects report activity and connection
// changes to the main window: each report is one message posted to the GUI thread's queue, never
// sent, so the caller does not wait for the window. The program builds one with its services.
class Signaller {
public:
    static constexpr std::uint32_t WM_VESK_RX_FLASH = 0x8017;
    static constexpr std::uint32_t WM_VESK_TX_FLASH = 0x8018;
    static constexpr std::uint32_t WM_VESK_IP_SIM_CONNECTED = 0x8023;
    static constexpr std::uint32_t WM_VESK_IP_SIM_DISCONNECTED = 0x8024;
    static constexpr std::uint32_t WM_VESK_IP_IDLE_CLOSED = 0x8025;
    static constexpr std::uint32_t WM_VESK_IP_SIM_CONNECTING = 0x8027;

    // The queue is not owned and outlives the signaller; null posts nothing.
    explicit Signaller(platform::UiEventQueue* queue) : m_queue(queue) {}
    virtual ~Signaller() = default;
    Signaller(const Signaller&) = delete;
    Signaller& operator=(const Signaller&) = delete;

    // Each posts one message and returns whether it was queued. A byte argument goes out as wParam
    // (zero-extended); lParam is 0.
    bool signalReceive(std::uint8_t value);   // 0 good, 1 bad
    bool signalTransmit(std::uint8_t value);  // 0 good, 1 failed
    bool signalConnected(std::uint8_t address);
    bool signalDisconnected(std::uint8_t address);
    bool signalIdleClosed();
    bool signalListening(std::uint8_t address);

private:
    bool post(std::uint32_t id, std::uintptr_t wParam);

    platform::UiEventQueue* m_queue;
};
