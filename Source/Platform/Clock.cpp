/*
 * Answers time queries from an installed fake when its atomic pointer is set, otherwise from the
 * steady or system clock; the setters swap the pointers and readers load them once per call
 * without a lock. A FakeInstallation snapshots the process threads when a fake goes in, and its
 * check on removal reports threads started later through the lifetime hooks, or aborts. sleepMs
 * advances a fake tick source instead of sleeping when it is set to advance for the calling
 * thread.
 */
#include "Platform/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "Platform/PlatformThread.h"

namespace platform {
namespace {
std::atomic<TickSource*> g_ticks{nullptr};
std::atomic<MicrosecondSource*> g_micros{nullptr};
std::atomic<LocalClock*> g_clock{nullptr};

std::mutex g_hooksMutex;
FakeLifetimeHooks g_hooks;

// Long enough for a thread that has been told to end, even on a loaded machine.
constexpr std::uint32_t kEndingThreadWaitMs = 1000;

// A copy, so the callbacks run without holding the hooks mutex.
FakeLifetimeHooks hooks()
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_hooks;
}

}  // namespace

FakeInstallation::FakeInstallation(const char* what)
    : m_what(what), m_threads(threadIdsOfThisProcess())
{
}

void FakeInstallation::checkNoLaterThreadRuns() const
{
    const FakeLifetimeHooks current = hooks();
    // With lastingThreads set, the test's starting threads are the baseline instead of the
    // snapshot taken at install, so threads the test started before the fake went in are reported
    // too.
    const std::vector<std::uint32_t> lasting =
        current.lastingThreads ? current.lastingThreads() : m_threads;
    std::vector<ProcessThread> later = threadsBeyond(lasting, kEndingThreadWaitMs);
    // Settle ends idle library threads that would otherwise be flagged; the search is then made
    // once more.
    if (!later.empty() && current.settle) {
        current.settle();
        later = threadsBeyond(lasting, kEndingThreadWaitMs);
    }
    if (later.empty())
        return;
    std::string text = std::string("A ") + m_what + " was removed while threads that the test " +
                       "started still run (";
    for (std::size_t i = 0; i < later.size(); ++i)
        text += (i ? ", " : "") + std::to_string(later[i].id) + " \"" + later[i].name + "\"";
    text += "): install it before the code that starts them, or stop them first.";
    // With a fault hook the report fails the test and the program goes on; without one it aborts.
    if (current.fault) {
        current.fault(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

FakeLifetimeHooks setFakeLifetimeHooks(FakeLifetimeHooks hooks)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    std::swap(hooks, g_hooks);
    return hooks;
}

std::uint32_t tickCount()
{
    if (TickSource* s = g_ticks.load())
        return s->nowMs();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Truncating to 32 bits wraps after about 49.7 days; differences taken in uint32, as in
    // Active::stop, stay right across the wrap.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

std::uint64_t microseconds()
{
    if (MicrosecondSource* s = g_micros.load())
        return s->nowUs();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(us.count());
}

LocalTime localTime()
{
    if (LocalClock* c = g_clock.load())
        return c->now();
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    // Before the epoch the remainder is negative; adding 1000 keeps the field in 0..999, so -250
    // becomes 750.
    t.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    t.dayOfWeek = parts.tm_wday;
    return t;
}

TickSource* setTickSource(TickSource* source)
{
    return g_ticks.exchange(source);
}
MicrosecondSource* setMicrosecondSource(MicrosecondSource* source)
{
    return g_micros.exchange(source);
}
LocalClock* setLocalClock(LocalClock* clock)
{
    return g_clock.exchange(clock);
}

void sleepMs(std::uint32_t ms)
{
    if (auto* fake = dynamic_cast<FakeTickSource*>(g_ticks.load())) {
        if (fake->advancesOnSleepOf(std::this_thread::get_id())) {
            fake->advance(ms);
            // Yielding still gives other threads a turn, as a real sleep would.
            std::this_thread::yield();
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ticksAreReal()
{
    return g_ticks.load() == nullptr;
}

LocalTime FakeLocalClock::now()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_time;
}

void FakeLocalClock::set(const LocalTime& t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_time = t;
}

}  // namespace platform
