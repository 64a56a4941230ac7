#include "Comms/Ip/IpRouterPacer.h"

#include <algorithm>

#include "Platform/Clock.h"

IpRouterPacer::IpRouterPacer() : m_lastTick(platform::tickCount()) {}

std::uint32_t IpRouterPacer::takeTurns()
{
    return platform::ticksAreReal() ? takeTurnsAt(platform::tickCount()) : 1;
}

std::uint32_t IpRouterPacer::takeTurnsAt(std::uint32_t now)
{
    std::uint32_t last = m_lastTick.load();
    for (;;) {
        const std::uint32_t due = static_cast<std::uint32_t>(now - last) / kTurnMs;
        if (due == 0)
            return 1;
        // Behind the mark: another station moved it on after this tick was read (nothing due),
        // or the mark was set on another time source (it starts again from now).
        if (due > 0x7FFFFFFFu) {
            if (static_cast<std::uint32_t>(last - now) > kMaxTurns * kTurnMs)
                m_lastTick.compare_exchange_strong(last, now);
            return 1;
        }
        if (m_lastTick.compare_exchange_weak(last, last + due * kTurnMs))
            return std::min(due, kMaxTurns);
    }
}
