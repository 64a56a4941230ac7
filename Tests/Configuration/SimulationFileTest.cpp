/*
 * Checks LCC::readSimulation on simulation text written to a scratch folder, after the fixture has
 * loaded the sample configuration into the same LCC. The read helper takes the leading
 * configuration name off itself and then passes the tokenizer on. It returns the success flag, the
 * error text and the tokenizer's line, which failure cases compare with the 1-based line of the
 * token they changed. Cases start from kValidLines and either alter one token, cut the text short
 * at every token, or widen the configured outstation to reach the sixteen-lane limit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::ScratchFolder;

namespace {

// Reads a whole file of the test data folder; binary mode keeps its line breaks as stored, which
// matters where a test searches the text for them.
std::string dataText(const std::string& name)
{
    std::ifstream in(dataFolder() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One transponder, one outstation of Data/site.mot (one site of two lanes).
const std::vector<std::string> kValidLines = {
    "site.mot",
    "1",
    "001/2/005/000",
    "1",
    "001/2/005/001",
    "2, 100, 12, 0, 3, 255, 45, 7,   90, 10, 1, 0, 0, 40, 5",
    "0",
    "0",
    "0",
    "0, NO",
    "0, NO",
    "0, NO",
    "0, NO",
    "1, YES, 0, 5, 1, 3",
};

// Joins lines with CRLF breaks; finalBreak false leaves the last line unterminated so a file can
// end inside a line. For {"a", "b"} it gives "a\r\nb\r\n", or "a\r\nb" without the final break.
std::string join(const std::vector<std::string>& lines, bool finalBreak = true)
{
    std::string text;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        text += lines[line];
        if (line + 1 < lines.size() || finalBreak) {
            text += "\r\n";
        }
    }
    return text;
}

struct Result {
    bool ok;
    std::string error;
    std::int32_t line;
};

// Loads site.mot into m_lcc before each test, so every simulation read is matched against that
// configuration; each read writes test.msf into the same scratch folder, replacing the one before.
class SimulationFileTest : public ::testing::Test {
protected:
    // A fresh model of the configuration text, as the main window loads one before its
    // simulation.
    void loadConfiguration(const std::string& text)
    {
        const std::string path = m_folder.write("site.mot", text);
        FileTokenizer tokenizer(path, ',', '!');
        std::string error;
        // ASSERT_TRUE returns only from this helper: in SetUp its failure keeps the test body from
        // running, but a test body that calls it carries on.
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
    }

    void SetUp() override { loadConfiguration(dataText("site.mot")); }

    Result read(const std::string& text)
    {
        const std::string path = m_folder.write("test.msf", text);
        FileTokenizer tokenizer(path, ',', '!');
        std::string configuration;
        // Takes the leading configuration name off first, so readSimulation starts at the
        // transponder count and never sees the name.
        tokenizer.nextToken(configuration);
        // Preset to a non-empty text so a test can see that a successful read clears it.
        std::string error = "stale";
        const bool ok = m_lcc.readSimulation(tokenizer, error);
        // Read after the call, so on failure it is the line of the token that stopped the read.
        return {ok, error, tokenizer.getLineNumber()};
    }

    DynamicOutstation* outstation(std::uint8_t transponder, std::uint8_t address)
    {
        Transponder* owner = m_lcc.getTransponder(transponder);
        return owner ? owner->getOutstation(address) : nullptr;
    }

    ScratchFolder m_folder;
    LCC m_lcc{nullptr};
};

TEST_F(SimulationFileTest, SampleSiteLoadsWithItsConfiguration)
{
    const Result result = read(dataText("site.msf"));
    ASSERT_TRUE(result.ok) << result.error << " at line " << result.line;
    EXPECT_TRUE(result.error.empty());
    EXPECT_TRUE(m_lcc.isLoaded());
    EXPECT_TRUE(m_lcc.isSimulationLoaded());
    EXPECT_EQ(m_lcc.getSimulationFileName(), m_folder.file("test.msf"));
    EXPECT_TRUE(m_lcc.getTransponder(5)->isSimulationLoaded());
    EXPECT_TRUE(m_lcc.getTransponder(6)->isSimulationLoaded());

    DynamicOutstation* first = outstation(5, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSimulationTrafficGroupCount(), 2);
    std::int32_t site = 0;
    std::int32_t lane = 0;
    DynamicOutstation::LaneStatistics values;
    ASSERT_TRUE(first->getSimulationTrafficData(1, 0, site, lane, values));
    EXPECT_EQ(site, 1);
    EXPECT_EQ(lane, 2);
    EXPECT_EQ(values.speed, 90);
    EXPECT_EQ(values.occupancy, 5);
    EXPECT_EQ(first->getSimulationAlertCount(DynamicOutstation::kAlertVehiclePresence), 1);
    bool unconditional = false;
    std::int32_t delay = 0, repeat = 0, value = 0;
    ASSERT_TRUE(first->getSimulationAlert(DynamicOutstation::kAlertVehiclePresence, 0,
                                          unconditional, delay, repeat, site, value));
    EXPECT_TRUE(unconditional);
    EXPECT_EQ(repeat, 5);
    EXPECT_EQ(value, 3);

    DynamicOutstation* second = outstation(5, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSimulationTrafficGroupCount(), 3);
    ASSERT_TRUE(second->getSimulationTrafficData(2, 0, site, lane, values));
    EXPECT_EQ(site, 2);
    EXPECT_EQ(lane, 2);
    EXPECT_EQ(second->getSimulationAlertCount(DynamicOutstation::kAlertSpeedThreshold), 1);
    EXPECT_TRUE(outstation(6, 1)->hasSimulationData());
}

TEST_F(SimulationFileTest, NoTranspondersLoadsAndStoresNothing)
{
    // Zero transponders is a whole file: it loads and marks the simulation loaded, but leaves the
    // configured outstations without data. Bare LF breaks are read here, as are the CRLF ones join
    // writes.
    const Result result = read("site.mot\n0\n");
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(outstation(5, 1)->hasSimulationData());
    EXPECT_TRUE(m_lcc.isSimulationLoaded());
}

TEST_F(SimulationFileTest, TokensAfterTheDeclaredEntriesAreNotRead)
{
    std::vector<std::string> lines = kValidLines;
    // readSimulation stops after the declared entries, so the extra line is never read.
    lines.push_back("garbage, 999");
    EXPECT_TRUE(read(join(lines)).ok);
}

// One edit of kValidLines: the first occurrence of from on that line becomes to.
struct TokenCase {
    std::size_t line;  // index in kValidLines
    std::string from;
    std::string to;
    std::string message;  // empty: the file still loads
};

class SimulationFileTokenTest : public SimulationFileTest,
                                public ::testing::WithParamInterface<TokenCase> {};

TEST_P(SimulationFileTokenTest, OneChangedTokenGivesItsTextAndLine)
{
    const TokenCase& change = GetParam();
    std::vector<std::string> lines = kValidLines;
    std::string& line = lines[change.line];
    const std::size_t at = line.find(change.from);
    ASSERT_NE(at, std::string::npos);
    line.replace(at, change.from.size(), change.to);
    const Result result = read(join(lines));
    if (change.message.empty()) {
        EXPECT_TRUE(result.ok) << result.error;
        return;
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, change.message);
    EXPECT_EQ(result.line, static_cast<std::int32_t>(change.line) + 1);
    // A failed read leaves the LCC reported as not loaded at all, configuration included, and with
    // no simulation file name.
    EXPECT_FALSE(m_lcc.isLoaded());
    EXPECT_FALSE(m_lcc.isSimulationLoaded());
    EXPECT_TRUE(m_lcc.getSimulationFileName().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Items, SimulationFileTokenTest,
    ::testing::Values(
        TokenCase{1, "1", "255", "Number of transponders out-of-range"},
        TokenCase{2, "001/2/005/000", "001/2/005/001", "Invalid transponder electronic address"},
        TokenCase{2, "001/2/005/000", "nonsense", "Invalid transponder electronic address"},
        TokenCase{2, "001/2/005/000", "001/2/007/000",
                  "Transponder electronic address does not match with configuration file"},
        TokenCase{3, "1", "255", "Number of outstations out-of-range"},
        TokenCase{4, "001/2/005/001", "x", "Invalid outstation electronic address"},
        TokenCase{4, "001/2/005/001", "001/2/005/003",
                  "Outstation electronic address does not match with configuration file"},
        // Only the outstation byte is matched.
        TokenCase{4, "001/2/005/001", "002/3/006/001", ""},
        TokenCase{5, "2,", "8,", "Number of lanes out-of-range"},
        TokenCase{5, "2,", "3,",
                  "Number of lanes in simulation file are more than that in configuration file"},
        TokenCase{6, "0", "1",
                  "Number of lanes in simulation file are more than that in configuration file"},
        TokenCase{5, "100", "256", "Traffic data parameter out-of-range"},
        TokenCase{5, "100", "FFH", ""},
        TokenCase{5, "100", "", "Traffic data parameter out-of-range"},
        TokenCase{9, "0", "256", "Number of alerts out-of-range"},
        TokenCase{9, "NO", "Y", "Drask Alert Flag out-of-range"}, TokenCase{13, "YES", "yes", ""},
        TokenCase{13, "YES", "Yes", ""}, TokenCase{13, "0, 5", "65536, 65536", ""},
        TokenCase{13, "0, 5", "65537, 5", "Drask alert data parameter out-of-range"},
        TokenCase{13, "5, 1", "5, 0", "Drask alert data parameter out-of-range"},
        TokenCase{13, "5, 1", "5, 2", "Drask alert data parameter out-of-range"},
        TokenCase{13, "1, 3", "1, 8", "Drask alert data parameter out-of-range"}));

TEST_F(SimulationFileTest, AFailedAlertDeletesEveryAlertOfTheOutstation)
{
    std::vector<std::string> lines = kValidLines;
    lines[9] = "1, NO, 5, 5, 1, 1";
    lines[13] = "1, YES, 0, 5, 0, 3";
    EXPECT_FALSE(read(join(lines)).ok);
    DynamicOutstation* first = outstation(5, 1);
    EXPECT_EQ(first->getSimulationAlertCount(DynamicOutstation::kAlertHiocc1), 0);
    EXPECT_EQ(first->getSimulationAlertCount(DynamicOutstation::kAlertVehiclePresence), 0);
    // The traffic values read before the failure stay.
    EXPECT_EQ(first->getSimulationTrafficGroupCount(), 2);
}

TEST_F(SimulationFileTest, AFileThatEndsEarlyFailsWithTheItemItLacks)
{
    // Every cut after a whole token, with and without a final line break.
    std::vector<std::string> tokens;
    for (std::size_t line = 1; line < kValidLines.size(); ++line) {
        std::stringstream text(kValidLines[line]);
        std::string token;
        while (std::getline(text, token, ',')) {
            tokens.push_back(token);
        }
    }
    // Each prefix, from no tokens up to all but the last, is written one token per line. Because
    // that moves tokens off their usual lines, only a non-empty error is checked, not its text or
    // line.
    for (std::size_t count = 0; count + 1 < tokens.size(); ++count) {
        std::vector<std::string> lines = {"site.mot"};
        lines.insert(lines.end(), tokens.begin(), tokens.begin() + count);
        for (const bool finalBreak : {true, false}) {
            const Result result = read(join(lines, finalBreak));
            EXPECT_FALSE(result.ok) << count << " tokens";
            EXPECT_FALSE(result.error.empty()) << count << " tokens";
        }
    }
    // Cut before the lanes of site 2, and in the middle of the last alert.
    std::vector<std::string> lines(kValidLines.begin(), kValidLines.begin() + 6);
    EXPECT_EQ(read(join(lines)).error, "Number of lanes out-of-range");
    lines = kValidLines;
    lines.back() = "1, YES, 0, 5";
    EXPECT_EQ(read(join(lines, false)).error, "Drask alert data parameter out-of-range");
}

TEST_F(SimulationFileTest, ALaneBeyondTheSixteenthOfAnOutstationIsOutOfRange)
{
    // Outstation 001 with four sites of seven lanes.
    std::string configuration = dataText("site.mot");
    const std::string head = "001/2/005/001, M25/1241A, 1";
    const std::string sites = "50, 100, 2\r\n127, 0, 0, 0";
    std::string crlfSites = sites;
    // The data file may use CRLF or LF breaks, so the site lines are looked for both ways.
    std::size_t at = configuration.find(sites);
    if (at == std::string::npos) {
        crlfSites = "50, 100, 2\n127, 0, 0, 0";
        at = configuration.find(crlfSites);
    }
    ASSERT_NE(at, std::string::npos);
    // The outstation gets four sites of seven lanes, 28 in the configuration, so the limit hit
    // below is the simulation's own.
    configuration.replace(at, crlfSites.size(),
                          "50, 100, 7, 50, 100, 7, 50, 100, 7, 50, 100, 7\n127, 127, 127, 127");
    const std::size_t headAt = configuration.find(head);
    ASSERT_NE(headAt, std::string::npos);
    configuration.replace(headAt, head.size(), "001/2/005/001, M25/1241A, 4");
    m_lcc.clear();
    loadConfiguration(configuration);

    const std::string lane = ", 1, 1, 1, 1, 1, 1, 1";
    // One site line: its lane count, then seven values for each lane; site(1) gives "1, 1, 1, 1,
    // 1, 1, 1, 1".
    auto site = [&](int lanes) {
        std::string text = std::to_string(lanes);
        for (int count = 0; count < lanes; ++count) {
            text += lane;
        }
        return text;
    };
    std::vector<std::string> lines(kValidLines.begin(), kValidLines.begin() + 5);
    lines.push_back(site(7));
    lines.push_back(site(7));
    lines.push_back(site(2));
    lines.push_back(site(1));
    lines.insert(lines.end(), kValidLines.begin() + 9, kValidLines.end());
    const Result result = read(join(lines));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Number of lanes out-of-range");
    EXPECT_EQ(result.line, 9);
    EXPECT_EQ(outstation(5, 1)->getSimulationTrafficGroupCount(), 16);

    // With no lanes in the fourth site the total is 16, which loads.
    lines[8] = site(0);
    EXPECT_TRUE(read(join(lines)).ok);
}

}  // namespace
