#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Event.h"
#include "Platform/PlatformThread.h"

// Base of every worker thread: owns the thread and an auto-reset stop event; the derived class
// supplies `run`. A derived class whose `run` uses its own members must call `stop` in its own
// destructor: the base destructor runs after the derived part is gone.
class Active {
public:
    Active();
    virtual ~Active();
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

    // Priority: 0 normal, 2 highest, 15 time-critical. False when a thread is running already.
    bool start(std::int32_t priority = 0);
    bool requestStop();
    // Sets the stop event and waits for the thread, serving UI messages meanwhile. A thread that
    // does not end in time is reported and then waited for; it is never killed. False when no
    // thread was running.
    bool stop(std::uint32_t timeoutMs);

    // True when the wait ended other than by time-out (the stop event was seen, and so cleared).
    bool stopRequested(std::uint32_t waitMs);
    // True exactly when the wait timed out.
    bool noStopRequested(std::uint32_t waitMs);
    bool isStopped(std::uint32_t waitMs);
    bool isRunning(std::uint32_t waitMs);
    bool isActive() { return isRunning(0); }
    platform::AutoResetEvent* getStopEvent() { return m_stopEvent.get(); }
    std::uint32_t getThreadId() const;

    // Calls `run(false)`; 0 for a null object.
    static std::uint32_t threadProc(Active* object);

protected:
    virtual std::int32_t run(bool flag) = 0;

private:
    std::shared_ptr<platform::PlatformThread> currentThread() const;

    std::unique_ptr<platform::AutoResetEvent> m_stopEvent;
    mutable std::mutex m_threadMutex;  // guards the pointer only, never held while waiting
    std::shared_ptr<platform::PlatformThread> m_thread;
};
