#pragma once

#include <cstdint>

// Stopwatch on the microsecond counter (counter units are microseconds).
class Timer {
public:
    Timer() = default;

    void reset();
    void start();
    // Returns the low 32 bits of the elapsed count when running; 0 and no change otherwise.
    std::uint32_t stop();
    bool isRunning() const { return m_running; }
    std::uint64_t elapsedMilliseconds() const;
    std::uint64_t elapsedSeconds() const;

    // Counts per second of the counter.
    static std::uint64_t frequency();

private:
    std::uint64_t elapsedCounts() const;

    bool m_running = false;
    std::uint64_t m_startCount = 0;
    std::uint64_t m_elapsedCount = 0;
};

// Busy-waits the given number of milliseconds on the counter, without yielding.
void preciseDelay(std::uint32_t ms);
