#pragma once

#include <cstdint>

#include "Platform/WindowMessages.h"

namespace platform {
class UiEventQueue;
}

// The one object through which worker threads and device objects report activity and connection
// changes to the main window: each report is one message posted to the GUI thread's queue, never
// sent, so the caller does not wait for the window.
class Signaller {
public:
    // Creates the instance on first use; it takes the application's queue at that moment.
    static Signaller* getInstance();
    // Deletes the instance; only after every user has stopped.
    static void destroyInstance();

    virtual ~Signaller() = default;

    // Each posts one message and returns whether it was queued. A byte argument goes out as wParam
    // (zero-extended); lParam is 0.
    bool signalReceive(std::uint8_t value);   // 0 good, 1 bad
    bool signalTransmit(std::uint8_t value);  // 0 good, 1 failed
    bool signalConnected(std::uint8_t address);
    bool signalDisconnected(std::uint8_t address);
    bool signalIdleClosed();
    bool signalListening(std::uint8_t address);

private:
    explicit Signaller(platform::UiEventQueue* queue) : m_queue(queue) {}
    bool post(std::uint32_t id, std::uintptr_t wParam);

    platform::UiEventQueue* m_queue;
};
