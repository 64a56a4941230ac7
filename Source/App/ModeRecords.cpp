/*
 * Maps each operating mode to its fixed record of SYSTEM text and log prefix, and builds the dated
 * file names for event logs and HDLC traces. modeRecord indexes a 17-entry table by the mode's
 * numeric value. The two name builders join the folder, optional name pieces and zero-padded date
 * and time fields, and insert no separator after the folder.
 */
#include "App/ModeRecords.h"

#include <array>
#include <cstdio>

namespace {

// Indexed by mode number 0-16.
constexpr std::array<ModeRecord, 17> kRecords{{
    {"IDLE", "VESK in Off Mode", "", false, false},
    {"TRANSPONDER-OUTSTATION", "VESK in Transponder-Outstation Mode", "TPR", false, true},
    {"LCC-TRANSPONDER", "VESK in LCC-Transponder Mode", "LCC", true, true},
    {"OS-SIMULATION", "VESK in Outstation Simulation Mode", "OS_SIM", false, true},
    {"TRANSPONDER-LCC", "VESK in Transponder Simulation Mode", "TPR_SIM", true, true},
    {"LCC-INSTATION", "VESK in LCC Simulation Mode", "LCC_SIM", true, true},
    {"INSTATION-OUTSTATION", "VESK in Instation-Outstation Mode", "INST_OS", false, true},
    {"INSTATION-LCC", "VESK in Instation-LCC Mode", "INST_", true, true},
    {"INSTATION-LCC IP", "VESK in Instation-LCC IP Mode", "INST_LCC_IP", true, true},
    {"IP-OS-SIMULATION", "VESK in Outstation Simulation IP Mode", "IP_OS_SIM", false, true},
    {"OAL", "VESK in OAL Mode", "OAL", false, true},
    {"IP OAL", "VESK in IP OAL Mode", "IP_OAL", false, true},
    {"", "", "", false, false},
    {"", "", "", false, false},
    {"HDLC MONITOR", "VESK in HDLC Monitor Mode", "MON", false, false},
    {"IP MONITOR", "VESK in IP Monitor Mode", "IP_MON", false, false},
    {"REPLAY", "VESK in HDLC Replay Mode", "REP", false, false},
}};

// %02d pads to at least two digits, so 7 gives "07" while 123 stays "123"; sixteen bytes hold the
// text of any int.
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Pads the year to four digits, so 2024 stays "2024" and 99 becomes "0099".
std::string fourDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

// Names come from the configuration: a separator or control character must not leave the log
// folder or break the name.
std::string safeNamePiece(std::string text)
{
    // Each byte is tested on its own, so "A/B" becomes "A_B"; the cast makes bytes of 0x80 and
    // above compare as 128 to 255 rather than as negative, so multibyte UTF-8 text is not taken
    // for control characters and passes unchanged.
    for (char& c : text)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return text;
}

}  // namespace

const ModeRecord& modeRecord(OperatingMode mode)
{
    // Any value past the end returns the IDLE record at index 0 rather than reading outside the
    // table; modes 12 and 13 return an all-empty record.
    const auto index = static_cast<std::size_t>(mode);
    return index < kRecords.size() ? kRecords[index] : kRecords[0];
}

std::string makeLogFileNameText(const std::string& folder, const std::string& prefix,
                                const std::string& part, const platform::LocalTime& time,
                                bool withTime)
{
    // Example: prefix "TPR", part "12/3" and withTime false give the folder followed by
    // "TPR_12_3_YYYY_MM_DD.LOG".
    std::string name = folder;
    // An empty prefix adds nothing, not even its "_", so the part or the date follows the folder
    // directly.
    if (!prefix.empty())
        name += safeNamePiece(prefix) + "_";
    if (!part.empty())
        name += safeNamePiece(part) + "_";
    name += fourDigits(time.year) + "_" + twoDigits(time.month) + "_" + twoDigits(time.day);
    // Without the time, two logs opened with the same pieces on the same day get the same name.
    if (withTime)
        name += "_" + twoDigits(time.hour) + "_" + twoDigits(time.minute) + "_" +
                twoDigits(time.second);
    name += ".LOG";
    return name;
}

std::string makeTraceFileNameText(const std::string& folder, const platform::LocalTime& time)
{
    // Unlike the log name, the time to the second is always included and the folder is the only
    // piece taken from the caller.
    return folder + "HDLC_" + fourDigits(time.year) + "_" + twoDigits(time.month) + "_" +
           twoDigits(time.day) + "__" + twoDigits(time.hour) + "_" + twoDigits(time.minute) +
           "_" + twoDigits(time.second) + ".mtr";
}
