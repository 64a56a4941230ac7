#pragma once

#include <cstdint>

// What a status, configuration or timestamp line of the station model says about itself; the
// information view draws its icon from it.
enum class InfoLineState : std::int32_t {
    Unknown = 0,    // nothing received yet: the line is its label and "Unknown"
    Normal = 1,     // a value is present and normal
    Attention = 2,  // a value is present and needs attention
};
