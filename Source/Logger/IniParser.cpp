/*
 * Drives reading and writing of the settings file from one table, kKeys, which pairs each key's
 * section, name and default with a pointer to the IniParser member it fills, so readAll and
 * writeAll walk the same list and stay in step. The table also records which log type each filter
 * key feeds, used by typeFilterSettings, while kAlertKeys maps alert keys to alert categories for
 * alertSettings. open must come first: readAll and writeAll do nothing without a file. The
 * recent-file list lives in its own section, handled apart from the table.
 */
#include "Logger/IniParser.h"

#include <algorithm>
#include <iterator>

#include "Platform/IniFile.h"

namespace {

// Marks a key that feeds no log type; typeFilterSettings skips it.
constexpr int kNoType = -1;

// One key of the settings file. Exactly one of flag and number is set. A key that closes its
// group is written with a CR LF after its value, which leaves an empty line after it in the file.
struct Key {
    const char* section;
    const char* name;
    // Pointer to a bool member, set for flag keys; number is then null, and readAll and writeAll
    // test flag to pick the kind.
    bool IniParser::*flag;
    std::int32_t IniParser::*number;
    // Stored as is for numbers; for flags any non-zero value means true.
    std::int32_t defaultValue;
    // A log type number, or kNoType.
    int feedsType;
    bool closesGroup;
};

// The four macros differ only in which member pointer they fill and whether the key closes its
// group; each expands to a brace initialiser of Key in field order.
#define FLAG(section, field, key, def, type)                                                       \
    {                                                                                              \
        section, key, &IniParser::field, nullptr, def, type, false                                 \
    }
#define FLAG_END(section, field, key, def, type)                                                   \
    {                                                                                              \
        section, key, &IniParser::field, nullptr, def, type, true                                  \
    }
#define NUMBER(section, field, key, def)                                                           \
    {                                                                                              \
        section, key, nullptr, &IniParser::field, def, kNoType, false                              \
    }
#define NUMBER_END(section, field, key, def)                                                       \
    {                                                                                              \
        section, key, nullptr, &IniParser::field, def, kNoType, true                               \
    }

// writeAll tells sections apart by comparing these pointers, so every key of a section must use
// the same constant.
const char* const kLccTpr = "LccTprFiltering";
const char* const kTprOs = "TprOsFiltering";
const char* const kInsLcc = "InsLccFiltering";
const char* const kSnoop = "SnoopFiltering";
const char* const kEt = "ETFiltering";
const char* const kLogging = "LoggingOptions";
const char* const kReplay = "ReplayOptions";
const char* const kAlert = "AlertOptions";
const char* const kGeneral = "GeneralOptions";
const char* const kSimulation = "SimulationOptions";
// Not in kKeys; readRecentFiles and writeRecentFiles handle this section.
const char* const kRecent = "RecentFileList";

// Sections in file order, keys in written order.
const Key kKeys[] = {
    FLAG(kLccTpr, filterTprAlertAcknowledge, "filterTprAlertAcknowledge", 1, 58),
    FLAG(kLccTpr, filterTprControlOutstations, "filterTprControlOutstations", 1, 55),
    FLAG(kLccTpr, filterTprDevSoftwareRequest, "filterTprDevSoftwareRequest", 1, 48),
    FLAG(kLccTpr, filterTprDeviceData, "filterTprDeviceData", 1, 52),
    FLAG(kLccTpr, filterTprMessageAcknowledge, "filterTprMessageAcknowledge", 1, 42),
    FLAG(kLccTpr, filterTprRequestExtStatusData, "filterTprRequestExtStatusData", 1, 53),
    FLAG(kLccTpr, filterTprRequestFaultReport, "filterTprRequestFaultReport", 1, 44),
    FLAG(kLccTpr, filterTprReset, "filterTprReset", 1, 41),
    FLAG(kLccTpr, filterTprSiteData, "filterTprSiteData", 1, 50),
    FLAG(kLccTpr, filterTprStationStatusRequest, "filterTprStationStatusRequest", 1, 46),
    FLAG(kLccTpr, filterTprUpdateTime, "filterTprUpdateTime", 1, 43),
    FLAG(kLccTpr, filterTprDevSoftwareReply, "filterTprDevSoftwareReply", 1, 49),
    FLAG(kLccTpr, filterTprExtStatusData, "filterTprExtStatusData", 1, 54),
    FLAG(kLccTpr, filterTprMessageReject, "filterTprMessageReject", 1, 51),
    FLAG(kLccTpr, filterTprDraskAlert, "filterTprDraskAlert", 1, 57),
    FLAG(kLccTpr, filterTprFaultReportReply, "filterTprFaultReportReply", 1, 45),
    FLAG(kLccTpr, filterTprStationStatusData, "filterTprStationStatusData", 1, 47),
    FLAG_END(kLccTpr, filterTprTrafficData, "filerTprTrafficData", 1, 56),

    FLAG(kTprOs, updateTimeMessageFilter, "updateTimeMessageFilter", 1, 8),
    FLAG(kTprOs, alertAcknowledgeFilter, "alertAcknowledgeFilter", 1, 12),
    FLAG(kTprOs, deviceDataFilter, "deviceDataFilter", 1, 2),
    FLAG(kTprOs, deviceModReplyFilter, "deviceModReplyFilter", 1, 4),
    FLAG(kTprOs, deviceModRequestFilter, "deviceModRequestFilter", 1, 3),
    FLAG(kTprOs, extStatusRequestFilter, "extStatusRequestFilter", 1, 5),
    FLAG(kTprOs, extStatusReplyFilter, "extStatusReplyFilter", 1, 6),
    FLAG(kTprOs, draskAlertFilter, "draskAlertFilter", 1, 11),
    FLAG(kTprOs, outstationControlFilter, "outstationControlFilter", 1, 7),
    FLAG_END(kTprOs, trafficDataFilter, "trafficDataFilter", 1, 9),

    FLAG(kInsLcc, filterLccAlertAcknowledge, "filterLccAlertAcknowledge", 1, 77),
    FLAG(kInsLcc, filterLccControlOutstations, "filterLccControlOutstations", 1, 74),
    FLAG(kInsLcc, filterLccDevSoftwareRequest, "filterLccDevSoftwareRequest", 1, 67),
    FLAG(kInsLcc, filterLccDeviceData, "filterLccDeviceData", 1, 71),
    FLAG(kInsLcc, filterLccMessageAcknowledge, "filterLccMessageAcknowledge", 1, 61),
    FLAG(kInsLcc, filterLccRequestExtStatusData, "filterLccRequestExtStatusData", 1, 72),
    FLAG(kInsLcc, filterLccRequestFaultReport, "filterLccRequestFaultReport", 1, 63),
    FLAG(kInsLcc, filterLccReset, "filterLccReset", 1, 60),
    FLAG(kInsLcc, filterLccSiteData, "filterLccSiteData", 1, 69),
    FLAG(kInsLcc, filterLccStationStatusRequest, "filterLccStationStatusRequest", 1, 65),
    FLAG(kInsLcc, filterLccUpdateTime, "filterLccUpdateTime", 1, 62),
    FLAG(kInsLcc, filterLccDevSoftwareReply, "filterLccDevSoftwareReply", 1, 68),
    FLAG(kInsLcc, filterLccExtStatusData, "filterLccExtStatusData", 1, 73),
    FLAG(kInsLcc, filterLccMessageReject, "filterLccMessageReject", 1, 70),
    FLAG(kInsLcc, filterLccDraskAlert, "filterLccDraskAlert", 1, 76),
    FLAG(kInsLcc, filterLccFaultReportReply, "filterLccFaultReportReply", 1, 64),
    FLAG(kInsLcc, filterLccStationStatusData, "filterLccStationStatusData", 1, 66),
    FLAG_END(kInsLcc, filterLccTrafficData, "filterLccTrafficData", 1, 75),
    FLAG(kInsLcc, filterLccDevicePoll, "filterLccDevicePoll", 1, 78),
    FLAG(kInsLcc, filterLccPoll, "filterLccPoll", 1, 79),
    FLAG(kInsLcc, filterLccMode, "filterLccMode", 1, 80),

    FLAG(kSnoop, filterFrameDescriptionLogs, "filterFrameDescriptionLogs", 1, 15),
    FLAG(kSnoop, filterSupervisoryLogs, "filterSupervisoryLogs", 0, 17),
    FLAG(kSnoop, filterUnnumberedLogs, "filterUnnumberedLogs", 0, 18),
    FLAG(kSnoop, filterUnnumberedInformationLogs, "filterUnnumberedInformationLogs", 0, 20),
    FLAG(kSnoop, logHDLCFrames, "logHDLCFrames", 0, kNoType),
    FLAG_END(kSnoop, filterInformationLogs, "filterInformationLogs", 0, 16),

    FLAG(kEt, filterETDeviceModReplyLogs, "filterETDeviceModReplyLogs", 1, 25),
    FLAG(kEt, filterETDeviceModRequestLogs, "filterETDeviceModRequestLogs", 1, 22),
    FLAG(kEt, filterETExtStatusReplyLogs, "filterETExtStatusReplyLogs", 1, 26),
    FLAG(kEt, filterETExtStatusRequestLogs, "filterETExtStatusRequestLogs", 1, 23),
    FLAG(kEt, filterETHostStatusLogs, "filterETHostStatusLogs", 1, 27),
    FLAG(kEt, filterETLnkMsgReportLogs, "filterETLnkMsgReportLogs", 1, 32),
    FLAG(kEt, filterETLoggingControlLogs, "filterETLoggingControlLogs", 1, 24),
    FLAG(kEt, filterETDraskAlertLogs, "filterETDraskAlertLogs", 1, 28),
    FLAG(kEt, filterETStationStatusDataLogs, "filterETStationStatusDataLogs", 1, 31),
    FLAG(kEt, filterETStationStatusRequestLogs, "filterETStationStatusRequestLogs", 1, 30),
    FLAG_END(kEt, filterETVehicleDataLogs, "filterETVehicleDataLogs", 1, 29),

    FLAG(kLogging, limitLogFileSize, "limitLogFileSize", 1, kNoType),
    FLAG(kLogging, limitLogFileTime, "limitLogFileTime", 0, kNoType),
    FLAG(kLogging, logToFilter, "logToFilter", 0, kNoType),
    NUMBER(kLogging, maxFileSize, "maxFileSize", 5),
    NUMBER(kLogging, maxFileTime, "maxFileTime", 60),
    NUMBER_END(kLogging, maxLogs, "maxLogs", 3),

    FLAG(kReplay, limitReplaySpeed, "limitReplaySpeed", 1, kNoType),
    NUMBER_END(kReplay, replayInterval, "replayInterval", 10),

    FLAG(kAlert, alertOnDeviceFailure, "alertOnDeviceFailure", 0, kNoType),
    FLAG(kAlert, alertOnInvalidFrames, "alertOnInvalidFrames", 0, 83),
    FLAG(kAlert, alertOnRejectedFrames, "alertOnRejectedFrames", 0, 84),
    FLAG(kAlert, alertOnRXFailures, "alertOnRXFailures", 0, 86),
    FLAG(kAlert, alertOnTXFailures, "alertOnTXFailures", 0, 85),
    FLAG(kAlert, alertOnTXErrors, "alertOnTXErrors", 0, 87),
    FLAG(kAlert, alertOnRXTimeouts, "alertOnRXTimeouts", 0, 88),
    FLAG_END(kAlert, alertOnBadMessages, "alertOnBadMessages", 0, 89),

    FLAG(kGeneral, preventWindowClutter, "preventWindowClutter", 1, kNoType),
    NUMBER(kGeneral, maxCacheSize, "maxCacheSize", 600),
    FLAG_END(kGeneral, enhanceBufferDecoding, "enhanceBufferDecoding", 0, kNoType),

    NUMBER(kSimulation, trafficDataInterval, "trafficDataInterval", 60),
    NUMBER(kSimulation, contAlertInterval, "contAlertInterval", 30),
    NUMBER(kSimulation, normalMsgQueueSize, "normalMsgQueueSize", 30),
    NUMBER_END(kSimulation, priorityMsgQueueSize, "priorityMsgQueueSize", 30),
};

#undef FLAG
#undef FLAG_END
#undef NUMBER
#undef NUMBER_END

// The alert keys with their alert-list categories.
struct AlertKey {
    // The same members as the alert keys of kKeys except alertOnDeviceFailure; this table adds the
    // alert category each one drives.
    bool IniParser::*flag;
    AlertCategory category;
    LogType type;
};
const AlertKey kAlertKeys[] = {
    {&IniParser::alertOnInvalidFrames, AlertCategory::InvalidFrame, LogType::InvalidFrame},
    {&IniParser::alertOnRejectedFrames, AlertCategory::FrameReject, LogType::FrameReject},
    {&IniParser::alertOnRXFailures, AlertCategory::ReceiveFailure, LogType::RxFailure},
    {&IniParser::alertOnTXFailures, AlertCategory::TransmitFailure, LogType::TxFailure},
    {&IniParser::alertOnTXErrors, AlertCategory::TransmitError, LogType::TxError},
    {&IniParser::alertOnRXTimeouts, AlertCategory::ReceiveTimeout, LogType::RxTimeout},
    {&IniParser::alertOnBadMessages, AlertCategory::BadMessage, LogType::BadMessage},
};

// Recent names are stored as FileName0, FileName1 and so on.
const char* const kFileNameKey = "FileName";

}  // namespace

