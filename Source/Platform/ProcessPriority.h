#pragma once

#include <memory>
#include <optional>

// The process's scheduling priority: normal whenever a mode is left, raised for a simulated
// transponder that must answer polls in time. Raising goes only as far as the user's limits allow
// (the nice floor of RLIMIT_NICE); a real-time scheduling class is never used, since a busy
// simulation in it would starve the rest of the machine. Refusals are silent.
namespace platform {

// The system calls behind ProcessPriority, replaced in tests.
class PrioritySystem {
public:
    virtual ~PrioritySystem() = default;
    // The lowest nice value the user may set (-20 .. 19 from RLIMIT_NICE; -20 with the right to
    // raise freely), or nothing when it cannot be read.
    virtual std::optional<int> lowestAllowedNice() = 0;
    // Sets every thread of the process to the nice value; false when refused.
    virtual bool setNice(int nice) = 0;
};

std::unique_ptr<PrioritySystem> makeLinuxPrioritySystem();

class ProcessPriority {
public:
    static constexpr int kNormalNice = 0;
    static constexpr int kHighestNice = -20;

    // Uses the Linux calls when no system is given.
    explicit ProcessPriority(PrioritySystem* system = nullptr);
    ~ProcessPriority();

    // Back to the normal priority; false when refused (the priority then stays as it is).
    bool setNormal();
    // As high as the user may, up to the highest; false when nothing could be raised.
    bool setRealtime();
    // The nice value last set here (kNormalNice until then).
    int currentNice() const { return m_nice; }

private:
    std::unique_ptr<PrioritySystem> m_owned;
    PrioritySystem* m_system;
    int m_nice = kNormalNice;
};

}  // namespace platform
