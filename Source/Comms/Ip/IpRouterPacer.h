#pragma once

#include <atomic>
#include <cstdint>

// The pace of the router's cyclic work that the simulated IP stations drive. Each station cycle
// gives the router one turn; a station that waits for work instead of cycling every millisecond
// takes the turns it stood for when it next cycles. Shared by the stations of one lookup, the
// turns missed since any of them last took some go to whichever comes next, so the router keeps
// the pace of one station's 1 ms cycle however few stations are connected and however long they
// wait, and many stations do not multiply it.
class IpRouterPacer {
public:
    static constexpr std::uint32_t kTurnMs = 1;
    // The most turns one cycle takes (a second's worth).
    static constexpr std::uint32_t kMaxTurns = 1000;

    IpRouterPacer();

    // The turns for the calling cycle: at least its own one. Under a test's tick source every
    // cycle is one turn, as the steady cycle that then runs gives. Any thread.
    std::uint32_t takeTurns();
    // The same at a given tick, whatever the tick source.
    std::uint32_t takeTurnsAt(std::uint32_t now);

private:
    std::atomic<std::uint32_t> m_lastTick;  // the tick up to which turns were taken
};
