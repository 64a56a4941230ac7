/*
 * Writes each report to standard error and then hands it to one hook: the newest added hook while
 * any is added, otherwise the hook set by setAssertionHook. All hook state sits behind one mutex,
 * and the chosen hook is copied out and called only after that lock is released, so a hook may
 * itself report or add, remove or set hooks without deadlocking. Added hooks are known by a number
 * handed out at addition.
 */
#include "Platform/Assert.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {
std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}
AssertionHook& hookSlot()
{
    static AssertionHook hook;
    return hook;
}
// The added hooks, oldest first, with their numbers.
std::vector<std::pair<std::uint64_t, AssertionHook>>& addedHooks()
{
    static std::vector<std::pair<std::uint64_t, AssertionHook>> hooks;
    return hooks;
}
// Only ever incremented, so a number handed back by a removal is not reused for a later hook.
std::uint64_t g_lastHookNumber = 0;
}  // namespace

std::string assertionText(const char* expression, const char* file, int line)
{
    return std::string("Assertion failed: ") + expression + ", file " + file + ", line " +
           std::to_string(line);
}

namespace {
void report(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    AssertionHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        // Only the newest added hook receives the report; older added ones and the set hook stay
        // silent until it goes. Example: add 1, add 2, report goes to 2; remove 2, it goes to 1;
        // remove 1, it goes to the set hook.
        hook = addedHooks().empty() ? hookSlot() : addedHooks().back().second;
    }
    if (hook)
        hook(text);
}
}  // namespace

void reportAssertion(const char* expression, const char* file, int line)
{
    report(assertionText(expression, file, line));
}

void reportThreadException(std::uint32_t threadId, const char* what)
{
    report("Exception in worker thread " + std::to_string(threadId) + ": " +
           (what != nullptr ? what : "unknown exception"));
}

AssertionHook setAssertionHook(AssertionHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    AssertionHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

std::uint64_t addAssertionHook(AssertionHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    // Pre-increment, so the first added hook gets number 1.
    addedHooks().emplace_back(++g_lastHookNumber, std::move(hook));
    return g_lastHookNumber;
}

void removeAssertionHook(std::uint64_t number)
{
    AssertionHook removed;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        auto& hooks = addedHooks();
        // Searched by number rather than position, so owners may remove their hooks in any order.
        const auto it = std::find_if(hooks.begin(), hooks.end(),
                                     [number](const auto& entry) { return entry.first == number; });
        if (it == hooks.end())
            return;
        // Destroyed outside the lock: what it holds may report on its way out.
        removed = std::move(it->second);
        hooks.erase(it);
    }
}

}  // namespace platform
