/*
 * Feeds the script loader three kinds of untrusted text: random bytes, corpus lines that are
 * picked, cut, repeated and given mixed line endings, and extreme continuations and nesting.
 * loadAndRun checks each load the same way, and a fixed seed with a sorted corpus makes every
 * round repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "Support/SourceTree.h"

namespace {

std::vector<std::string> corpusLines()
{
    std::vector<std::string> lines;
    const auto folder = (testsupport::sourceRoot() / "Tests" / "Script") / "Corpus";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".scr")
            continue;
        // Opened in binary, so a CRLF line keeps its trailing carriage return and the loader gets
        // those bytes too.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    // Sorting makes the pool independent of directory order, so the seeded picks below choose the
    // same lines on every machine.
    std::sort(lines.begin(), lines.end());
    return lines;
}

class UntrustedScriptTest : public ProgramFixture {
protected:
    // Loads the text; the count must equal the records written, and a short run must end or go
    // on without harm.
    void loadAndRun(const std::string& text)
    {
        const std::int32_t count = loadText(text);
        EXPECT_GE(count, 0);
        EXPECT_EQ(static_cast<std::size_t>(count), records().size());
        program().rewind();
        // The cap of 100 steps ends a script that loops for ever; step() returning false ends the
        // loop sooner.
        for (int i = 0; i < 100 && program().step(); ++i) {
        }
        records();
    }

    // A fixed seed, so a failing round can be reproduced.
    std::mt19937 random{20261212};
};

TEST_F(UntrustedScriptTest, RandomBytes)
{
    for (int round = 0; round < 60; ++round) {
        // Lengths run from 0 to 1999, so empty text is tried too, and any byte value can appear,
        // NUL included.
        std::string text(static_cast<std::size_t>(random() % 2000), '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        loadAndRun(text);
    }
}

TEST_F(UntrustedScriptTest, CorpusLinesCutShuffledAndRepeated)
{
    const std::vector<std::string> lines = corpusLines();
    // An empty pool would also make the modulo below divide by zero.
    ASSERT_FALSE(lines.empty());
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            std::string line = lines[random() % lines.size()];
            // One pick in three is cut to its first 0 to size-1 characters; an empty line is left
            // whole, since a size of zero cannot be a divisor.
            if (random() % 3 == 0 && !line.empty())
                line.resize(random() % line.size());
            // One pick in five goes in three times, and one line ending in seven is CRLF.
            const int repeat = random() % 5 == 0 ? 3 : 1;
            for (int r = 0; r < repeat; ++r)
                text += line + (random() % 7 == 0 ? "\r\n" : "\n");
        }
        loadAndRun(text);
    }
}

TEST_F(UntrustedScriptTest, LongContinuationsAndDeepNesting)
{
    std::string longContinuation = "@A := 1";
    for (int i = 0; i < 3000; ++i)
        longContinuation += " ...\n+ 1";
    loadAndRun("MODE OFF\n" + longContinuation + "\nDISPLAY \"@A\"\n");

    // A continuation that never ends: no statement, no error.
    loadAndRun("@A := 1 ...\n...\n...\n");

    // Each depth is tried as nested parentheses, as a run of unary minus signs, and as an IF whose
    // parentheses never close.
    for (int depth : {10, 40, 41, 300, 2000}) {
        const std::string open(static_cast<std::size_t>(depth), '(');
        const std::string close(static_cast<std::size_t>(depth), ')');
        loadAndRun("@A := " + open + "1" + close + "\n");
        loadAndRun("@A := " + std::string(static_cast<std::size_t>(depth), '-') + "1\n");
        loadAndRun("IF " + open + "\n");
    }
    // A line of many small continuations, each 255 characters.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "@B := @B + " + std::string(240, ' ') + "1 ...\n";
    loadAndRun(wide + "+ 0\n");
}

}  // namespace
