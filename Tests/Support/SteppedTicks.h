#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Clock.h"
#include "Platform/PlatformThread.h"

namespace testsupport {

// A fake tick source that a test moves on by hand while it awaits a worker's outcome, but only in
// step with that worker: a step is taken once the worker has looked at the time since the last
// step. However the threads are scheduled, the worker never finds more time gone than its own
// looks allow, so no time-out of its runs out while it is held back.
class SteppedTicks : public platform::FakeTickSource {
public:
    using FakeTickSource::FakeTickSource;

    std::uint32_t nowMs() override
    {
        const std::uint32_t self = platform::currentThreadId();
        const std::uint32_t followed = m_followed.load();
        if (followed == 0 ? self != m_stepper.load() : self == followed)
            m_looked.store(true);
        return FakeTickSource::nowMs();
    }

    // Moves time on by ms once the worker (a platform thread id; 0: any thread but the caller's)
    // has looked at it since the last step. True when time moved.
    bool stepAfterLook(std::uint32_t ms, std::uint32_t worker = 0)
    {
        m_stepper.store(platform::currentThreadId());
        if (m_followed.exchange(worker) != worker) {
            m_looked.store(false);  // a new worker: its own look counts
            return false;
        }
        if (!m_looked.exchange(false))
            return false;
        advance(ms);
        return true;
    }

private:
    std::atomic<std::uint32_t> m_followed{0};
    std::atomic<std::uint32_t> m_stepper{0};
    std::atomic<bool> m_looked{false};
};

}  // namespace testsupport
