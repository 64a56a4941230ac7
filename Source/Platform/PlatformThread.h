#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A thread with a priority and a wait-for-end with a time-out. Priorities: 0 normal, 1 above
// normal, 2 highest, 15 time-critical (real-time round-robin when allowed); negative values run
// below normal. A priority Linux refuses is silently ignored. A thread is never killed. An
// exception that leaves the body is reported and ends the thread cleanly.
namespace platform {

class PlatformThread {
public:
    using Body = std::function<std::uint32_t()>;

    // The exit code of a body that ended by an exception (reported, never let through).
    static constexpr std::uint32_t kExceptionExitCode = 0xFFFFFFFFu;

    PlatformThread() = default;
    // Waits for a thread that is still running (never abandons or kills it).
    ~PlatformThread();
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts the body in a new thread; false when one was started already or creation failed.
    bool start(Body body, int priority = 0);

    bool isStarted() const;
    // True when the body has returned (or no thread was started). A 0 wait polls.
    bool waitForEnd(std::uint32_t ms);
    bool hasEnded() { return waitForEnd(0); }
    // The body's result once it has ended, else 0.
    std::uint32_t exitCode() const;
    // The kernel thread id; 0 when no thread was started.
    std::uint32_t id() const;
    // True when called from this object's own thread.
    bool isCurrentThread() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool idKnown = false;
        bool released = false;
        std::thread::id nativeId;
        bool ended = false;
        std::uint32_t id = 0;
        std::uint32_t exitCode = 0;
    };

    static void applyPriority(int priority);
    static std::uint32_t runGuarded(const Body& body);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

std::uint32_t currentThreadId();

// A thread of this process as the kernel lists it, with the name it gives (the program's name
// unless the thread was named).
struct ProcessThread {
    std::uint32_t id = 0;
    std::string name;
};
// Every thread of this process that is alive now, the calling one included.
std::vector<ProcessThread> threadsOfThisProcess();
std::vector<std::uint32_t> threadIdsOfThisProcess();
// The threads not among `lasting`, once those that are ending have gone: waits up to `waitMs`
// of real time for them (a thread whose body has returned is gone within moments, joined or
// not). Empty when none is left.
std::vector<ProcessThread> threadsBeyond(const std::vector<std::uint32_t>& lasting,
                                         std::uint32_t waitMs);

}  // namespace platform
