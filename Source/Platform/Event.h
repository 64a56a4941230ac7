#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Auto- and manual-reset events on a condition variable. Waits are in milliseconds; kInfinite
// waits for ever.
namespace platform {

constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

enum class WaitResult {
    Signalled,
    TimedOut
};

class EventBase {
public:
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    // Always succeeds; the result mirrors the system call it stands in for.
    bool set();
    void reset();
    bool isSet() const;
    WaitResult wait(std::uint32_t ms);

protected:
    EventBase(bool autoReset, bool initiallySet) : m_autoReset(autoReset), m_signalled(initiallySet)
    {
    }
    ~EventBase() = default;

private:
    const bool m_autoReset;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
};

// The wait that sees the signal clears it; one waiter is released per set.
class AutoResetEvent : public EventBase {
public:
    explicit AutoResetEvent(bool initiallySet = false) : EventBase(true, initiallySet) {}
};

// Stays signalled until reset; releases every waiter.
class ManualResetEvent : public EventBase {
public:
    explicit ManualResetEvent(bool initiallySet = false) : EventBase(false, initiallySet) {}
};

}  // namespace platform
