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

void reportAssertion(const char* expression, const char* file, int line)
{
    const std::string text = assertionText(expression, file, line);
    std::fprintf(stderr, "%s\n", text.c_str());
    AssertionHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = hookSlot();
    }
    if (hook)
        hook(text);
}

AssertionHook setAssertionHook(AssertionHook hook)
{
    std::lock_guard<std::mutex> lock(hookMutex());
    AssertionHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

}  // namespace platform
