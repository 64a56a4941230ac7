#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// What real threads, sockets and event loops need: the outcome is awaited, never a fixed time.
constexpr std::chrono::milliseconds kDefaultDeadline{10000};

// Between two looks at the outcome: a short sleep, or whatever the caller passes (a GUI test
// runs its event loop there).
struct SleepBriefly {
    void operator()() const { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

// Checks the outcome until it holds (true) or the deadline has passed (false). The deadline only
// bounds a failing test; a passing one returns as soon as the outcome holds.
template <typename Outcome, typename Step = SleepBriefly>
bool waitFor(Outcome outcome, std::chrono::milliseconds deadline = kDefaultDeadline,
             Step step = Step())
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!outcome()) {
        if (std::chrono::steady_clock::now() > end)
            return outcome();
        step();
    }
    return true;
}

}  // namespace testsupport
