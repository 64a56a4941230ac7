#pragma once

#include <cstdint>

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

private:
    int m_event = -1;  // an eventfd; without one the waits are short, so nothing waits long
};
