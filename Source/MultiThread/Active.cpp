#include "MultiThread/Active.h"

#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"

Active::Active() : m_stopEvent(std::make_unique<platform::AutoResetEvent>()) {}

Active::~Active()
{
    stop(10000);
}

std::shared_ptr<platform::PlatformThread> Active::currentThread() const
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    return m_thread;
}

bool Active::start(std::int32_t priority)
{
    if (isRunning(0))
        return false;
    auto thread = std::make_shared<platform::PlatformThread>();
    {
        // An ended thread's handle is dropped here (it joins at once, its body has returned). The
        // new one is in place before its body runs, so `run` already sees its own identifier.
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_thread = thread;
    }
    if (!thread->start([this] { return threadProc(this); }, priority)) {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_thread.reset();
        return false;
    }
    return isRunning(0);
}

bool Active::requestStop()
{
    return m_stopEvent && m_stopEvent->set();
}

bool Active::stop(std::uint32_t timeoutMs)
{
    if (isStopped(0))
        return false;
    const auto thread = currentThread();
    requestStop();
    if (thread->isCurrentThread())
        return false;  // a thread cannot wait for its own end

    // The same test as a Timeout on the tick count (that class lives in a later library).
    const std::uint32_t startTick = platform::tickCount();
    bool ended = false;
    while (static_cast<std::uint32_t>(platform::tickCount() - startTick) < timeoutMs) {
        if (thread->waitForEnd(0)) {
            ended = true;
            break;
        }
        platform::processPendingUiEvents();
        if (thread->waitForEnd(1)) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        const bool threadStoppedInTime = thread->waitForEnd(0);
        ended = threadStoppedInTime;
        // Killing a thread would leave its locks held and its objects half-written: report it and
        // keep waiting, still serving the window so a worker blocked on a send can finish.
        VESK_ASSERT(threadStoppedInTime);
        while (!ended) {
            platform::processPendingUiEvents();
            ended = thread->waitForEnd(10);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_thread == thread)
            m_thread.reset();
    }
    return isStopped(0);
}

bool Active::stopRequested(std::uint32_t waitMs)
{
    if (!m_stopEvent)
        return true;  // a failed wait counts as a request
    return m_stopEvent->wait(waitMs) == platform::WaitResult::Signalled;
}

bool Active::noStopRequested(std::uint32_t waitMs)
{
    return !stopRequested(waitMs);
}

bool Active::isStopped(std::uint32_t waitMs)
{
    const auto thread = currentThread();
    return !thread || thread->waitForEnd(waitMs);
}

bool Active::isRunning(std::uint32_t waitMs)
{
    const auto thread = currentThread();
    return thread && !thread->waitForEnd(waitMs);
}

std::uint32_t Active::getThreadId() const
{
    const auto thread = currentThread();
    return thread ? thread->id() : 0;
}

std::uint32_t Active::threadProc(Active* object)
{
    if (!object)
        return 0;
    return static_cast<std::uint32_t>(object->run(false));
}
