#include "Platform/Assert.h"

#include <cstdio>
#include <mutex>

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
        hook = hookSlot();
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

}  // namespace platform
