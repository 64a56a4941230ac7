/*
 * Loads script files from three folders through the ProgramFixture and checks what each load gives
 * back: the error count that loadFile returns and the records the program produced. scriptsIn
 * collects a folder's files in sorted order and leaves out .expected files. Each test loops over
 * those files under a SCOPED_TRACE that names the current file, so a failure points at its script.
 * The corpus test pairs every .scr with its .expected file, the sample test requires clean loads
 * of a fixed set of names, and the fuzz test checks that the count matches the records and that a
 * bounded number of steps completes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "Support/SourceTree.h"

namespace {

const std::filesystem::path kTests = (testsupport::sourceRoot() / "Tests");

// A missing folder gives an empty list instead of letting directory_iterator throw. The sort makes
// the order independent of the filesystem, which the exact name list in
// EverySampleScriptLoadsWithoutErrors relies on.
std::vector<std::filesystem::path> scriptsIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> scripts;
    if (!std::filesystem::is_directory(folder))
        return scripts;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".expected")
            scripts.push_back(entry.path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

using CorpusTest = ProgramFixture;

// Each script of Script/Corpus with its .expected file: the error count, then one record per
// line, heading and body separated by a tab.
TEST_F(CorpusTest, EveryScriptGivesItsExpectedRecords)
{
    const auto scripts = scriptsIn(kTests / "Script" / "Corpus");
    // A missing or empty corpus folder fails here instead of letting the loop pass with nothing
    // checked.
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        // Files other than .scr and .expected are in the list but are not loaded.
        if (script.extension() != ".scr")
            continue;
        SCOPED_TRACE(script.filename().string());
        std::filesystem::path expectedFile = script;
        expectedFile.replace_extension(".expected");
        std::ifstream in(expectedFile);
        ASSERT_TRUE(in.is_open());
        std::int32_t count = -1;
        in >> count;
        std::string line;
        // Consumes the rest of the count line so that the loop below starts at the first record
        // line.
        std::getline(in, line);
        std::vector<std::string> expected;
        while (std::getline(in, line)) {
            // Blank lines, including a trailing one, never become expected records.
            if (!line.empty())
                expected.push_back(line);
        }
        EXPECT_EQ(loadFile(script), count);
        EXPECT_EQ(records(), expected);
    }
}

// The sample scripts copied beside the program, one per MODE, load cleanly.
TEST_F(CorpusTest, EverySampleScriptLoadsWithoutErrors)
{
    const auto samples = scriptsIn(kTests.parent_path() / "Data" / "Scripts");
    std::vector<std::string> names;
    for (const auto& script : samples) {
        SCOPED_TRACE(script.filename().string());
        names.push_back(script.filename().string());
        EXPECT_EQ(loadFile(script), 0);
        EXPECT_EQ(records(), std::vector<std::string>());
    }
    // Compares the whole list, so an extra or a missing sample file fails as well as a wrong name.
    EXPECT_EQ(names, (std::vector<std::string>{"engterm.scr", "instation.scr", "ipinstlcc.scr",
                                               "lcctpr.scr", "off.scr", "ostpr.scr",
                                               "outstation.scr", "tprlcc.scr", "tpros.scr"}));
}

// Any script dropped into the fuzz corpus loads without a crash, one record per error.
TEST_F(CorpusTest, DroppedInScriptsLoadAndCountTheirRecords)
{
    for (const auto& script : scriptsIn(kTests / "Fuzz" / "corpus" / "ScriptProgram")) {
        SCOPED_TRACE(script.filename().string());
        const std::int32_t count = loadFile(script);
        EXPECT_EQ(static_cast<std::size_t>(count), records().size());
        // At most 200 steps, ending earlier once step() returns false, so a script that loops for
        // ever still lets the test finish.
        for (int i = 0; i < 200 && program().step(); ++i) {
        }
        // The result is discarded only to clear this script's records before the next file is
        // loaded.
        records();
    }
}

}  // namespace
