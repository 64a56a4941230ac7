/*
 * Holds a local time of day and rebuilds its display text "hh:mm:ss.cc" on every set, so reading
 * the text never formats anything. Both constructors go through set.
 */
#include "Protocol/Frames/PrecisionTimestamp.h"

#include "Platform/Clock.h"
#include "Utility/TextHelpers.h"

namespace {
std::string twoDigits(std::int32_t value)
{
    return formatUnsigned(static_cast<std::uint32_t>(value), 10, 2);
}
}  // namespace

PrecisionTimestamp::PrecisionTimestamp()
{
    const platform::LocalTime now = platform::localTime();
    set(now.hour, now.minute, now.second, now.millisecond);
}

PrecisionTimestamp::PrecisionTimestamp(std::int32_t hour, std::int32_t minute, std::int32_t second,
                                       std::int32_t millisecond)
{
    set(hour, minute, second, millisecond);
}

void PrecisionTimestamp::set(std::int32_t hour, std::int32_t minute, std::int32_t second,
                             std::int32_t millisecond)
{
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    m_millisecond = millisecond;
    m_text.clear();
    // Eleven characters is the length of "hh:mm:ss.cc" when every part has two digits.
    m_text.reserve(11);
    m_text += twoDigits(hour);
    m_text += ':';
    m_text += twoDigits(minute);
    m_text += ':';
    m_text += twoDigits(second);
    m_text += '.';
    // Milliseconds become hundredths by integer division: 456 ms gives 45, and 9 ms gives 0.
    m_text += twoDigits(millisecond / 10);
}

std::string PrecisionTimestamp::toSecondsString() const
{
    // The first eight characters are "hh:mm:ss" when each part has two digits, so "09:05:07.45"
    // gives "09:05:07".
    return m_text.substr(0, 8);
}

bool PrecisionTimestamp::isNull() const
{
    // Exactly midnight, 00:00:00.000, also counts as null.
    return m_hour == 0 && m_minute == 0 && m_second == 0 && m_millisecond == 0;
}
