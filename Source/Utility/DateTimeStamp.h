#pragma once

#include <string>

// The local date and time read once, at construction, as two texts.
class DateTimeStamp {
public:
    DateTimeStamp();
    // "hh:mm:ss.cc" (hundredths)
    const std::string& getTime() const { return m_time; }
    // "dd/mm/yyyy"
    const std::string& getDate() const { return m_date; }

private:
    std::string m_time;
    std::string m_date;
};
