/*
 * Text helpers for the script. Two state machines expand escapes in script text against the
 * variables A to Z: one for the current form and a smaller one for the legacy log form. Other
 * helpers parse a dotted endpoint with a port, parse a typed number in decimal or hexadecimal,
 * build a time-stamped log file name, and lay out check statistics with two-decimal percentages.
 * No function keeps state between calls. Each expander reads one character at a time, and an
 * escape still open at the end of the text adds nothing.
 */
#include "Script/ScriptTexts.h"

#include <charconv>
#include <cstdio>

#include "Script/Variable.h"
#include "Utility/TextHelpers.h"

namespace {

// A width beyond any sensible padding is held here, so that a long run of digits in a script
// text can neither overflow nor ask for a huge text.
constexpr std::int32_t kMaxWidth = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Only uppercase letters name variables; lowercase letters after '@' are format codes.
bool isVariableLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Maps 'A' to slot 0 through 'Z' to slot 25; callers only pass letters that passed
// isVariableLetter.
std::int32_t variableOf(const Variable& variables, char letter)
{
    return variables.get(letter - 'A');
}

std::int32_t addWidthDigit(std::int32_t width, char digit)
{
    // Because width never exceeds 4096 before this step, the largest sum is 40969, so it cannot
    // overflow; 409 followed by '7' gives 4097, which is held at 4096.
    const std::int32_t next = width * 10 + (digit - '0');
    return next > kMaxWidth ? kMaxWidth : next;
}

// Only uppercase A to F count as hex digits here, so a lowercase one ends a '#' escape.
int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Escapes: "@@" gives '@'; "@A" gives A in decimal; "@5A" passes width 5; "@bA", "@oA", "@hA" and
// "@xA" give binary, octal or hexadecimal; "@dA" gives signed decimal; "@cA" gives A's low byte;
// "#3F" gives the byte 0x3F.
std::string formatScriptText(const std::string& text, const Variable& variables)
{
    enum class State {
        Plain,
        AfterAt,
        Width,
        Base,
        Signed,
        Character,
        FirstNibble,
        SecondNibble
    };
    std::string result;
    State state = State::Plain;
    // width is reset at each '@', base is set before entering Base, and byte is set before
    // SecondNibble, so nothing leaks from one escape into the next.
    std::int32_t width = 0;
    int base = 10;
    int byte = 0;
    for (const char c : text) {
        switch (state) {
        case State::Plain:
            if (c == '@') {
                width = 0;
                state = State::AfterAt;
            } else if (c == '#') {
                // If the character after '#' is not a hex digit, both it and the '#' are dropped.
                state = State::FirstNibble;
            } else {
                result += c;
            }
            break;
        case State::AfterAt:
        case State::Width: {
            // AfterAt and Width share this code; afterAt marks the first character after '@',
            // where "@@" and "@c" are allowed.
            const bool afterAt = state == State::AfterAt;
            if (isDigit(c)) {
                // The first digit replaces width, and later digits build on it through
                // addWidthDigit; "@12A" passes width 12 to intToString.
                width = afterAt ? c - '0' : addWidthDigit(width, c);
                state = State::Width;
            } else if (afterAt && c == '@') {
                result += '@';
                state = State::Plain;
            } else if (isVariableLetter(c)) {
                result += intToString(variableOf(variables, c), 10, width);
                state = State::Plain;
            } else if (c == 'b' || c == 'o' || c == 'h' || c == 'x') {
                // 'h' and 'x' both select base 16.
                base = c == 'b' ? 2 : (c == 'o' ? 8 : 16);
                state = State::Base;
            } else if (c == 'd') {
                state = State::Signed;
            } else if (afterAt && c == 'c') {
                state = State::Character;
            } else if (!afterAt) {
                // After a width only a base may follow: the character is dropped.
                state = State::Plain;
            }
            break;
        }
        case State::Base:
        case State::Signed:
        case State::Character:
            // A character other than A to Z after a base, 'd' or 'c' ends the escape with no
            // output and is itself dropped.
            if (isVariableLetter(c)) {
                const std::int32_t value = variableOf(variables, c);
                if (state == State::Base)
                    result += formatUnsigned(static_cast<std::uint32_t>(value), base, width);
                else if (state == State::Signed)
                    result += intToString(value, 10, width);
                else
                    result += static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
            }
            state = State::Plain;
            break;
        case State::FirstNibble: {
            const int digit = hexDigitValue(c);
            if (digit >= 0) {
                // The first digit is the high nibble: for "#3F", 3 * 16 = 48, and the second digit
                // adds 15, giving 63.
                byte = digit * 16;
                state = State::SecondNibble;
            } else {
                state = State::Plain;
            }
            break;
        }
        case State::SecondNibble: {
            const int digit = hexDigitValue(c);
            // If the second digit is not a hex digit, the whole escape, first digit included, is
            // dropped.
            if (digit >= 0)
                result += static_cast<char>(static_cast<std::uint8_t>(byte + digit));
            state = State::Plain;
            break;
        }
        }
    }
    return result;
}

// Only '@', width digits, letters, 'o' and 'x' are handled here; '#' and the b, h, d and c codes
// are plain text or dropped.
std::string expandLegacyLogText(const std::string& text, const Variable& variables)
{
    // 0 plain, 1 after "@", 2 width digits, 3 octal, 4 hexadecimal.
    int state = 0;
    std::int32_t width = 0;
    std::string result;
    for (const char c : text) {
        switch (state) {
        case 0:
            if (c == '@')
                state = 1;
            else
                result += c;
            break;
        case 1:
        case 2:
            // State 1 lasts exactly one character, so width is reset once per escape; an 'o' or
            // 'x' right after '@' therefore formats with width 0.
            if (state == 1)
                width = 0;
            if (isDigit(c)) {
                width = state == 1 ? c - '0' : addWidthDigit(width, c);
                state = 2;
            } else if (state == 1 && c == '@') {
                result += '@';
                state = 0;
            } else if (isVariableLetter(c)) {
                // The width applies only if digits were seen: "@A" passes 0, and "@3A" passes 3.
                result += intToString(variableOf(variables, c), 10, state == 1 ? 0 : width);
                state = 0;
            } else if (c == 'o') {
                state = 3;
            } else if (c == 'x') {
                state = 4;
            } else {
                // Any other character ends the escape and is dropped.
                state = 0;
            }
            break;
        case 3:
        case 4:
            if (isVariableLetter(c))
                result += intToString(variableOf(variables, c), state == 3 ? 8 : 16, width);
            state = 0;
            break;
        }
    }
    return result;
}

bool splitEndpoint(const std::string& text, std::int32_t& first, std::int32_t& second,
                   std::int32_t& third, std::int32_t& fourth, std::int32_t& port)
{
    first = second = third = fourth = port = 0;
    // The pointer table lets one loop fill the five fields in order.
    std::int32_t* fields[5] = {&first, &second, &third, &fourth, &port};
    std::size_t field = 0;
    int digits = 0;
    for (const char c : text) {
        if (isDigit(c)) {
            ++digits;
            // An octet of four digits or a port of six can only fail; stopping here keeps the
            // value from growing without bound.
            if ((field < 4 && digits > 3) || (field == 4 && digits > 5))
                return false;
            *fields[field] = *fields[field] * 10 + (c - '0');
            continue;
        }
        // Fields 0 to 2 must end in '.', and field 3 must end in ':'; field 4, the port, takes no
        // ending, so any further separator fails.
        const char ending = field < 3 ? '.' : ':';
        // An empty field fails on digits < 1; "1..2.3:4" returns false at the second '.'.
        if (field == 4 || c != ending || digits < 1)
            return false;
        ++field;
        digits = 0;
    }
    if (field != 4 || digits < 1)
        return false;
    return first <= 255 && second <= 255 && third <= 255 && fourth <= 255 && port <= 65535;
}

// Trims spaces and tabs at both ends, takes an optional sign, then '$' or "0x"/"0X" for
// hexadecimal; the sign comes before the prefix, so "-$10" gives -16. A space inside the digits
// fails.
bool parseInputNumber(const std::string& text, std::int32_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' &&
               (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    std::size_t end = text.size();
    while (end > at && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // A text with no digits, such as "", "-" or "$", fails here.
    if (at >= end)
        return false;
    std::uint64_t magnitude = 0;
    for (; at < end; ++at) {
        const char c = text[at];
        int digit = -1;
        // Letters are digits only in hexadecimal, where both cases are accepted.
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checking after every digit keeps magnitude at most 0xFFFFFFFF, so the next multiply by
        // 16 still fits in 64 bits.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    std::int64_t result = 0;
    if (base == 16) {
        // Hexadecimal is the 32-bit pattern, as typed: $FFFFFFFF is -1.
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        result = static_cast<std::int64_t>(magnitude);
        // Decimal allows one more on the negative side: "-2147483648" is accepted, and
        // "2147483648" fails.
        if (result > (negative ? 2147483648LL : 2147483647LL))
            return false;
    }
    if (negative)
        result = -result;
    value = static_cast<std::int32_t>(result);
    return true;
}

// Inserts "_YYYY_MM_DD__hh_mm_ss" between stem and extension, so "run.log" becomes
// "run_YYYY_MM_DD__hh_mm_ss.log"; backslashes become '/' first.
std::string datedLogFileName(const std::string& name, const platform::LocalTime& time,
                             const std::filesystem::path& programFolder)
{
    std::string path = name;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    const std::size_t separator = path.rfind('/');
    const std::size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    std::size_t dot = path.rfind('.');
    // A dot that lies only in the folder part, as in "a.b/log", is not an extension, so the stamp
    // goes at the end.
    if (dot != std::string::npos && dot < fileStart)
        dot = std::string::npos;
    const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%04d_%02d_%02d__%02d_%02d_%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    const std::string dated = stem + stamp + extension;
    // A name with any folder is returned in its own folder, with slashes converted; a bare name
    // goes into Logs, beside the program folder.
    if (separator != std::string::npos)
        return dated;
    return (programFolder / ".." / "Logs" / dated).string();
}

std::string formatPercentage(double value)
{
    char buffer[64];
    // std::to_chars gives the fixed two-decimal form without any locale, so 50 becomes "50.00".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // A value too long for the 64-byte buffer in fixed form, such as 1e70, makes to_chars fail and
    // is shown as "0.00".
    if (result.ec != std::errc())
        return "0.00";
    return std::string(buffer, result.ptr);
}

std::string checkStatisticsText(const CheckCounts& counts, bool withFrames)
{
    const auto& c = counts.counts;
    // Entries 0 to 2 are application messages and 3 to 5 are frames; the total includes frames
    // even when withFrames is false.
    const std::uint64_t messages = c[0] + c[1] + c[2];
    const std::uint64_t frames = c[3] + c[4] + c[5];
    std::string text = "Total Number of Tests: " + std::to_string(messages + frames);
    text += "\r\nTotal Number of Application Messages Checked: " + std::to_string(messages);
    if (withFrames)
        text += "\r\nTotal Number of Frames Checked: " + std::to_string(frames);
    // Without frames, only entries 0 to 2 are listed, each as "name: count (pp.pp%)".
    const std::size_t shown = withFrames ? 6 : 3;
    for (std::size_t i = 0; i < shown; ++i) {
        text += "\r\n";
        // An extra CRLF puts a blank line before the first message entry and before the first
        // frame entry.
        if (i == 0 || i == 3)
            text += "\r\n";
        text += counts.names[i] + ": " + std::to_string(c[i]) + " (" +
                formatPercentage(counts.percentages[i]) + "%)";
    }
    return text;
}
