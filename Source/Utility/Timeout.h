#pragma once

#include <cstdint>

// One-shot millisecond timeout on the tick count (32 bits, wrapping); polled by its owner.
class Timeout {
public:
    Timeout() = default;
    explicit Timeout(std::uint32_t durationMs) : m_duration(durationMs) {}

    void start();
    // Re-arms from now without changing the running flag.
    void restart();
    void stop() { m_running = false; }
    bool hasExpired() const;
    bool isExpired() const { return hasExpired(); }
    bool notExpired() const;
    // Milliseconds until it expires, 0 once it has; kNotRunning while stopped.
    static constexpr std::uint32_t kNotRunning = 0xFFFFFFFFu;
    std::uint32_t remainingMs() const;
    void setDuration(std::uint32_t durationMs) { m_duration = durationMs; }
    std::uint32_t getDuration() const { return m_duration; }
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
    std::uint32_t m_duration = 0;
    std::uint32_t m_startTick = 0;
};
