/*
 * Arms, polls and reports a millisecond timeout against the wrapping 32-bit tick count; a stopped
 * timeout never expires.
 */
#include "Utility/Timeout.h"

#include "Platform/Clock.h"

void Timeout::start()
{
    m_startTick = platform::tickCount();
    m_running = true;
}

void Timeout::restart()
{
    m_startTick = platform::tickCount();
}

bool Timeout::hasExpired() const
{
    if (!m_running)
        return false;
    // The unsigned difference survives a wrap: started at 0xFFFFFFF0 and read at 0x10, it gives 32
    // elapsed.
    return static_cast<std::uint32_t>(platform::tickCount() - m_startTick) >= m_duration;
}

bool Timeout::notExpired() const
{
    if (!m_running)
        return true;
    return static_cast<std::uint32_t>(platform::tickCount() - m_startTick) < m_duration;
}

std::uint32_t Timeout::remainingMs() const
{
    if (!m_running)
        return kNotRunning;
    const auto elapsed = static_cast<std::uint32_t>(platform::tickCount() - m_startTick);
    return elapsed >= m_duration ? 0 : m_duration - elapsed;
}