IniParser::IniParser() = default;

IniParser::~IniParser() = default;

void IniParser::open(const std::string& fileName)
{
    // Replaces any earlier file; the old IniFile object is destroyed.
    m_iniFile = std::make_unique<platform::IniFile>(fileName);
}

void IniParser::readAll()
{
    if (!m_iniFile)
        return;
    // Every table key is read, so a key missing from the file takes the table's default.
    for (const Key& key : kKeys) {
        if (key.flag)
            this->*key.flag = m_iniFile->readBool(key.section, key.name, key.defaultValue != 0);
        else
            this->*key.number = m_iniFile->readInteger(key.section, key.name, key.defaultValue);
    }
    // readRecentFiles has no null check of its own and relies on the one above.
    readRecentFiles();
}

void IniParser::readRecentFiles()
{
    m_recentFiles.clear();
    std::int32_t count = m_iniFile->readInteger(kRecent, "size", 0);
    m_recentMax = m_iniFile->readInteger(kRecent, "maxsize", 10);
    // Stops at maxsize or at the first missing name, which reads as the default "0": with size 3
    // and maxsize 2, only FileName0 and FileName1 are read.
    for (std::int32_t i = 0; i < count; ++i) {
        if (i >= m_recentMax)
            break;
        std::string name = m_iniFile->readString(kRecent, kFileNameKey + std::to_string(i), "0");
        if (name == "0")
            break;
        m_recentFiles.push_back(name);
    }
}

