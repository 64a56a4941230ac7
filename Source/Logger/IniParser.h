#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logger/LogType.h"
#include "MultiThread/VeskException.h"
#include "Protocol/AlertCategory.h"

namespace platform {
class IniFile;
}

// A save of the settings file failed; the text is "Unable to write to " + the file name. The old
// file is left as it was.
class SettingsWriteException : public VeskException {
public:
    explicit SettingsWriteException(std::string text) : VeskException(std::move(text)) {}
};

// The program's own settings and the recent-file list, read from and written to the settings file
// beside the executable. The options dialog edits the public fields directly; each field is named
// after its key (the traffic-data key of the transponder link is spelt "filerTprTrafficData" in
// the file).
class IniParser {
public:
    IniParser();
    virtual ~IniParser();
    IniParser(const IniParser&) = delete;
    IniParser& operator=(const IniParser&) = delete;

    // Takes the settings file; reads nothing yet.
    void open(const std::string& fileName);
    // Every section, in file order. A missing file or value reads as the default.
    void readAll();
    // Every section, in file order, as a complete new file. Throws SettingsWriteException when
    // the file cannot be written.
    void writeAll();

    std::int32_t getRecentFileCount() const
    {
        return static_cast<std::int32_t>(m_recentFiles.size());
    }
    std::int32_t getMaxRecentFiles() const { return m_recentMax; }
    std::optional<std::string> getRecentFile(std::int32_t index) const;
    // Moves the name to the front (names compare exactly).
    void addRecentFile(const std::string& fileName);
    void removeRecentFile(const std::string& fileName);

    // What the main window applies: every filter key's log type with its value, in file order.
    struct TypeFilterSetting {
        LogType type;
        bool shown;
    };
    std::vector<TypeFilterSetting> typeFilterSettings() const;
    // The alert keys: category of the alert list, its log type, and the value.
    struct AlertSetting {
        AlertCategory category;
        LogType type;
        bool shown;
    };
    std::vector<AlertSetting> alertSettings() const;

    // LccTprFiltering
    bool filterTprAlertAcknowledge = true;
    bool filterTprControlOutstations = true;
    bool filterTprDevSoftwareRequest = true;
    bool filterTprDeviceData = true;
    bool filterTprMessageAcknowledge = true;
    bool filterTprRequestExtStatusData = true;
    bool filterTprRequestFaultReport = true;
    bool filterTprReset = true;
    bool filterTprSiteData = true;
    bool filterTprStationStatusRequest = true;
    bool filterTprUpdateTime = true;
    bool filterTprDevSoftwareReply = true;
    bool filterTprExtStatusData = true;
    bool filterTprMessageReject = true;
    bool filterTprDraskAlert = true;
    bool filterTprFaultReportReply = true;
    bool filterTprStationStatusData = true;
    bool filterTprTrafficData = true;  // key "filerTprTrafficData"

    // TprOsFiltering
    bool updateTimeMessageFilter = true;
    bool alertAcknowledgeFilter = true;
    bool deviceDataFilter = true;
    bool deviceModReplyFilter = true;
    bool deviceModRequestFilter = true;
    bool extStatusRequestFilter = true;
    bool extStatusReplyFilter = true;
    bool draskAlertFilter = true;
    bool outstationControlFilter = true;
    bool trafficDataFilter = true;

    // InsLccFiltering
    bool filterLccAlertAcknowledge = true;
    bool filterLccControlOutstations = true;
    bool filterLccDevSoftwareRequest = true;
    bool filterLccDeviceData = true;
    bool filterLccMessageAcknowledge = true;
    bool filterLccRequestExtStatusData = true;
    bool filterLccRequestFaultReport = true;
    bool filterLccReset = true;
    bool filterLccSiteData = true;
    bool filterLccStationStatusRequest = true;
    bool filterLccUpdateTime = true;
    bool filterLccDevSoftwareReply = true;
    bool filterLccExtStatusData = true;
    bool filterLccMessageReject = true;
    bool filterLccDraskAlert = true;
    bool filterLccFaultReportReply = true;
    bool filterLccStationStatusData = true;
    bool filterLccTrafficData = true;
    bool filterLccDevicePoll = true;
    bool filterLccPoll = true;
    bool filterLccMode = true;

    // SnoopFiltering
    bool filterFrameDescriptionLogs = true;
    bool filterSupervisoryLogs = false;
    bool filterUnnumberedLogs = false;
    bool filterUnnumberedInformationLogs = false;
    bool logHDLCFrames = false;
    bool filterInformationLogs = false;

    // ETFiltering
    bool filterETDeviceModReplyLogs = true;
    bool filterETDeviceModRequestLogs = true;
    bool filterETExtStatusReplyLogs = true;
    bool filterETExtStatusRequestLogs = true;
    bool filterETHostStatusLogs = true;
    bool filterETLnkMsgReportLogs = true;
    bool filterETLoggingControlLogs = true;
    bool filterETDraskAlertLogs = true;
    bool filterETStationStatusDataLogs = true;
    bool filterETStationStatusRequestLogs = true;
    bool filterETVehicleDataLogs = true;

    // LoggingOptions
    bool limitLogFileSize = true;
    bool limitLogFileTime = false;
    bool logToFilter = false;
    std::int32_t maxFileSize = 5;  // megabytes
    std::int32_t maxFileTime = 60;
    std::int32_t maxLogs = 3;  // thousands of cached entries

    // ReplayOptions
    bool limitReplaySpeed = true;
    std::int32_t replayInterval = 10;  // milliseconds

    // AlertOptions
    bool alertOnDeviceFailure = false;  // kept; always saved as 0
    bool alertOnInvalidFrames = false;
    bool alertOnRejectedFrames = false;
    bool alertOnRXFailures = false;
    bool alertOnTXFailures = false;
    bool alertOnTXErrors = false;
    bool alertOnRXTimeouts = false;
    bool alertOnBadMessages = false;

    // GeneralOptions
    bool preventWindowClutter = true;
    std::int32_t maxCacheSize = 600;
    bool enhanceBufferDecoding = false;

    // SimulationOptions
    std::int32_t trafficDataInterval = 60;
    std::int32_t contAlertInterval = 30;
    std::int32_t normalMsgQueueSize = 30;
    std::int32_t priorityMsgQueueSize = 30;

private:
    void readRecentFiles();
    void writeRecentFiles();

    std::unique_ptr<platform::IniFile> m_iniFile;
    std::int32_t m_recentMax = 10;
    std::vector<std::string> m_recentFiles;
};
