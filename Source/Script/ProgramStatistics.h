#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// The outcomes of a script run's CHECKRECV checks: passes, failures and time-outs of message
// checks and of frame checks. The driver thread counts, the GUI thread reads; the counters are
// atomic so a read never sees a torn value.
class ProgramStatistics {
public:
    enum Index : std::int32_t {
        MessagePasses = 0,
        MessageFailures = 1,
        MessageTimeouts = 2,
        FramePasses = 3,
        FrameFailures = 4,
        FrameTimeouts = 5,
        NoCounter = 6,
    };
    static constexpr std::int32_t kCounters = 6;

    ProgramStatistics() = default;
    virtual ~ProgramStatistics() = default;
    ProgramStatistics(const ProgramStatistics&) = delete;
    ProgramStatistics& operator=(const ProgramStatistics&) = delete;

    void reset();
    // Indices outside 0 to 5 are ignored (0 for getCounter).
    void increment(std::int32_t index);
    std::uint64_t getCounter(std::int32_t index) const;
    // The counter's share of its group (message checks, frame checks) in per cent; with no
    // check in the group, 100.0 for the passes and 0.0 for the rest.
    double getPercentage(std::int32_t index) const;
    static std::string getName(std::int32_t index);
    // The counter shown at display position 0 to 6; 6 for any other position.
    static std::int32_t getDisplayIndex(std::int32_t position);

private:
    std::array<std::atomic<std::uint64_t>, kCounters> m_counters{};
};
