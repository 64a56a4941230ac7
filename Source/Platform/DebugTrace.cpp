/*
 * Sends each trace text to standard error when an environment variable enables it, and to the
 * installed sink if any.
 */
#include "Platform/DebugTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_sinkMutex;
DebugTraceSink g_sink;

bool toStandardError()
{
    // Read once: the environment is the user's choice for the whole run.
    static const bool enabled = [] {
        const char* value = std::getenv(kDebugTraceVariable);
        // Unset, empty or "0" disables; any other value enables.
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

}  // namespace

void debugTrace(const std::string& text)
{
    if (toStandardError())
        std::fprintf(stderr, "%s\n", text.c_str());
    // The sink runs under this non-recursive lock, so a sink must not itself trace or replace the
    // sink.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink)
        g_sink(text);
}

DebugTraceSink setDebugTraceSink(DebugTraceSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    DebugTraceSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

}  // namespace platform
