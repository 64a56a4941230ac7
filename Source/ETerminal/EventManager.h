#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class Active;
class Logger;

// The request events a driver thread waits on: a fixed set of auto-reset events, signalled from
// the main window. A wait returns the lowest signalled index and clears it, so a request signalled
// again before it was serviced is taken once.
class EventManager {
public:
    static constexpr std::size_t kMaxEvents = 32;

    explicit EventManager(std::size_t count);
    virtual ~EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // True with the index of the event that fired (it resets itself); false when the time ran out.
    // 0 ms polls.
    bool wait(std::uint32_t milliseconds, std::size_t& index);
    // The wait cannot fail here: always false.
    bool waitFailed() const { return m_waitFailed; }
    // Sets one event; an index outside the set is asserted and sets nothing.
    void signal(std::size_t index);

    std::size_t count() const { return m_count; }

private:
    const std::size_t m_count;
    std::mutex m_mutex;
    std::condition_variable m_signalled;
    std::uint32_t m_bits = 0;
    bool m_waitFailed = false;
};

// A driver thread's poll for its next request: true with its index. A failed wait is logged as an
// internal error and stops the driver, which otherwise would poll a broken set for ever.
bool takeRequest(EventManager& events, Logger& log, Active& driver, std::size_t& index);
