#pragma once

#include <cstdint>
#include <string>

// A local time of day to the millisecond with its text "hh:mm:ss.cc" (hundredths) kept ready,
// since every log line, alert and trace line prints it. Carried by value; deliberately not
// comparable.
class PrecisionTimestamp {
public:
    // The current local time (platform::localTime).
    PrecisionTimestamp();
    PrecisionTimestamp(std::int32_t hour, std::int32_t minute, std::int32_t second,
                       std::int32_t millisecond);

    void set(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond);

    // "hh:mm:ss.cc"
    const std::string& toString() const { return m_text; }
    // "hh:mm:ss"
    std::string toSecondsString() const;
    bool isNull() const;

    std::int32_t getHour() const { return m_hour; }
    std::int32_t getMinute() const { return m_minute; }
    std::int32_t getSecond() const { return m_second; }
    std::int32_t getMillisecond() const { return m_millisecond; }

private:
    std::int32_t m_hour = 0;
    std::int32_t m_minute = 0;
    std::int32_t m_second = 0;
    std::int32_t m_millisecond = 0;
    std::string m_text;
};