void IniParser::writeAll()
{
    if (!m_iniFile)
        return;
    // The new file holds exactly these keys, whatever the old one held.
    m_iniFile->clear();
    // Starts null so the first key always counts as a new section.
    const char* section = nullptr;
    for (const Key& key : kKeys) {
        // A section change is seen by pointer comparison, and each section is erased before its
        // first key is written; since kKeys keeps a section's keys together, each section is
        // erased once.
        if (section != key.section) {
            section = key.section;
            m_iniFile->eraseSection(section);
        }
        std::string value;
        if (key.flag) {
            bool on = this->*key.flag;
            // readAll still loads whatever the file holds into this member; only the written value
            // is forced.
            if (key.flag == &IniParser::alertOnDeviceFailure)
                on = false;
            value = on ? "1" : "0";
        } else {
            value = std::to_string(this->*key.number);
        }
        // The extra CR LF becomes part of the stored value, so filterTprTrafficData on is written
        // as "1\r\n" and the file shows an empty line after the key. filterLccTrafficData closes
        // its group although three InsLcc keys follow it.
        if (key.closesGroup)
            value += "\r\n";
        m_iniFile->writeString(key.section, key.name, value);
    }
    // The recent list is written before updateFile so it lands in the same save.
    writeRecentFiles();
    try {
        m_iniFile->updateFile();
    } catch (const platform::IniFileError& error) {
        // The file layer's error becomes the settings exception, carrying its text.
        throw SettingsWriteException(error.what());
    }
}

