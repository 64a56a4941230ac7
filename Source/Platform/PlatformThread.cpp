/*
 * Runs bodies on std::thread behind a handle that acts like a thread created suspended, with a
 * priority, an exit code and a wait with a time-out. It also has helpers that list this process's
 * kernel threads. start shares a State with the new thread. The two sides first use its mutex and
 * condition variable to hand over the thread ids and release the body. Later they use them to
 * publish the exit code that waitForEnd and exitCode read. The State is shared so it outlives the
 * handle when the thread detaches itself.
 */
#include "Platform/PlatformThread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <exception>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Platform/Assert.h"

namespace platform {

std::uint32_t currentThreadId()
{
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

std::vector<ProcessThread> threadsOfThisProcess()
{
    std::vector<ProcessThread> threads;
    DIR* folder = ::opendir("/proc/self/task");
    if (!folder)
        return threads;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        // "." and "..", and any name that is not wholly a decimal number, are skipped; id 0 is
        // never taken as a thread.
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || id == 0)
            continue;
        ProcessThread thread;
        thread.id = static_cast<std::uint32_t>(id);
        // A thread that ends meanwhile keeps its place, without a name.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::getline(comm, thread.name);
        threads.push_back(std::move(thread));
    }
    ::closedir(folder);
    return threads;
}

std::vector<std::uint32_t> threadIdsOfThisProcess()
{
    std::vector<std::uint32_t> ids;
    for (const ProcessThread& thread : threadsOfThisProcess())
        ids.push_back(thread.id);
    return ids;
}

std::vector<ProcessThread> threadsBeyond(const std::vector<std::uint32_t>& lasting,
                                         std::uint32_t waitMs)
{
    constexpr std::uint32_t kStepMs = 5;
    std::vector<ProcessThread> later;
    // Only slept time counts, not time spent listing. With waitMs 12 the list is taken at 0, 5, 10
    // and 15 before the rest is returned.
    for (std::uint32_t waited = 0;; waited += kStepMs) {
        later = threadsOfThisProcess();
        std::erase_if(later, [&](const ProcessThread& thread) {
            return std::find(lasting.begin(), lasting.end(), thread.id) != lasting.end();
        });
        if (later.empty() || waited >= waitMs)
            return later;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

PlatformThread::~PlatformThread()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();  // destroyed by its own thread: it ends on its own, nothing to wait for
    else
        m_thread.join();
}

void PlatformThread::applyPriority(int priority)
{
    // Failures (no privilege, no real-time scheduling) leave the thread at normal priority.
    if (priority > 0) {
        const int policy = SCHED_RR;
        const int low = sched_get_priority_min(policy);
        const int high = sched_get_priority_max(policy);
        if (low < 0 || high < low)
            return;
        sched_param param{};
        // Positive priorities ask for round-robin real-time scheduling. With a minimum of 1,
        // priority 15 or more gets 3 and 1 to 14 get 1, never above the maximum.
        param.sched_priority = priority >= 15 ? low + 2 : low;
        if (param.sched_priority > high)
            param.sched_priority = high;
        (void)pthread_setschedparam(pthread_self(), policy, &param);
    } else if (priority < 0) {
        // Five nice steps per level: -1 gives 5 and -2 gives 10; -15 and below give 19.
        const int nice = priority <= -15 ? 19 : -priority * 5;
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(currentThreadId()), nice);
    }
}

std::uint32_t PlatformThread::runGuarded(const Body& body)
{
    // The catch boundary of every worker thread: an exception leaving the body would end the
    // whole program; here it is reported and the thread ends as if the body had returned.
    try {
        // An empty body counts as returning 0.
        return body ? body() : 0;
    } catch (const std::exception& error) {
        reportThreadException(currentThreadId(), error.what());
    } catch (...) {
        reportThreadException(currentThreadId(), nullptr);
    }
    return kExceptionExitCode;
}

bool PlatformThread::start(Body body, int priority)
{
    // A second start fails even after the first thread has ended, as m_state is never cleared.
    if (m_state)
        return false;
    auto state = std::make_shared<State>();
    try {
        // The body waits until this object is complete, as a thread created suspended would.
        m_thread = std::thread([state, body = std::move(body), priority]() {
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->id = currentThreadId();
                state->nativeId = std::this_thread::get_id();
                state->idKnown = true;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            }
            // The priority is set from inside the thread, since pthread_self and currentThreadId
            // name the calling thread.
            applyPriority(priority);
            const std::uint32_t code = runGuarded(body);
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->exitCode = code;
                state->ended = true;
            }
            state->changed.notify_all();
        });
    } catch (const std::system_error&) {
        // Creation failed before m_state was set, so start may be called again.
        return false;
    }
    m_state = state;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        // start waits for idKnown before releasing the body. So id() and isCurrentThread() give
        // the real values as soon as start returns.
        state->changed.wait(lock, [&] { return state->idKnown; });
        state->released = true;
    }
    state->changed.notify_all();
    return true;
}

bool PlatformThread::isStarted() const
{
    return m_state != nullptr;
}

bool PlatformThread::waitForEnd(std::uint32_t ms)
{
    if (!m_state)
        return true;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const auto ended = [this] { return m_state->ended; };
    // 0xFFFFFFFF waits without limit. Any other value is a time-out in milliseconds, and wait_for
    // then returns false if the body has not ended.
    if (ms == 0xFFFFFFFFu) {
        m_state->changed.wait(lock, ended);
        return true;
    }
    return m_state->changed.wait_for(lock, std::chrono::milliseconds(ms), ended);
}

std::uint32_t PlatformThread::exitCode() const
{
    if (!m_state)
        return 0;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Before the end this is 0, the same as a body returning 0, so waitForEnd tells the two apart.
    return m_state->ended ? m_state->exitCode : 0;
}

std::uint32_t PlatformThread::id() const
{
    if (!m_state)
        return 0;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->id;
}

bool PlatformThread::isCurrentThread() const
{
    if (!m_state)
        return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->nativeId == std::this_thread::get_id();
}

}  // namespace platform
