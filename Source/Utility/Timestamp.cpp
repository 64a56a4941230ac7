/*
 * Builds times of day from the local clock or from fields reduced into range, prints them as
 * "hh:mm:ss", and adds seconds by turning the time into a second count and splitting it back. Only
 * set skips the reduction, so received bytes are kept exactly as they came.
 */
#include "Utility/Timestamp.h"

#include <cstdio>

#include "Platform/Clock.h"

Timestamp::Timestamp()
{
    const platform::LocalTime now = platform::localTime();
    m_hours = static_cast<std::uint8_t>(now.hour);
    m_minutes = static_cast<std::uint8_t>(now.minute);
    m_seconds = static_cast<std::uint8_t>(now.second);
}

Timestamp::Timestamp(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
    : m_hours(static_cast<std::uint8_t>(hours % 24)),
      m_minutes(static_cast<std::uint8_t>(minutes % 60)),
      m_seconds(static_cast<std::uint8_t>(seconds % 60))
{
}

// The byte form goes through the signed constructor, so the same reduction applies: 25, 61, 75
// gives 1, 1, 15.
Timestamp::Timestamp(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds)
    : Timestamp(static_cast<std::int32_t>(hours), static_cast<std::int32_t>(minutes),
                static_cast<std::int32_t>(seconds))
{
}

void Timestamp::set(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds)
{
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
}

std::string Timestamp::toString() const
{
    // An out-of-range byte stored by set prints up to three digits; "255:255:255" plus its
    // terminator still fits in 16.
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(m_hours),
                  static_cast<unsigned>(m_minutes), static_cast<unsigned>(m_seconds));
    return text;
}

Timestamp Timestamp::addSeconds(std::int32_t seconds) const
{
    // 64-bit so that a large n cannot overflow; the callers add elapsed (non-negative) seconds.
    const std::int64_t total = static_cast<std::int64_t>(m_seconds) +
                               60 * static_cast<std::int64_t>(m_minutes) +
                               3600 * static_cast<std::int64_t>(m_hours) + seconds;
    Timestamp result(std::int32_t{0}, std::int32_t{0}, std::int32_t{0});
    // Example: 23:59:50 plus 15 gives 86405, which splits into 5 seconds, 0 minutes and 24 mod 24
    // = 0 hours.
    result.m_seconds = static_cast<std::uint8_t>(total % 60);
    result.m_minutes = static_cast<std::uint8_t>((total / 60) % 60);
    result.m_hours = static_cast<std::uint8_t>((total / 3600) % 24);
    return result;
}
