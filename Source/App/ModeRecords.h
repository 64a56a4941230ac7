#pragma once

#include <string>

#include "Platform/Clock.h"
#include "Protocol/OperatingMode.h"

// What the window writes and names for each operating mode: the SYSTEM record written on every
// change of mode and the prefix of the dated event log the mode opens.
struct ModeRecord {
    const char* summary;  // empty for the modes that are never the window's own
    const char* detail;
    const char* logPrefix;
    bool partIsLcc;  // the log's part is the LCC's geographic address, else the transponder's
    bool hasPart;    // false: the monitor and replay logs have no part
};

const ModeRecord& modeRecord(OperatingMode mode);

// "<folder><prefix>_<part>_YYYY_MM_DD[_hh_mm_ss].LOG", with no separator after an empty prefix or
// part; in prefix and part every "/", "\\" and control character becomes "_" (geographic
// addresses may hold a "/"), so the name stays inside the folder.
std::string makeLogFileNameText(const std::string& folder, const std::string& prefix,
                                const std::string& part, const platform::LocalTime& time,
                                bool withTime);

// "<folder>HDLC_YYYY_MM_DD__hh_mm_ss.mtr" (two underscores between date and time).
std::string makeTraceFileNameText(const std::string& folder, const platform::LocalTime& time);
