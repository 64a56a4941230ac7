#pragma once

#include <functional>
#include <string>

// Diagnostics that never reach the event log (the IP stations' connection notes). They go to
// standard error when the environment variable VESK_DEBUG_TRACE is set to anything but "" or
// "0", and to the installed sink, if any (tests capture them there).
namespace platform {

inline constexpr const char* kDebugTraceVariable = "VESK_DEBUG_TRACE";

void debugTrace(const std::string& text);

// Receives every text in addition to standard error; returns the previous sink.
using DebugTraceSink = std::function<void(const std::string& text)>;
DebugTraceSink setDebugTraceSink(DebugTraceSink sink);

}  // namespace platform
