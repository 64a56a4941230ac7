#include "Utility/Timer.h"

#include <chrono>

#include "Platform/Clock.h"

std::uint64_t Timer::frequency()
{
    return platform::kMicrosecondFrequency;
}

void Timer::reset()
{
    m_running = false;
    m_startCount = 0;
    m_elapsedCount = 0;
}

void Timer::start()
{
    m_running = true;
    m_startCount = platform::microseconds();
}

std::uint32_t Timer::stop()
{
    if (!m_running)
        return 0;
    m_elapsedCount = platform::microseconds() - m_startCount;
    m_running = false;
    return static_cast<std::uint32_t>(m_elapsedCount);
}

std::uint64_t Timer::elapsedCounts() const
{
    return m_running ? platform::microseconds() - m_startCount : m_elapsedCount;
}

std::uint64_t Timer::elapsedMilliseconds() const
{
    return elapsedCounts() * 1000 / frequency();
}

std::uint64_t Timer::elapsedSeconds() const
{
    return elapsedCounts() / frequency();
}

void preciseDelay(std::uint32_t ms)
{
    const std::uint64_t start = platform::microseconds();
    const std::uint64_t target = start + static_cast<std::uint64_t>(ms) * Timer::frequency() / 1000;
    // A counter that does not move at all (a frozen test counter) ends the wait once the delay
    // has passed in real time instead of spinning for ever.
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::uint64_t now = start;
    if (target >= start) {
        while (now < target && now >= start) {
            now = platform::microseconds();
            if (now == start && std::chrono::steady_clock::now() >= realEnd)
                return;
        }
    } else {
        // The counter wraps within the delay.
        while (now >= start || now < target) {
            now = platform::microseconds();
            if (now == start && std::chrono::steady_clock::now() >= realEnd)
                return;
        }
    }
}