void IniParser::writeRecentFiles()
{
    m_iniFile->eraseSection(kRecent);
    std::int32_t count = getRecentFileCount();
    // size is capped at maxsize while every name is still written: with 12 names and maxsize 10,
    // size is 10, and FileName10 and FileName11 are stored but not read back.
    m_iniFile->writeString(kRecent, "size", std::to_string(std::min(count, m_recentMax)));
    m_iniFile->writeString(kRecent, "maxsize", std::to_string(m_recentMax));
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i)
        m_iniFile->writeString(kRecent, kFileNameKey + std::to_string(i), m_recentFiles[i]);
}

std::optional<std::string> IniParser::getRecentFile(std::int32_t index) const
{
    // An empty optional for an index outside the list, which is every index when the list is
    // empty.
    if (index < 0 || index >= getRecentFileCount())
        return std::nullopt;
    return m_recentFiles[static_cast<std::size_t>(index)];
}

void IniParser::addRecentFile(const std::string& fileName)
{
    // Removing first leaves no duplicate: adding a name already at position 3 moves it to position
    // 0. The list is not trimmed to maxsize here.
    removeRecentFile(fileName);
    m_recentFiles.insert(m_recentFiles.begin(), fileName);
}

void IniParser::removeRecentFile(const std::string& fileName)
{
    // Erase-remove takes out every exact match, not just the first.
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), fileName),
                        m_recentFiles.end());
}

std::vector<IniParser::TypeFilterSetting> IniParser::typeFilterSettings() const
{
    std::vector<TypeFilterSetting> settings;
    for (const Key& key : kKeys) {
        // Only flag keys that name a log type below LogType::InvalidFrame's number count. The
        // result follows kKeys order, so section order and in-section key order carry over.
        if (key.flag && key.feedsType != kNoType && key.feedsType < toInt(LogType::InvalidFrame))
            settings.push_back({toLogType(key.feedsType), this->*key.flag});
    }
    return settings;
}

std::vector<IniParser::AlertSetting> IniParser::alertSettings() const
{
    std::vector<AlertSetting> settings;
    // One entry per kAlertKeys row, in that table's order; alertOnDeviceFailure has no row and so
    // is never reported.
    for (const AlertKey& key : kAlertKeys)
        settings.push_back({key.category, key.type, this->*key.flag});
    return settings;
}
