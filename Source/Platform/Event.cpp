/*
 * Events built on one mutex and condition variable: set raises the flag and wakes waiters, and
 * wait blocks on the flag, clearing it for auto-reset events.
 */
#include "Platform/Event.h"

#include <chrono>

namespace platform {

bool EventBase::set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    // An auto-reset signal is taken by the first waiter that sees it, so waking one is enough; a
    // manual-reset signal releases all of them.
    if (m_autoReset)
        m_changed.notify_one();
    else
        m_changed.notify_all();
    return true;
}

void EventBase::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool EventBase::isSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

WaitResult EventBase::wait(std::uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    bool seen;
    if (ms == kInfinite) {
        m_changed.wait(lock, signalled);
        seen = true;
    } else if (ms == 0) {
        // Only a look: a wait with a time-out already over still costs a system call.
        seen = m_signalled;
    } else {
        seen = m_changed.wait_for(lock, std::chrono::milliseconds(ms), signalled);
    }
    if (!seen)
        return WaitResult::TimedOut;
    // Cleared while the lock is still held, so only one waiter of an auto-reset event sees each
    // set.
    if (m_autoReset)
        m_signalled = false;
    return WaitResult::Signalled;
}

}  // namespace platform
