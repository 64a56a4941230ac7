#pragma once

#include <cstdint>
#include <string>

// A time of day to the second, as three bytes travel in messages: hours, minutes, seconds.
class Timestamp {
public:
    // The local time now.
    Timestamp();
    // Reduced: hours mod 24, minutes and seconds mod 60.
    Timestamp(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    Timestamp(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds);
    Timestamp(const Timestamp&) = default;
    Timestamp& operator=(const Timestamp&) = default;

    // Stores the bytes unchanged (a received message may carry out-of-range values).
    void set(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds);
    std::uint8_t getHours() const { return m_hours; }
    std::uint8_t getMinutes() const { return m_minutes; }
    std::uint8_t getSeconds() const { return m_seconds; }
    // "hh:mm:ss"
    std::string toString() const;
    // A new time n seconds later, wrapping past midnight; this one is unchanged.
    Timestamp addSeconds(std::int32_t seconds) const;

private:
    std::uint8_t m_hours = 0;
    std::uint8_t m_minutes = 0;
    std::uint8_t m_seconds = 0;
};
