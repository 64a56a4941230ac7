#pragma once

#include <cstdint>
#include <optional>

// The two numberings of a simulated device's reply kinds that test scripts use. REPLY switches
// whether a device answers a kind at all; OVERRIDE gives the bytes it answers with instead of
// the station model's. The numberings differ: the override kinds give the two polls a number of
// their own, so from EXTSTATUS on they are shifted.

// Index of the automatic reply flags (REPLY). 5 has no keyword; the two polls lie outside the
// table and change nothing.
enum class AutoReplyKind : std::int32_t {
    OsControl = 0,
    DevData = 1,
    DevMod = 2,
    ExtStatus = 3,
    FaultReport = 4,
    Reset = 6,
    SiteData = 7,
    StationStatus = 8,
    Time = 9,
    LccPoll = 11,
    DevPoll = 12,
};

// Index of the scripted replies (OVERRIDE). The two polls are stored but no device asks for them.
enum class ScriptedReplyKind : std::int32_t {
    OsControl = 0,
    DevData = 1,
    DevMod = 2,
    DevPoll = 3,
    ExtStatus = 4,
    FaultReport = 5,
    LccPoll = 6,
    Reset = 7,
    SiteData = 8,
    StationStatus = 9,
    Time = 10,
};

constexpr std::int32_t toInt(AutoReplyKind kind)
{
    return static_cast<std::int32_t>(kind);
}

constexpr std::int32_t toInt(ScriptedReplyKind kind)
{
    return static_cast<std::int32_t>(kind);
}

// The two kinds a received request consults.
struct ReplyKinds {
    AutoReplyKind automatic;
    ScriptedReplyKind scripted;
};

// A request a real transponder sends to a simulated outstation, by its code; nothing for a code
// that has no kind (UPDATE TIME, ALERT ACKNOWLEDGE).
std::optional<ReplyKinds> outstationReplyKinds(std::uint8_t code);
// A request a real LCC sends to a simulated transponder, by its code; nothing for ALERT
// ACKNOWLEDGE and any other code.
std::optional<ReplyKinds> transponderReplyKinds(std::uint8_t code);
