#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Internal invariants: report the expression, source file and line, then carry on.
#define VESK_ASSERT(expr)                                                                          \
    ((expr) ? static_cast<void>(0) : ::platform::reportAssertion(#expr, __FILE__, __LINE__))

namespace platform {

void reportAssertion(const char* expression, const char* file, int line);

// An exception that reached the catch boundary of a worker thread: reported like an assertion
// (standard error and the hook) as "Exception in worker thread N: what"; `what` may be null when
// the exception was not a std::exception ("unknown exception").
void reportThreadException(std::uint32_t threadId, const char* what);

// The text of one report: "Assertion failed: expr, file F, line N".
std::string assertionText(const char* expression, const char* file, int line);

// Receives every report in addition to standard error (the event log hooks in here; tests count).
// Returns the previous hook.
using AssertionHook = std::function<void(const std::string& text)>;
AssertionHook setAssertionHook(AssertionHook hook);

// A hook of an owner that may end before or after others made later (the event log of each main
// window): while any is added, the newest of them receives the reports instead of the hook above.
// Each owner removes its own, whatever the order; an unknown number is ignored.
std::uint64_t addAssertionHook(AssertionHook hook);
void removeAssertionHook(std::uint64_t number);

}  // namespace platform
