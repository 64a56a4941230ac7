/*
 * Keeps pending requests as bits of one 32-bit word under a mutex. signal sets a bit and wakes the
 * waiters, and wait sleeps until a bit is set or the time runs out, then takes the lowest set bit.
 */
#include "ETerminal/EventManager.h"

#include "Logger/Logger.h"
#include "MultiThread/Active.h"
#include "Platform/Assert.h"

#include <algorithm>
#include <bit>
#include <chrono>

// Clamping to 32 keeps every shift in signal inside the 32-bit word, even if the assert lets a
// larger count through.
EventManager::EventManager(std::size_t count) : m_count(std::min(count, kMaxEvents))
{
    VESK_ASSERT(count <= kMaxEvents);
}

bool EventManager::wait(std::uint32_t milliseconds, std::size_t& index)
{
    std::unique_lock lock(m_mutex);
    if (m_bits == 0 && milliseconds > 0) {
        m_signalled.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return m_bits != 0; });
    }
    if (m_bits == 0) {
        return false;
    }
    // Bits 0b1010 give index 1 and leave 0b1000, so lower indexes are served first.
    index = static_cast<std::size_t>(std::countr_zero(m_bits));
    m_bits &= ~(std::uint32_t{1} << index);
    return true;
}

void EventManager::signal(std::size_t index)
{
    VESK_ASSERT(index < m_count);
    if (index >= m_count) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_bits |= std::uint32_t{1} << index;
    }
    m_signalled.notify_all();
}

bool takeRequest(EventManager& events, Logger& log, Active& driver, std::size_t& index)
{
    if (events.wait(0, index))
        return true;
    if (events.waitFailed()) {
        log.logSystem("INTERNAL ERROR", "Windows API Wait Function Failed");
        driver.requestStop();
    }
    return false;
}
