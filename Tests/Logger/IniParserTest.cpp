/*
 * Exercises IniParser, which loads settings from an INI file into public fields and typed setting
 * lists with readAll and saves them with writeAll in one fixed CRLF layout. Each test works on a
 * file in a fresh temporary folder. open sets the path, readAll fills in defaults for anything
 * missing or unreadable, and writeAll rewrites the whole file. The tests cover defaults with no
 * file, the exact saved text, lenient parsing, round trips, the recent-file list, and a save that
 * fails without touching the existing file.
 */
#include "Logger/IniParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "Support/TemporaryFolder.h"

namespace {

// The file a save writes with every setting at its default and no recent files.
const char* const kDefaultFile = "[LccTprFiltering]\r\n"
                                 "filterTprAlertAcknowledge=1\r\n"
                                 "filterTprControlOutstations=1\r\n"
                                 "filterTprDevSoftwareRequest=1\r\n"
                                 "filterTprDeviceData=1\r\n"
                                 "filterTprMessageAcknowledge=1\r\n"
                                 "filterTprRequestExtStatusData=1\r\n"
                                 "filterTprRequestFaultReport=1\r\n"
                                 "filterTprReset=1\r\n"
                                 "filterTprSiteData=1\r\n"
                                 "filterTprStationStatusRequest=1\r\n"
                                 "filterTprUpdateTime=1\r\n"
                                 "filterTprDevSoftwareReply=1\r\n"
                                 "filterTprExtStatusData=1\r\n"
                                 "filterTprMessageReject=1\r\n"
                                 "filterTprDraskAlert=1\r\n"
                                 "filterTprFaultReportReply=1\r\n"
                                 "filterTprStationStatusData=1\r\n"
                                 "filerTprTrafficData=1\r\n"
                                 "\r\n"
                                 "[TprOsFiltering]\r\n"
                                 "updateTimeMessageFilter=1\r\n"
                                 "alertAcknowledgeFilter=1\r\n"
                                 "deviceDataFilter=1\r\n"
                                 "deviceModReplyFilter=1\r\n"
                                 "deviceModRequestFilter=1\r\n"
                                 "extStatusRequestFilter=1\r\n"
                                 "extStatusReplyFilter=1\r\n"
                                 "draskAlertFilter=1\r\n"
                                 "outstationControlFilter=1\r\n"
                                 "trafficDataFilter=1\r\n"
                                 "\r\n"
                                 "[InsLccFiltering]\r\n"
                                 "filterLccAlertAcknowledge=1\r\n"
                                 "filterLccControlOutstations=1\r\n"
                                 "filterLccDevSoftwareRequest=1\r\n"
                                 "filterLccDeviceData=1\r\n"
                                 "filterLccMessageAcknowledge=1\r\n"
                                 "filterLccRequestExtStatusData=1\r\n"
                                 "filterLccRequestFaultReport=1\r\n"
                                 "filterLccReset=1\r\n"
                                 "filterLccSiteData=1\r\n"
                                 "filterLccStationStatusRequest=1\r\n"
                                 "filterLccUpdateTime=1\r\n"
                                 "filterLccDevSoftwareReply=1\r\n"
                                 "filterLccExtStatusData=1\r\n"
                                 "filterLccMessageReject=1\r\n"
                                 "filterLccDraskAlert=1\r\n"
                                 "filterLccFaultReportReply=1\r\n"
                                 "filterLccStationStatusData=1\r\n"
                                 "filterLccTrafficData=1\r\n"
                                 "\r\n"
                                 "filterLccDevicePoll=1\r\n"
                                 "filterLccPoll=1\r\n"
                                 "filterLccMode=1\r\n"
                                 "[SnoopFiltering]\r\n"
                                 "filterFrameDescriptionLogs=1\r\n"
                                 "filterSupervisoryLogs=0\r\n"
                                 "filterUnnumberedLogs=0\r\n"
                                 "filterUnnumberedInformationLogs=0\r\n"
                                 "logHDLCFrames=0\r\n"
                                 "filterInformationLogs=0\r\n"
                                 "\r\n"
                                 "[ETFiltering]\r\n"
                                 "filterETDeviceModReplyLogs=1\r\n"
                                 "filterETDeviceModRequestLogs=1\r\n"
                                 "filterETExtStatusReplyLogs=1\r\n"
                                 "filterETExtStatusRequestLogs=1\r\n"
                                 "filterETHostStatusLogs=1\r\n"
                                 "filterETLnkMsgReportLogs=1\r\n"
                                 "filterETLoggingControlLogs=1\r\n"
                                 "filterETDraskAlertLogs=1\r\n"
                                 "filterETStationStatusDataLogs=1\r\n"
                                 "filterETStationStatusRequestLogs=1\r\n"
                                 "filterETVehicleDataLogs=1\r\n"
                                 "\r\n"
                                 "[LoggingOptions]\r\n"
                                 "limitLogFileSize=1\r\n"
                                 "limitLogFileTime=0\r\n"
                                 "logToFilter=0\r\n"
                                 "maxFileSize=5\r\n"
                                 "maxFileTime=60\r\n"
                                 "maxLogs=3\r\n"
                                 "\r\n"
                                 "[ReplayOptions]\r\n"
                                 "limitReplaySpeed=1\r\n"
                                 "replayInterval=10\r\n"
                                 "\r\n"
                                 "[AlertOptions]\r\n"
                                 "alertOnDeviceFailure=0\r\n"
                                 "alertOnInvalidFrames=0\r\n"
                                 "alertOnRejectedFrames=0\r\n"
                                 "alertOnRXFailures=0\r\n"
                                 "alertOnTXFailures=0\r\n"
                                 "alertOnTXErrors=0\r\n"
                                 "alertOnRXTimeouts=0\r\n"
                                 "alertOnBadMessages=0\r\n"
                                 "\r\n"
                                 "[GeneralOptions]\r\n"
                                 "preventWindowClutter=1\r\n"
                                 "maxCacheSize=600\r\n"
                                 "enhanceBufferDecoding=0\r\n"
                                 "\r\n"
                                 "[SimulationOptions]\r\n"
                                 "trafficDataInterval=60\r\n"
                                 "contAlertInterval=30\r\n"
                                 "normalMsgQueueSize=30\r\n"
                                 "priorityMsgQueueSize=30\r\n"
                                 "\r\n"
                                 "[RecentFileList]\r\n"
                                 "size=0\r\n"
                                 "maxsize=10\r\n";

// Gives each test its own folder and a path for Vesk.INI inside it. writeRaw and readRaw use
// binary mode so CRLF and LF bytes are written and compared exactly.
class IniParserTest : public ::testing::Test {
protected:
    // The temporary ofstream is flushed and closed at the end of the statement, so the file is
    // complete before the parser opens it.
    void writeRaw(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }
    std::string readRaw()
    {
        std::ifstream in(m_file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // m_folder and m_file are built from this member, so it must stay declared first.
    testsupport::TemporaryFolder m_temporary{"vesk-iniparser"};
    const std::filesystem::path m_folder = m_temporary.path();
    const std::string m_file = (m_folder / "Vesk.INI").string();
};

TEST_F(IniParserTest, WithoutAFileEverythingIsDefault)
{
    IniParser ini;
    // Opening a path that does not exist is not an error; readAll then leaves every setting at its
    // default.
    ini.open(m_file);
    ini.readAll();
    for (const auto& setting : ini.typeFilterSettings()) {
        const int t = toInt(setting.type);
        // Types 16 to 20 default to hidden, and every other type defaults to shown.
        const bool frameFilter = t >= 16 && t <= 20;
        EXPECT_EQ(setting.shown, !frameFilter) << t;
    }
    EXPECT_TRUE(ini.filterFrameDescriptionLogs);
    for (const auto& alert : ini.alertSettings())
        EXPECT_FALSE(alert.shown);
    EXPECT_EQ(ini.maxLogs * 1000, 3000);
    EXPECT_TRUE(ini.limitLogFileSize);
    EXPECT_EQ(ini.maxFileSize, 5);
    EXPECT_EQ(ini.getRecentFileCount(), 0);
    EXPECT_EQ(ini.getMaxRecentFiles(), 10);
    // Reading never creates the file; in these tests only writeAll does.
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(IniParserTest, SaveWritesTheExactLayout)
{
    IniParser ini;
    ini.open(m_file);
    ini.readAll();
    // A save after reading nothing reproduces kDefaultFile byte for byte, including where its
    // blank lines fall and the recent-list header with size 0 and maxsize 10.
    ini.writeAll();
    EXPECT_EQ(readRaw(), kDefaultFile);
}

TEST_F(IniParserTest, SaveDropsForeignKeysAndTheDeviceFailureFlag)
{
    // The [Mine] section is unknown to the parser, and both alert keys are set on.
    writeRaw("[Mine]\r\nx=1\r\n[AlertOptions]\r\nalertOnDeviceFailure=1\r\nalertOnTXErrors=1\r\n");
    IniParser ini;
    ini.open(m_file);
    ini.readAll();
    // alertOnDeviceFailure is read as on, yet the saved file below still holds 0 for it and drops
    // [Mine]. With alertOnTXErrors reset, the result matches the default file.
    EXPECT_TRUE(ini.alertOnDeviceFailure);
    EXPECT_TRUE(ini.alertOnTXErrors);
    ini.alertOnTXErrors = false;
    ini.writeAll();
    EXPECT_EQ(readRaw(), kDefaultFile);
}

TEST_F(IniParserTest, MissingAndMalformedValues)
{
    // LF-only line ends are accepted, and each line probes one parsing rule traced in the checks
    // below.
    writeRaw("[LoggingOptions]\nmaxLogs=abc\nlogToFilter=2\nmaxFileSize= 7 \nlimitLogFileSize=x\n"
             "[loggingoptions]\nmaxFileTime=1\n"
             "[snoopfiltering]\nFILTERSUPERVISORYLOGS=1\n"
             "[LccTprFiltering]\nfilerTprTrafficData=0\nfilterTprTrafficData=1\n"
             "[GeneralOptions]\nmaxCacheSize=-5\n");
    IniParser ini;
    ini.open(m_file);
    ini.readAll();
    // abc is not a number, so maxLogs keeps its default of 3. logToFilter=2 reads as true, so a
    // nonzero integer other than 1 also counts as on.
    EXPECT_EQ(ini.maxLogs, 3);
    EXPECT_TRUE(ini.logToFilter);
    // Spaces around the number are tolerated, and limitLogFileSize=x, which is not a number,
    // leaves the default of true.
    EXPECT_EQ(ini.maxFileSize, 7);
    EXPECT_TRUE(ini.limitLogFileSize);
    EXPECT_EQ(ini.maxFileTime, 60);  // only the first of two same-named sections counts
    // Section and key names match without regard to case, so [snoopfiltering] with
    // FILTERSUPERVISORYLOGS still sets filterSupervisoryLogs.
    EXPECT_TRUE(ini.filterSupervisoryLogs);
    EXPECT_FALSE(ini.filterTprTrafficData);  // the file's key is the misspelt one
    // Negative numbers are kept as read, not clamped.
    EXPECT_EQ(ini.maxCacheSize, -5);
}

TEST_F(IniParserTest, ChangedValuesRoundTrip)
{
    {
        IniParser ini;
        ini.open(m_file);
        ini.readAll();
        // These changes cover a key that ends a section, the key right before the [SnoopFiltering]
        // header, zero and negative integers, and one alert flag.
        ini.filterTprTrafficData = false;
        ini.filterLccMode = false;
        ini.filterInformationLogs = true;
        ini.maxFileSize = 2048;
        ini.replayInterval = 0;
        ini.alertOnRXTimeouts = true;
        ini.priorityMsgQueueSize = -1;
        ini.writeAll();
    }
    const std::string text = readRaw();
    // Each find pins a new value and its position in the fixed layout, including whether a blank
    // line follows it before the next section.
    EXPECT_NE(text.find("filerTprTrafficData=0\r\n\r\n[TprOsFiltering]"), std::string::npos);
    EXPECT_NE(text.find("filterLccMode=0\r\n[SnoopFiltering]"), std::string::npos);
    EXPECT_NE(text.find("priorityMsgQueueSize=-1\r\n\r\n[RecentFileList]"), std::string::npos);
    IniParser again;
    again.open(m_file);
    again.readAll();
    EXPECT_FALSE(again.filterTprTrafficData);
    EXPECT_FALSE(again.filterLccMode);
    EXPECT_TRUE(again.filterInformationLogs);
    EXPECT_EQ(again.maxFileSize, 2048);
    EXPECT_EQ(again.replayInterval, 0);
    EXPECT_TRUE(again.alertOnRXTimeouts);
    EXPECT_EQ(again.priorityMsgQueueSize, -1);
    bool found = false;
    // alertSettings pairs each alert category with a log type; alertOnRXTimeouts feeds the
    // ReceiveTimeout entry, whose type is RxTimeout.
    for (const auto& a : again.alertSettings()) {
        if (a.category == AlertCategory::ReceiveTimeout) {
            found = true;
            EXPECT_EQ(a.type, LogType::RxTimeout);
            EXPECT_TRUE(a.shown);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(IniParserTest, RecentFileListReading)
{
    struct Case {
        const char* section;
        std::vector<std::string> expected;
        int max;
    };
    // Each case is the body of a lone [RecentFileList] section, the names expected back in order,
    // and the expected maximum.
    const Case cases[] = {
        {"size=2\r\nmaxsize=10\r\nFileName0=C:\\sites\\a.mot\r\nFileName1=C:\\sites\\b.msf\r\n",
         {"C:\\sites\\a.mot", "C:\\sites\\b.msf"},
         10},
        {"size=5\r\nmaxsize=3\r\nFileName0=a\r\nFileName1=b\r\nFileName2=c\r\nFileName3="
         "d\r\nFileName4=e\r\n",
         {"a", "b", "c"},
         3},
        {"size=5\r\nFileName0=a\r\nFileName1=0\r\nFileName2=c\r\n", {"a"}, 10},
        {"size=3\r\nFileName0=a\r\n", {"a"}, 10},
        {"size=x\r\nFileName0=a\r\n", {}, 10},
        {"size=2\r\nmaxsize=0\r\nFileName0=a\r\n", {}, 0},
    };
    // Traced cases: size 5 with maxsize 3 keeps a, b and c; a value of 0 at FileName1 ends the
    // list after a; size 3 with one entry yields that entry; a non-numeric size yields nothing;
    // maxsize 0 yields nothing and reports 0; a missing maxsize stays 10.
    for (const Case& c : cases) {
        // Each pass overwrites the same file and reads it with a new parser, so no state carries
        // between cases.
        writeRaw(std::string("[RecentFileList]\r\n") + c.section);
        IniParser ini;
        ini.open(m_file);
        ini.readAll();
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < ini.getRecentFileCount(); ++i)
            names.push_back(*ini.getRecentFile(i));
        EXPECT_EQ(names, c.expected) << c.section;
        EXPECT_EQ(ini.getMaxRecentFiles(), c.max);
        // An index equal to the count, or a negative one, gives an empty optional rather than a
        // name.
        EXPECT_FALSE(ini.getRecentFile(ini.getRecentFileCount()).has_value());
        EXPECT_FALSE(ini.getRecentFile(-1).has_value());
    }
}

TEST_F(IniParserTest, RecentFileListEditing)
{
    // The list can be edited without calling open or readAll first.
    IniParser ini;
    ini.addRecentFile("a");
    ini.addRecentFile("b");
    // Matching is case-sensitive, so A is a separate entry from a.
    ini.addRecentFile("A");
    ini.addRecentFile("a");  // moves to the front, count kept
    EXPECT_EQ(ini.getRecentFileCount(), 3);
    // The newest entry is at index 0, and older ones follow.
    EXPECT_EQ(*ini.getRecentFile(0), "a");
    EXPECT_EQ(*ini.getRecentFile(1), "A");
    EXPECT_EQ(*ini.getRecentFile(2), "b");
    ini.removeRecentFile("A");
    // Removing a name that is not present changes nothing.
    ini.removeRecentFile("missing");
    EXPECT_EQ(ini.getRecentFileCount(), 2);
    EXPECT_EQ(*ini.getRecentFile(1), "b");
}

TEST_F(IniParserTest, TwelveNamesAreSavedAndTenReadBack)
{
    {
        IniParser ini;
        ini.open(m_file);
        ini.readAll();
        // Twelve adds leave file11 newest at index 0 and file0 oldest at index 11.
        for (int i = 0; i < 12; ++i)
            ini.addRecentFile("/sites/file" + std::to_string(i) + ".mot");
        ini.writeAll();
    }
    const std::string text = readRaw();
    // The saved header says size=10 and maxsize=10, yet all twelve FileName entries are written,
    // and FileName11 is the last line of the file.
    const std::size_t list =
        text.find("[RecentFileList]\r\nsize=10\r\nmaxsize=10\r\nFileName0=/sites/file11.mot\r\n");
    ASSERT_NE(list, std::string::npos);
    const std::string last = "FileName11=/sites/file0.mot\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    IniParser again;
    again.open(m_file);
    again.readAll();
    // Reading caps the list at maxsize, so file0 and file1 are dropped and file2 comes last.
    ASSERT_EQ(again.getRecentFileCount(), 10);
    EXPECT_EQ(*again.getRecentFile(0), "/sites/file11.mot");
    EXPECT_EQ(*again.getRecentFile(9), "/sites/file2.mot");
}

TEST_F(IniParserTest, FailedSaveKeepsTheOldSettings)
{
    writeRaw("[LoggingOptions]\r\nmaxLogs=7\r\n");
    IniParser ini;
    ini.open(m_file);
    ini.readAll();
    ini.maxLogs = 9;
    // The save goes through a path named after the settings file with .tmp and the process id
    // appended, so a directory at that path makes it fail.
    std::filesystem::path blocker = m_file + ".tmp" + std::to_string(::getpid());
    std::filesystem::create_directory(blocker);
    try {
        ini.writeAll();
        FAIL() << "no error";
    } catch (const SettingsWriteException& e) {
        // The failure is reported as a SettingsWriteException naming the settings path.
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + m_file);
    }
    // The existing file is left exactly as it was, and the in-memory maxLogs of 9 survives for the
    // retry below.
    EXPECT_EQ(readRaw(), "[LoggingOptions]\r\nmaxLogs=7\r\n");
    std::filesystem::remove(blocker);
    // With the directory removed, the same parser saves successfully.
    ini.writeAll();
    EXPECT_NE(readRaw().find("maxLogs=9\r\n"), std::string::npos);
}

}  // namespace
