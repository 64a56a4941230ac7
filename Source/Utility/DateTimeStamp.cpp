/*
 * Formats the local time, read once, into a time text and a date text.
 */
#include "Utility/DateTimeStamp.h"

#include <cstdio>

#include "Platform/Clock.h"

DateTimeStamp::DateTimeStamp()
{
    const platform::LocalTime now = platform::localTime();
    char text[48];
    // Hundredths are truncated, so 987 ms gives 98.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", now.hour, now.minute, now.second,
                  now.millisecond / 10);
    m_time = text;
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", now.day, now.month, now.year);
    m_date = text;
}
