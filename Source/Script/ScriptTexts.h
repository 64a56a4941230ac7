#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Platform/Clock.h"

class Variable;

// The texts the script runtime builds from a script's own texts and numbers: the escapes of
// DISPLAY, PROMPT, LOGSTRING and the like, the older escapes of LOG, device endpoints, the
// number typed into INPUT, LOGFILE names and the check statistics record. No state, no locks.

// "@" escapes insert a variable (widths, bases b o d h x, c for a character), "#" and two
// upper-case hex digits insert a byte; an escape that does not fit is dropped.
std::string formatScriptText(const std::string& text, const Variable& variables);

// LOG's older escapes: "@A", "@5A" (zero-padded), "@oA" and "@xA" (octal and hexadecimal, written
// signed), "@@"; anything else after "@" is dropped with it.
std::string expandLegacyLogText(const std::string& text, const Variable& variables);

// "a.b.c.d:port", each octet 1 to 3 digits up to 255, the port 1 to 5 digits up to 65535. The
// outputs are 0 first and hold what was read so far when the text is malformed.
bool splitEndpoint(const std::string& text, std::int32_t& first, std::int32_t& second,
                   std::int32_t& third, std::int32_t& fourth, std::int32_t& port);

// The number a user typed: blanks around it, an optional sign, then decimal digits or "$" / "0x"
// and hexadecimal digits (up to 32 bits, taken as the bit pattern). False for anything else
// and for a decimal value outside the signed 32-bit range; value is then unchanged.
bool parseInputNumber(const std::string& text, std::int32_t& value);

// The LOGFILE name: "\" becomes "/", the date and time go before the extension of the file name
// part (stem_YYYY_MM_DD__hh_mm_ss.ext), and a name without a folder goes into "../Logs/" beside
// the program's folder.
std::string datedLogFileName(const std::string& name, const platform::LocalTime& time,
                             const std::filesystem::path& programFolder);

// The body of the check statistics record: totals, then each counter with its name and its share
// of its group. Without frames (MODE INSTATION) the frame total and counters are left out.
struct CheckCounts {
    std::array<std::uint64_t, 6> counts{};
    std::array<double, 6> percentages{};
    std::array<std::string, 6> names{};
};
std::string checkStatisticsText(const CheckCounts& counts, bool withFrames);

// "%.2f" without the user's locale.
std::string formatPercentage(double value);
