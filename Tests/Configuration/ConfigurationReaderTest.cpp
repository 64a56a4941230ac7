/*
 * Tests LCC::readConfiguration over comma-separated files with '!' comments, read through a
 * FileTokenizer. Most cases build text from the minimal site's token table, write it to a scratch
 * folder, and check the success flag, the error text and the tokenizer's line number at the stop.
 * Further cases cover the sample site in five forms, single-token changes, files cut short,
 * re-definitions, MCF heads and outstation IP items. Other cases reuse one LCC for several reads
 * or apply random damage to the sample. The IP flag is always chosen by the caller from the file
 * name, never by the reader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::ScratchFolder;

namespace {

// The minimal site of one LCC, one transponder and one outstation, one line per entry.
std::vector<std::vector<std::string>> minimalSite()
{
    // The loops line is "Loops" followed by 32 data values. Token k is loop data byte k, so the
    // line is padded with "0" to 33 tokens.
    std::vector<std::string> loops = {"Loops", "147", "19"};
    loops.resize(33, "0");
    // Row index by row: 0 comment, 1 issue, 2 LCC address and geographic address, 3 transponder
    // count, 4 transponder, 5 outstation, 6 common configuration, 7 loops, 8 site parameters, 9
    // site control, 10 algorithms. File line numbers are row index plus 1.
    return {
        {"! site test file"},
        {"Issue 3"},
        {"001/2/000/000", "M25/1234A"},
        {"1"},
        {"001/2/005/000", "M25/1240B", "1"},
        {"001/2/005/001", "M25/1241A", "1"},
        {"12", "20", "7", "60", "60", "YES", "4", "4"},
        loops,
        {"50", "100", "2"},
        {"127", "0", "0", "0"},
        {"2", "1", "255", "0", "0", "0", "0", "0", "0", "0"},
    };
}

// Tokens are joined with ", " and lines with CRLF; the last line gets a break only when asked.
// Example: {{"a","b"},{"c"}} with false gives "a, b\r\nc".
std::string joinLines(const std::vector<std::vector<std::string>>& lines, bool finalLineBreak)
{
    std::string text;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t token = 0; token < lines[line].size(); ++token) {
            text += (token == 0 ? "" : ", ") + lines[line][token];
        }
        if (line + 1 < lines.size() || finalLineBreak) {
            text += "\r\n";
        }
    }
    return text;
}

struct ReadResult {
    bool ok;
    std::string error;
    std::int32_t line;
};

// The line number is read after readConfiguration returns, so on failure it is the line where
// reading stopped.
ReadResult readFile(LCC& lcc, const std::string& path, bool ipFlag = false)
{
    FileTokenizer tokenizer(path, ',', '!');
    std::string error;
    const bool ok = lcc.readConfiguration(tokenizer, error, ipFlag);
    return {ok, error, tokenizer.getLineNumber()};
}

ReadResult readText(LCC& lcc, const std::string& name, const std::string& text, bool ipFlag = false)
{
    // The scratch folder lives only for this call, so the file exists only while it is read.
    ScratchFolder folder;
    return readFile(lcc, folder.write(name, text), ipFlag);
}

// The IP extension is told by the caller, as the main window does.
bool isIpFile(const std::string& name)
{
    // Only a lower-case ".ip" ending counts. Names shorter than three characters are false, and
    // "site.mcf" is false as well.
    return name.size() >= 3 && (name.substr(name.size() - 3) == ".ip");
}

}  // namespace

// ---- The sample site in every form.

class DataFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DataFileTest, LoadsTheSampleSite)
{
    LCC lcc(nullptr);
    const std::string name = GetParam();
    const std::string path = (dataFolder() / name).string();
    // The IP flag comes from the extension alone. An MCF file becomes an IP configuration through
    // its own content instead.
    const ReadResult result = readFile(lcc, path, isIpFile(name));
    ASSERT_TRUE(result.ok) << result.error << " at line " << result.line;
    EXPECT_TRUE(lcc.isLoaded());
    EXPECT_EQ(lcc.getConfigurationFileName(), path);
    EXPECT_EQ(lcc.getDataIssue(), "Issue 3");
    EXPECT_EQ(lcc.getElectronicAddress().toString(), "001/2/000/000");
    EXPECT_EQ(lcc.getGeographicAddress(), "M25/1234A");
    EXPECT_EQ(lcc.getControlOfficeElectronicAddress().toString(), "001/0/000/000");
    EXPECT_EQ(lcc.getAddress(), 2);

    ASSERT_EQ(lcc.getTransponderAddresses(), (std::vector<std::uint8_t>{5, 6}));
    const Transponder* first = lcc.getTransponder(5);
    const Transponder* second = lcc.getTransponder(6);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getGeographicAddress(), "M25/1240B");
    EXPECT_EQ(first->getOutstationAddresses(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(second->getOutstationAddresses(), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(first->getConfigurationFileName(), path);

    const StaticOutstation* outstation = first->getStaticOutstation(2);
    ASSERT_NE(outstation, nullptr);
    EXPECT_EQ(outstation->getName(), "M25/1243B 001/2/005/002");
    EXPECT_EQ(outstation->getNumberOfSites(), 2);
    EXPECT_EQ(outstation->getCommonConfiguration().getBytes(), ByteSequence({24, 100, 3, 120, 30}));
    EXPECT_EQ(outstation->getLoopConfiguration().getDescription(), "Loops sites 1 and 2");
    EXPECT_EQ(outstation->getLoopConfiguration().getLoopPairText(3), "Loop Pair 4: Site 2, lane 2");
    EXPECT_EQ(outstation->getSiteParameters().getNumberOfLanes(2), 2);
    EXPECT_EQ(outstation->getSiteControlData().getBytes(), ByteSequence({127, 127, 0, 0}));
    EXPECT_EQ(outstation->getAlgorithmParameters().getParameters(2),
              ByteSequence({0x0F, 1, 10, 0, 0, 0, 1}));
    // Each configured outstation has its run-time state, one lane entry per traffic group.
    ASSERT_NE(first->getOutstation(2), nullptr);
    EXPECT_EQ(first->getOutstation(2)->getEntriesPerGroup(), 1);

    // MCF files and .ip files both carry outstation IP addresses, but only MCF sets the IP
    // configuration and the subnet and gateway. Other forms give "Unknown".
    const bool mcf = name == std::string("site.mcf");
    const bool ip = mcf || isIpFile(name);
    EXPECT_EQ(lcc.isIpConfiguration(), mcf);
    EXPECT_EQ(outstation->getIpAddress(), ip ? "127.0.0.12:4002" : "Unknown");
    EXPECT_EQ(outstation->getSubnetMask(), mcf ? "255.0.0.0" : "");
    EXPECT_EQ(outstation->getGateway(), mcf ? "127.0.0.254" : "");
    if (ip) {
        EXPECT_EQ(first->getStaticOutstationByIpAddress("127.0.0.12:4002"), outstation);
        EXPECT_EQ(second->getStaticOutstationByIpAddress("127.0.0.13:4003"),
                  second->getStaticOutstation(1));
    }
    if (mcf) {
        EXPECT_EQ(lcc.getMcfVersion(), 1);
        EXPECT_EQ(lcc.getDescription(), "Sample site");
        EXPECT_EQ(lcc.getInstationIpAddress(), "127.0.0.1");
        EXPECT_EQ(lcc.getInstationSubnetMask(), "255.0.0.0");
        EXPECT_EQ(lcc.getLccEndpointText(), "127.0.0.2:5000");
        EXPECT_EQ(lcc.getLccSubnetMask(), "255.0.0.0");
        EXPECT_EQ(lcc.getLccGateway(), "127.0.0.254");
        EXPECT_EQ(lcc.getNtpIpAddress(), "127.0.0.3");
        EXPECT_EQ(lcc.getNtpSubnetMask(), "255.0.0.0");
    } else {
        EXPECT_EQ(lcc.getMcfVersion(), 0);
        EXPECT_EQ(lcc.getLccPort(), 0);
    }
}

// The test runs once for each of the five forms of the sample site, all kept in the data folder.
INSTANTIATE_TEST_SUITE_P(SampleSite, DataFileTest,
                         ::testing::Values("site.mot", "site.m1t", "site.m2t", "site.ip",
                                           "site.mcf"));

// ---- One token changed in the minimal site: every message with its line.

struct TokenChange {
    // Row index into minimalSite, so the expected error line is this value plus 1.
    std::size_t line;  // index into minimalSite()
    std::size_t token;
    const char* replacement;
    const char* error;  // empty: the file still loads
};

// An empty token is made by two separators in a row; at the end of a line there is none.
class TokenChangeTest : public ::testing::TestWithParam<TokenChange> {};

TEST_P(TokenChangeTest, GivesItsMessageAtItsLine)
{
    const TokenChange& change = GetParam();
    auto lines = minimalSite();
    // The replacement overwrites one token of the chosen row. The rest of the file stays the
    // minimal site, with a final line break.
    lines[change.line][change.token] = change.replacement;
    LCC lcc(nullptr);
    const ReadResult result = readText(lcc, "site.mot", joinLines(lines, true));
    if (std::string(change.error).empty()) {
        EXPECT_TRUE(result.ok) << result.error;
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, change.error);
    EXPECT_EQ(result.line, static_cast<std::int32_t>(change.line + 1));
}

// Cases with an empty error must load, for example zero transponders in row 3, "yes" and "No" for
// the device data flag, and hex forms such as "7H", "FFH" and "7FH". "08H" is still out of range.
INSTANTIATE_TEST_SUITE_P(
    MinimalSite, TokenChangeTest,
    ::testing::Values(
        TokenChange{2, 0, "001/2/005/000", "Invalid LCC electronic address"},
        TokenChange{2, 1, "Q25/1234A", "Invalid LCC geographic address"},
        TokenChange{3, 0, "255", "Number of transponders out-of-range"}, TokenChange{3, 0, "0", ""},
        TokenChange{4, 0, "001/3/005/000", "Invalid transponder electronic address"},
        TokenChange{4, 0, "001/2/005/001", "Invalid transponder electronic address"},
        TokenChange{4, 1, "M25/1240", "Invalid transponder geographic address"},
        TokenChange{4, 2, "255", "Number of outstations out-of-range"},
        TokenChange{5, 0, "001/2/006/001", "Invalid Outstation electronic address"},
        TokenChange{5, 1, "M25/124A", "Invalid Outstation geographic address"},
        TokenChange{5, 2, "5", "Number of sites out-of-range"},
        TokenChange{5, 2, "0", "Number of sites out-of-range"},
        TokenChange{6, 0, "25", "Maximum presence time out-of-range"},
        TokenChange{6, 0, "", "Maximum presence time not found"},
        TokenChange{6, 1, "4", "Maximum absence time out-of-range"},
        TokenChange{6, 1, "", "Maximum absence time not found"}, TokenChange{6, 2, "7H", ""},
        TokenChange{6, 2, "8", "OAL logging control out-of-range"},
        TokenChange{6, 2, "08H", "OAL logging control out-of-range"},
        TokenChange{6, 2, "", "OAL logging control not found"},
        TokenChange{6, 3, "241", "Vehicle data reporting time out-of-range"},
        TokenChange{6, 3, "", "Vehicle data reporting time not found"},
        TokenChange{6, 4, "0", "Alert repeat time out-of-range"},
        TokenChange{6, 4, "", "Alert repeat time not found"}, TokenChange{6, 5, "yes", ""},
        TokenChange{6, 5, "No", ""}, TokenChange{6, 5, "Y", "Device Data Flag out-of-range"},
        TokenChange{6, 5, "", "Device Data Flag out-of-range"},
        TokenChange{6, 6, "33", "Loop pair fault detection threshold out-of-range"},
        TokenChange{6, 6, "", "Loop pair fault detection threshold not found"},
        TokenChange{6, 7, "0", "Loop pair fault clearance threshold out-of-range"},
        TokenChange{7, 0, "", ""},
        TokenChange{7, 1, "256", "Loop configuration data byte 1 out-of-range"},
        TokenChange{7, 31, "", "Loop configuration data byte 31 not found"},
        TokenChange{7, 32, "FFH", ""},
        TokenChange{8, 0, "256", "Oustation loop spacing out-of-range"},
        TokenChange{8, 0, "", "Outstation loop spacing not found"},
        TokenChange{8, 1, "-1", "Outstation loop length out-of-range"},
        TokenChange{8, 1, "", "Outstation loop length not found"},
        TokenChange{8, 2, "300", "Outstation number of lanes out-of-range"},
        TokenChange{9, 0, "128", "Outstation site control data byte 1 out-of-range"},
        TokenChange{9, 2, "", "Outstation site control data byte 3 not found"},
        TokenChange{9, 3, "7FH", ""},
        TokenChange{10, 0, "256", "Algorithm 1 data length out-of-range"},
        TokenChange{10, 0, "", "Algorithm 1 data length not found"},
        TokenChange{10, 2, "256", "Algorithm 1 parameter 2 out-of-range"},
        TokenChange{10, 1, "", "Algorithm 1 parameter 1 not found"},
        TokenChange{10, 3, "", "Algorithm 2 data length not found"},
        TokenChange{10, 9, "x", "Algorithm 8 data length out-of-range"}));

// Without a final line break the minimal site still loads.
TEST(ConfigurationReaderTest, MinimalSiteLoadsItsRecords)
{
    LCC lcc(nullptr);
    const ReadResult result = readText(lcc, "SITE.MOT", joinLines(minimalSite(), false));
    ASSERT_TRUE(result.ok) << result.error;
    const StaticOutstation* outstation = lcc.getTransponder(5)->getStaticOutstation(1);
    ASSERT_NE(outstation, nullptr);
    // With the device data flag YES, the two loop pair thresholds, 4 and 4, follow the five bytes
    // before the flag, giving seven bytes.
    EXPECT_EQ(outstation->getCommonConfiguration().getBytes(),
              ByteSequence({12, 20, 7, 60, 60, 4, 4}));
    EXPECT_EQ(outstation->getLoopConfiguration().getLoopPairText(0), "Loop Pair 1: Site 1, lane 1");
    EXPECT_EQ(outstation->getSiteParameters().getLoopSpacingText(1), "Loop spacing: 4.00m");
    EXPECT_EQ(outstation->getSiteParameters().getLoopLengthText(1), "Loop length: 2.00m");
    // The algorithm row is "2","1","255", then seven zeros. Algorithm 1 has length 2 with bytes 1
    // and 255, shown as "01 FF", and algorithms 2 to 8 have length 0.
    EXPECT_EQ(outstation->getAlgorithmParameters().getText(0), "Algorithm 1: 01 FF");
    EXPECT_EQ(outstation->getAlgorithmParameters().getText(1), "Algorithm 2: Not Defined");
    EXPECT_EQ(outstation->getSoftwareModification(), 1);
    EXPECT_EQ(outstation->getStoresTypeNumber(), 206);
    EXPECT_EQ(outstation->getIpAddress(), "Unknown");
}

TEST(ConfigurationReaderTest, DeviceDataFlagNoKeepsTheThresholdsOutOfTheDeviceData)
{
    auto lines = minimalSite();
    // With "no", the bytes stop at the five values before the flag, yet the clearance threshold of
    // 3 is still read and kept.
    lines[6] = {"24", "250", "7", "240", "240", "no", "5", "3"};
    LCC lcc(nullptr);
    ASSERT_TRUE(readText(lcc, "a.mot", joinLines(lines, true)).ok);
    const CommonConfiguration& common =
        lcc.getTransponder(5)->getStaticOutstation(1)->getCommonConfiguration();
    EXPECT_FALSE(common.getDeviceDataFlag());
    EXPECT_EQ(common.getBytes(), ByteSequence({24, 250, 7, 240, 240}));
    EXPECT_EQ(common.getLoopPairFaultClearanceThreshold(), 3);
}

// ---- The ends of a file.

// The minimal site cut after the given number of tokens of the given line.
std::string cutSite(std::size_t line, std::size_t tokens, bool finalLineBreak)
{
    // Keeps rows 0 to line and the first tokens tokens of the last kept row. Example: cutSite(6,
    // 5, false) ends right after the alert repeat time "60".
    auto lines = minimalSite();
    lines.resize(line + 1);
    lines[line].resize(tokens);
    return joinLines(lines, finalLineBreak);
}

struct FileEnd {
    std::size_t line;
    std::size_t tokens;
    bool finalLineBreak;
    const char* error;
};

class FileEndTest : public ::testing::TestWithParam<FileEnd> {};

TEST_P(FileEndTest, GivesItsMessage)
{
    const FileEnd& end = GetParam();
    LCC lcc(nullptr);
    const ReadResult result =
        readText(lcc, "cut.mot", cutSite(end.line, end.tokens, end.finalLineBreak));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, end.error);
    // Every cut fails completely: the LCC is not loaded and keeps no file name.
    EXPECT_FALSE(lcc.isLoaded());
    EXPECT_EQ(lcc.getConfigurationFileName(), "");
}

// Several cuts give different texts depending on whether the file ends with a line break, because
// the break makes the tokenizer deliver one empty token.
INSTANTIATE_TEST_SUITE_P(
    MinimalSite, FileEndTest,
    ::testing::Values(
        // After the alert repeat time: the next item's end-of-file form, or with a final line
        // break the empty token the tokenizer delivers.
        FileEnd{6, 5, false, "Device Data flag not found"},
        FileEnd{6, 5, true, "Device Data Flag out-of-range"},
        FileEnd{6, 3, false, "Vehicle reporting time not found"},
        // After the last loop byte the loop reader is done; the site parameters find nothing.
        FileEnd{7, 33, false, "Outstation loop spacing not found"},
        FileEnd{7, 1, false, "Loop configuration data byte 1 not found"},
        FileEnd{9, 2, false, "Outstation site control data byte 3 not found"},
        FileEnd{10, 2, false, "Algorithm 1 parameter 2 not found"},
        FileEnd{10, 9, false, "Algorithm 8 data length not found"},
        // Items the record readers do not cover: the new text, unless a final line break
        // brings the empty token to the item's own check.
        FileEnd{3, 1, false, "Unexpected end of configuration file"},
        FileEnd{3, 1, true, "Invalid transponder electronic address"},
        FileEnd{4, 3, false, "Unexpected end of configuration file"},
        FileEnd{4, 3, true, "Invalid Outstation electronic address"},
        FileEnd{5, 3, false, "Maximum presence time not found"},
        FileEnd{5, 2, false, "Unexpected end of configuration file"},
        FileEnd{2, 1, false, "Unexpected end of configuration file"},
        FileEnd{1, 1, false, "Unexpected end of configuration file"}));

// The file ends right after a transponder count of 0. It loads with or without a final line break,
// so nothing after the count is needed.
TEST(ConfigurationReaderTest, NoTranspondersAnnouncedNeedsNoMoreTokens)
{
    for (bool finalLineBreak : {false, true}) {
        auto lines = minimalSite();
        lines.resize(4);
        lines[3] = {"0"};
        LCC lcc(nullptr);
        const ReadResult result = readText(lcc, "empty.mot", joinLines(lines, finalLineBreak));
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(lcc.isLoaded());
        EXPECT_EQ(lcc.getNumberOfTransponders(), 0);
    }
}

TEST(ConfigurationReaderTest, TwoOutstationsAnnouncedAndOneGiven)
{
    auto lines = minimalSite();
    // Two outstations are announced but only one is given. With a final line break, the empty
    // token reaches the outstation address check; without it, the reader meets the end of the
    // file.
    lines[4][2] = "2";
    LCC lcc(nullptr);
    EXPECT_EQ(readText(lcc, "a.mot", joinLines(lines, true)).error,
              "Invalid Outstation electronic address");
    EXPECT_EQ(readText(lcc, "a.mot", joinLines(lines, false)).error,
              "Unexpected end of configuration file");
}

TEST(ConfigurationReaderTest, FailedReadKeepsTheHeadAndTheWholeTransponders)
{
    // A second transponder whose outstation fails.
    auto lines = minimalSite();
    lines[3] = {"2"};
    auto second = minimalSite();
    second[4] = {"001/2/006/000", "M25/1250A", "1"};
    second[5] = {"001/2/006/001", "M25/1251A", "9"};
    lines.insert(lines.end(), second.begin() + 4, second.end());
    LCC lcc(nullptr);
    const ReadResult result = readText(lcc, "a.mot", joinLines(lines, true));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Number of sites out-of-range");
    EXPECT_EQ(result.line, 13);
    EXPECT_FALSE(lcc.isLoaded());
    EXPECT_EQ(lcc.getConfigurationFileName(), "");
    // The failed read still keeps the head and transponder 5, which was complete. Transponder 6,
    // which failed, is dropped.
    EXPECT_EQ(lcc.getDataIssue(), "Issue 3");
    EXPECT_EQ(lcc.getGeographicAddress(), "M25/1234A");
    EXPECT_EQ(lcc.getTransponderAddresses(), std::vector<std::uint8_t>{5});
    EXPECT_EQ(lcc.getTransponder(6), nullptr);
}

TEST(ConfigurationReaderTest, RedefinitionsNameTheAddress)
{
    auto lines = minimalSite();
    lines[3] = {"2"};
    auto again = minimalSite();
    // Another LCC in the address: the transponder byte alone makes it a re-definition.
    again[4][0] = "001/3/005/000";
    lines.insert(lines.end(), again.begin() + 4, again.end());
    LCC lcc(nullptr);
    ReadResult result = readText(lcc, "a.mot", joinLines(lines, true));
    EXPECT_EQ(result.error, "Re-definition of transponder 001/3/005/000");
    EXPECT_EQ(result.line, 12);

    lines = minimalSite();
    lines[4][2] = "2";
    auto outstation = minimalSite();
    lines.insert(lines.end(), outstation.begin() + 5, outstation.end());
    result = readText(lcc, "a.mot", joinLines(lines, true));
    EXPECT_EQ(result.error, "Re-definition of Outstation 001/2/005/001");
    EXPECT_EQ(result.line, 12);
}

// ---- MCF and IP files.

namespace {

// An MCF head up to the number of transponders (0), one token per line.
std::string mcfHead(const std::string& version, const std::vector<std::string>& ipItems)
{
    // For a version starting with "1.1" the lines are: 0 version, 1 control office, 2 description,
    // 3 issue, 4 and 5 the instation IP and mask, 6 the LCC count, 7 and 8 the LCC addresses, then
    // the IP items and the transponder count of 0.
    std::string text = version + "\n001/0/000/000\nSite A\nIssue 3\n";
    // rfind with position 0 tests for a prefix, so "1.1" itself also gets the instation lines
    // before being rejected as a version.
    if (version.rfind("1.1", 0) == 0) {
        text += "10.0.0.1\n255.255.255.0\n";
    }
    text += "1\n001/2/000/000\nM25/1234A\n";
    for (const std::string& item : ipItems) {
        text += item + "\n";
    }
    return text + "0\n";
}

}  // namespace

TEST(ConfigurationReaderTest, McfVersions)
{
    LCC lcc(nullptr);
    ReadResult result =
        readText(lcc, "SITE.mcf",
                 mcfHead("1.1.2", {"10.0.0.2", "255.255.255.0", "10.0.0.254", "5000", "10.0.0.3"}));
    ASSERT_TRUE(result.ok) << result.error << " at line " << result.line;
    EXPECT_TRUE(lcc.isIpConfiguration());
    EXPECT_EQ(lcc.getMcfVersion(), 1);
    EXPECT_EQ(lcc.getLccPort(), 5000);
    EXPECT_EQ(lcc.getInstationIpAddress(), "10.0.0.1");

    // The same LCC is read again. A file without IP items must clear what the previous read set.
    result = readText(lcc, "site.mcf", mcfHead("1.0.1", {}));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(lcc.isIpConfiguration());
    EXPECT_EQ(lcc.getMcfVersion(), 0);
    // The IP settings of the previous file are gone.
    EXPECT_EQ(lcc.getLccIpAddress(), "");
    EXPECT_EQ(lcc.getLccPort(), 0);
    EXPECT_EQ(lcc.getNtpIpAddress(), "");
    EXPECT_EQ(lcc.getInstationIpAddress(), "");

    // Version 1.0 of an IP configuration: no instation items, no port.
    result = readText(lcc, "site.mcf",
                      mcfHead("1.0.2", {"10.0.0.2", "255.255.255.0", "0.0.0.0", "10.0.0.3"}));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(lcc.isIpConfiguration());
    EXPECT_EQ(lcc.getLccGateway(), "0.0.0.0");
    EXPECT_EQ(lcc.getLccPort(), 0);
    EXPECT_EQ(lcc.getNtpSubnetMask(), "255.255.255.0");

    for (const char* version : {"1.1", "1.2.1", "1.1.3", "2.0.1"}) {
        result = readText(lcc, "site.mcf", mcfHead(version, {}));
        EXPECT_EQ(result.error, "Invalid MCF version number") << version;
        EXPECT_EQ(result.line, 1);
    }
}

struct McfChange {
    std::size_t line;  // 0-based line of the 1.1.2 head
    const char* replacement;
    const char* error;
};

class McfChangeTest : public ::testing::TestWithParam<McfChange> {};

TEST_P(McfChangeTest, GivesItsMessage)
{
    const McfChange& change = GetParam();
    std::istringstream head(
        mcfHead("1.1.2", {"10.0.0.2", "255.255.255.0", "10.0.0.254", "5000", "10.0.0.3"}));
    std::string text;
    std::string line;
    // Copies the head line by line, putting the replacement in place of the chosen 0-based line.
    // Every line keeps its "\n".
    for (std::size_t index = 0; std::getline(head, line); ++index) {
        text += (index == change.line ? std::string(change.replacement) : line) + "\n";
    }
    LCC lcc(nullptr);
    const ReadResult result = readText(lcc, "site.MCF", text);
    if (std::string(change.error).empty()) {
        EXPECT_TRUE(result.ok) << result.error;
        return;
    }
    EXPECT_EQ(result.error, change.error);
    EXPECT_EQ(result.line, static_cast<std::int32_t>(change.line + 1));
    EXPECT_FALSE(lcc.isLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Head, McfChangeTest,
    ::testing::Values(McfChange{1, "001/2/000/000", "Invalid control office electronic address"},
                      McfChange{1, "001/0/000/000", ""},
                      McfChange{4, "10.0.0", "Invalid instation IP address"},
                      McfChange{5, "0.0.0.0", "Invalid instation subnet mask"},
                      McfChange{6, "2", "Number of LCC out-of-range"},
                      McfChange{7, "001/2/005/000", "Invalid LCC electronic address"},
                      McfChange{8, "M25", "Invalid LCC geographic address"},
                      McfChange{9, "10.0.0.256", "Invalid LCC IP address"},
                      McfChange{10, "0.0.0.0", "Invalid LCC subnet mask"},
                      McfChange{11, "0.0.0.0", ""}, McfChange{11, "gateway", "Invalid LCC gateway"},
                      McfChange{12, "70000", "Invalid LCC port number"},
                      McfChange{13, "10.0.0", "Invalid NTP IP address"},
                      McfChange{14, "255", "Number of transponders out-of-range"}));

TEST(ConfigurationReaderTest, RefusedPortLeavesZero)
{
    LCC lcc(nullptr);
    ASSERT_TRUE(
        readText(lcc, "site.mcf",
                 mcfHead("1.1.2", {"10.0.0.2", "255.255.255.0", "10.0.0.254", "5000", "10.0.0.3"}))
            .ok);
    readText(lcc, "site.mcf",
             mcfHead("1.1.2", {"10.0.0.2", "255.255.255.0", "10.0.0.254", "70000", "10.0.0.3"}));
    EXPECT_EQ(lcc.getLccPort(), 0);
    EXPECT_EQ(lcc.getLccIpAddress(), "10.0.0.2");
}

TEST(ConfigurationReaderTest, OutstationIpItems)
{
    const std::string path = (dataFolder() / "site.ip").string();
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces only the first occurrence of the text. The sample is expected to contain it, since
    // the position returned by find is used directly.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // A port is required, an address starting with 0 is refused, and an address may repeat only
    // under a different transponder.
    const Case cases[] = {
        {"127.0.0.12:4002", "10.0.0.5", "Invalid Outstation IP address or port"},
        {"127.0.0.12:4002", "0.1.2.3:80", "Invalid Outstation IP address or port"},
        {"127.0.0.12:4002", "127.0.0.11:4001",
         "Re-definition IP Address of Outstation 127.0.0.11:4001"},
        // Another transponder may use the same text.
        {"127.0.0.13:4003", "127.0.0.11:4001", ""},
    };
    for (const Case& c : cases) {
        LCC lcc(nullptr);
        const ReadResult result = readText(lcc, "site.ip", replaced(c.from, c.to), true);
        EXPECT_EQ(result.error, c.error) << c.to;
        EXPECT_EQ(result.ok, std::string(c.error).empty());
    }

    // Without the IP flag the IP item is an invalid number of sites.
    LCC lcc(nullptr);
    // Without the IP flag, the reader takes the outstation's IP item where it expects the number
    // of sites.
    EXPECT_EQ(readText(lcc, "site.ip", text, false).error, "Number of sites out-of-range");
}

TEST(ConfigurationReaderTest, ReadingStartsFromAnEmptyModel)
{
    LCC lcc(nullptr);
    ASSERT_TRUE(readFile(lcc, (dataFolder() / "site.mot").string()).ok);
    auto lines = minimalSite();
    // Transponder 7 with no outstations, and the file ends after that row. Only 7 remains, so the
    // earlier file's transponders 5 and 6 were cleared.
    lines[4] = {"001/2/007/000", "M25/1240B", "0"};
    lines.resize(5);
    ASSERT_TRUE(readText(lcc, "b.mot", joinLines(lines, false)).ok);
    EXPECT_EQ(lcc.getTransponderAddresses(), std::vector<std::uint8_t>{7});
}

// ---- Damaged files: an error text, never a crash or a read past the end.

TEST(ConfigurationReaderTest, DamagedFilesGiveAnErrorText)
{
    std::string sample;
    {
        std::ifstream in(dataFolder() / "site.mcf", std::ios::binary);
        sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(sample.empty());
    // A fixed seed and a linear congruential step make all 300 rounds the same on every run.
    // Shifting by 8 drops the weakest low bits before the modulo.
    std::uint32_t seed = 12345;
    auto random = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    const char* const names[] = {"d.mcf", "d.m2t", "d.mot", "d.ip"};
    ScratchFolder folder;
    for (int round = 0; round < 300; ++round) {
        std::string text = sample;
        // Each round applies 1 to 8 edits, and stops early once the text is empty so that
        // random(0) is never asked.
        const int edits = 1 + static_cast<int>(random(8));
        for (int edit = 0; edit < edits && !text.empty(); ++edit) {
            const std::size_t at = random(static_cast<std::uint32_t>(text.size()));
            // The four edits: erase 1 to 20 characters (erase stops at the end of the text),
            // insert a random byte, overwrite a byte, or cut the text at that point.
            switch (random(4)) {
            case 0:
                text.erase(at, 1 + random(20));
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(random(256)));
                break;
            case 2:
                text[at] = static_cast<char>(random(256));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        const char* name = names[random(4)];
        LCC lcc(nullptr);
        FileTokenizer tokenizer(folder.write(name, text), ',', '!');
        std::string error;
        // Only the name d.ip gets the IP flag, as isIpFile would give.
        const bool ok = lcc.readConfiguration(tokenizer, error, std::string(name) == "d.ip");
        // Whatever the damage, the result must be consistent: success exactly when the error text
        // is empty and exactly when the LCC reports itself loaded.
        EXPECT_EQ(ok, error.empty()) << name << " round " << round << ": " << error;
        EXPECT_EQ(ok, lcc.isLoaded());
    }
}
