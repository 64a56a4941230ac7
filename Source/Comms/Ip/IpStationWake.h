#pragma once

#include <cstdint>

#include "Platform/Clock.h"

// What an IP station's thread waits on between cycles when it has nothing to do: a wake-up that
// any thread may give (a message queued, a request made, a stop), the readiness of the station's
// socket, and a time limit. A wake-up given while the thread is busy ends its next wait at once,
// so none is lost.
class IpStationWake {
public:
    IpStationWake();
    ~IpStationWake();
    IpStationWake(const IpStationWake&) = delete;
    IpStationWake& operator=(const IpStationWake&) = delete;

    // Any thread.
    void wake();

    // The station's thread: waits until woken, until the socket (-1 for none) shows one of the
    // poll events (or an error or hang-up), or for at most timeoutMs; a wake-up is used up.
    // False when the time ran out with nothing seen.
    bool wait(int socket, short events, std::uint32_t timeoutMs);

    // The station's thread, between two cycles: a message waiting to go (a reply the cycle
    // queued) goes at once, unless the cycle sent one; other work follows the cycle sleep, as
    // does the wait after a cycle that an event brought on, so that a socket that keeps reporting
    // cannot make the thread spin; with nothing to do the thread waits for work (waitForWork,
    // which calls wait). Under a test's tick source, whose time moves by hand, and once a stop is
    // under way (the stop event cannot end a wait) the steady cycle sleep instead.
    template <typename HasMessage, typename HasOtherWork, typename WaitForWork>
    void pauseAfterCycle(std::uint32_t cycleSleepMs, bool stopping, bool sentInCycle,
                         HasMessage hasMessageToSend, HasOtherWork hasOtherWorkNow,
                         WaitForWork waitForWork)
    {
        if (!platform::ticksAreReal() || stopping) {
            platform::sleepMs(cycleSleepMs);
            return;
        }
        const bool message = hasMessageToSend();
        if (message && !sentInCycle) {
            m_quiet = false;
            return;
        }
        const bool work = message || hasOtherWorkNow();
        if (work || !m_quiet)
            platform::sleepMs(cycleSleepMs);
        m_quiet = false;
        if (!work)
            waitForWork();
    }

private:
    int m_event = -1;      // an eventfd; without one the waits are short, so nothing waits long
    bool m_quiet = false;  // the last wait ended with nothing seen (the station's thread only)
};
