#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Time sources behind every timeout, stopwatch and time stamp. The real ones read the system;
// tests install fakes and move time by hand.
namespace platform {

// Milliseconds since an arbitrary start, 32 bits, wrapping like the Win32 tick count.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t nowMs() = 0;
};

// Microseconds since an arbitrary start (the stopwatch counter; frequency 1 000 000).
class MicrosecondSource {
public:
    virtual ~MicrosecondSource() = default;
    virtual std::uint64_t nowUs() = 0;
};

struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};

// A local time from its fields (day of week 0).
constexpr LocalTime makeLocalTime(int year, int month, int day, int hour, int minute, int second,
                                  int millisecond = 0)
{
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = millisecond;
    return t;
}

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalTime now() = 0;
};

std::uint32_t tickCount();
std::uint64_t microseconds();
constexpr std::uint64_t kMicrosecondFrequency = 1000000;
LocalTime localTime();

// Install a source; nullptr restores the real one. Returns the previous (nullptr = real).
TickSource* setTickSource(TickSource* source);
MicrosecondSource* setMicrosecondSource(MicrosecondSource* source);
LocalClock* setLocalClock(LocalClock* clock);

// Sleeps for real, except that a fake tick source installed by a test is advanced instead, so
// code that sleeps between polls runs instantly under a fake.
void sleepMs(std::uint32_t ms);
// False while a test's tick source is installed. Time then moves by hand, at any moment, so a
// thread must not block for a span of ticks: it polls its timers in short real steps instead.
bool ticksAreReal();

class FakeTickSource : public TickSource {
public:
    static constexpr const char* kName = "fake tick source";
    explicit FakeTickSource(std::uint32_t start = 0) : m_now(start) {}
    std::uint32_t nowMs() override { return m_now.load(); }
    void set(std::uint32_t ms) { m_now.store(ms); }
    void advance(std::uint32_t ms) { m_now.fetch_add(ms); }
    // When true, sleepMs advances this source instead of sleeping, on every thread.
    void setAdvanceOnSleep(bool on)
    {
        m_onlyThread.store(std::thread::id());
        m_advanceOnSleep.store(on);
    }
    // Only the calling thread's sleeps advance this source; every other thread sleeps for real
    // and sees time stand still meanwhile. So time moves only as far as the calling thread (a
    // test's, running the code under test) has come, however the other threads are scheduled.
    void setAdvanceOnSleepOfThisThreadOnly()
    {
        m_onlyThread.store(std::this_thread::get_id());
        m_advanceOnSleep.store(true);
    }
    bool advanceOnSleep() const { return m_advanceOnSleep.load(); }
    // Whether a sleep of the given thread advances this source.
    bool advancesOnSleepOf(std::thread::id thread) const
    {
        if (!m_advanceOnSleep.load())
            return false;
        const std::thread::id only = m_onlyThread.load();
        return only == std::thread::id() || only == thread;
    }

private:
    std::atomic<std::uint32_t> m_now;
    std::atomic<bool> m_advanceOnSleep{false};
    std::atomic<std::thread::id> m_onlyThread{};  // none: every thread
};

class FakeMicrosecondSource : public MicrosecondSource {
public:
    static constexpr const char* kName = "fake microsecond source";
    std::uint64_t nowUs() override { return m_now.load(); }
    void set(std::uint64_t us) { m_now.store(us); }
    void advance(std::uint64_t us) { m_now.fetch_add(us); }

private:
    std::atomic<std::uint64_t> m_now{0};
};

class FakeLocalClock : public LocalClock {
public:
    static constexpr const char* kName = "fake local clock";
    explicit FakeLocalClock(LocalTime t = {}) : m_time(t) {}
    LocalTime now() override;
    void set(const LocalTime& t);

private:
    std::mutex m_mutex;
    LocalTime m_time;
};

// The threads alive when a fake went in, so that its removal can tell whether a thread started
// since then still runs: such a thread could read the fake after it has gone.
class FakeInstallation {
public:
    explicit FakeInstallation(const char* what);
    // Called once the fake is out, while it still exists: waits briefly for threads that are
    // ending, then reports any that still run.
    void checkNoLaterThreadRuns() const;

private:
    const char* m_what;
    std::vector<std::uint32_t> m_threads;
};

// How a test program treats a fake removed while threads may still read it. Without hooks, a
// thread started since the fake went in is reported on standard error and the program aborts.
struct FakeLifetimeHooks {
    // The threads that may outlive any fake (those the current test began with); when set, a
    // thread started in the test before the fake went in counts too.
    std::function<std::vector<std::uint32_t>()> lastingThreads;
    // Ends the idle threads of libraries that keep their own (a pool); the check is made again.
    std::function<void()> settle;
    // Receives the report (fails the test).
    std::function<void(const std::string& text)> fault;
};
// Returns the hooks before.
FakeLifetimeHooks setFakeLifetimeHooks(FakeLifetimeHooks hooks);

template <typename Fake>
constexpr const char* fakeName()
{
    if constexpr (requires { Fake::kName; })
        return Fake::kName;
    else
        return "fake source";
}

// Installs a fake for the lifetime of the guard (tests). Install it before the code that starts
// threads reading it, so that it outlives them, or stop them before it goes.
template <typename Fake, auto Setter>
class ScopedSource {
public:
    template <typename... Args>
    explicit ScopedSource(Args&&... args)
        : fake(std::forward<Args>(args)...), m_installation(fakeName<Fake>())
    {
        m_previous = Setter(&fake);
    }
    ~ScopedSource()
    {
        Setter(m_previous);
        m_installation.checkNoLaterThreadRuns();
    }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;
    Fake fake;

private:
    FakeInstallation m_installation;
    decltype(Setter(nullptr)) m_previous;
};

using ScopedFakeTicks = ScopedSource<FakeTickSource, setTickSource>;
using ScopedFakeMicroseconds = ScopedSource<FakeMicrosecondSource, setMicrosecondSource>;
using ScopedFakeClock = ScopedSource<FakeLocalClock, setLocalClock>;

}  // namespace platform
