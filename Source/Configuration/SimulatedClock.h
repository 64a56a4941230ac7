#pragma once

#include <cstdint>

#include "Utility/Timer.h"
#include "Utility/Timestamp.h"

// The time of day a simulated device keeps: the time it was last set to, run on by the counter
// and wrapped at midnight. No lock of its own; the owning device guards it with its own lock.
class SimulatedClock {
public:
    Timestamp now() const
    {
        const std::uint64_t elapsed = m_timer.elapsedSeconds() % 86400u;
        return m_base.addSeconds(static_cast<std::int32_t>(elapsed));
    }

    // The time last set, without the seconds run since.
    const Timestamp& base() const { return m_base; }

    // Sets the time and runs on from it.
    void set(const Timestamp& time)
    {
        m_base = time;
        m_timer.reset();
        m_timer.start();
    }

    // Back to midnight with the counter cleared.
    void reset()
    {
        m_base = Timestamp(0, 0, 0);
        m_timer.reset();
    }

    // Back to midnight with the counter stopped where it stood.
    void stop()
    {
        m_base = Timestamp(0, 0, 0);
        m_timer.stop();
    }

private:
    Timestamp m_base{0, 0, 0};
    Timer m_timer;
};
