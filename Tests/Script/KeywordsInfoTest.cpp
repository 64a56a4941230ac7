/*
 * Checks the keyword table produced by `KeywordsInfo::build` and the lookups that go with it. The
 * table has one row per kind 0–139 at the index equal to that kind, then five second spellings,
 * then an end-of-line row. `findKeyword` maps exact keyword text to its kind and returns 0 for
 * anything else. `kindName`, `kindDescription` and `kindDisplayClass` give the text and class
 * shown for each kind.
 */
#include "Script/KeywordsInfo.h"

#include <gtest/gtest.h>

#include "Script/Token.h"

namespace {

TEST(KeywordsInfoTest, TableHoldsEveryKindOnceThenTheSecondSpellingsAndEndOfLine)
{
    const auto& rows = KeywordsInfo::build();
    // 140 kinds (0–139) plus five second spellings plus one end-of-line row make 146.
    ASSERT_EQ(rows.size(), 146u);
    // Each of the first 140 rows sits at the index equal to its own kind.
    for (std::int32_t kind = 0; kind <= 139; ++kind)
        EXPECT_EQ(rows[static_cast<std::size_t>(kind)].kind, kind);
    // The second spellings come after the kinds in this fixed order; each maps to an existing kind
    // (GOTO to 83, the JUMP kind).
    EXPECT_EQ(rows[140].keyword, "GOTO");
    EXPECT_EQ(rows[141].keyword, "RECV");
    EXPECT_EQ(rows[142].keyword, "WAITMILLIS");
    EXPECT_EQ(rows[143].keyword, "WAITMINS");
    EXPECT_EQ(rows[144].keyword, "WAITSECS");
    // The last row holds TokenEndOfLine, whose name in the later test is "End of Line" at kind
    // 140.
    EXPECT_EQ(rows[145].kind, TokenEndOfLine);
}

TEST(KeywordsInfoTest, EveryKeywordIsFoundByItsTextWithItsNameDescriptionAndClass)
{
    for (const KeywordsInfo& row : KeywordsInfo::build()) {
        // Rows without keyword text give `findKeyword` nothing to match, so they are skipped.
        if (row.keyword.empty())
            continue;
        EXPECT_EQ(KeywordsInfo::findKeyword(row.keyword), row.kind) << row.keyword;
        // Kinds 37–139 are the keywords; requiring the row's text to equal its kind's name leaves
        // out rows, such as second spellings, whose text differs from that name.
        if (row.kind >= 37 && row.kind <= 139 && row.keyword == row.name) {
            EXPECT_EQ(KeywordsInfo::kindDescription(row.kind), "Keyword " + row.keyword);
            // REM is the one keyword with display class 2; every other keyword has class 4.
            EXPECT_EQ(KeywordsInfo::kindDisplayClass(row.kind), row.kind == KwREM ? 2 : 4);
        }
    }
    EXPECT_EQ(KeywordsInfo::findKeyword("JUMP"), 83);
    EXPECT_EQ(KeywordsInfo::findKeyword("GOTO"), 83);
    EXPECT_EQ(KeywordsInfo::findKeyword("RECV"), 106);
    EXPECT_EQ(KeywordsInfo::findKeyword("WAITMILLIS"), 134);
    EXPECT_EQ(KeywordsInfo::findKeyword("WAITMINS"), 135);
    EXPECT_EQ(KeywordsInfo::findKeyword("WAITSECS"), 138);
    EXPECT_EQ(KeywordsInfo::findKeyword("ACK"), 37);
    EXPECT_EQ(KeywordsInfo::findKeyword("WAITUSER"), 139);
    EXPECT_EQ(KeywordsInfo::findKeyword("SETOS"), 121);
}

TEST(KeywordsInfoTest, OnlyWholeExactTextsMatch)
{
    // Matching is exact and case-sensitive, on whole text only: lower-case forms, "LABELS", the
    // prefix "SEN", the empty string, and names of non-keyword kinds all give 0.
    for (const char* text : {"Goto", "goto", "LABELS", "SEN", "", "End of Line", "Error"})
        EXPECT_EQ(KeywordsInfo::findKeyword(text), 0) << text;
}

TEST(KeywordsInfoTest, NamesDescriptionsAndClassesAsTheMessagesPrintThem)
{
    const struct {
        std::int32_t kind;
        const char* name;
        const char* description;
        std::int32_t displayClass;
    } cases[] = {
        {0, "", "Undefined Token", 0},
        {1, "Error", "Error", 0},
        {2, "Field", "Field", 3},
        {3, "Label", "Label", 5},
        {4, " (Old-Style) String", "String", 6},
        {5, "Number", "Number", 8},
        {6, "Number Mask", "Number Mask", 9},
        {7, "String", "String", 12},
        {8, "Variable", "Variable", 13},
        {9, ":=", "Operator :=", 1},
        {11, "|", "Operator |", 10},
        {23, "||", "Operator ||", 10},
        {29, " (", "Operator (", 10},
        {33, ">>", "Operator >>", 10},
        {34, ":", "Separator :", 11},
        {35, ",", "Separator", 11},
        {36, "...", "Line Continuation ...", 7},
        {83, "JUMP", "Keyword JUMP", 4},
        {108, "REM", "Keyword REM", 2},
        {126, "THEN", "Keyword THEN", 4},
        {140, "End of Line", "End of Line", 2},
        {200, "", "Undefined Token", 0},
        {-1, "", "Undefined Token", 0},
    };
    // Out-of-range kinds such as 200 and -1 get an empty name, "Undefined Token" and class 0, the
    // same as kind 0.
    for (const auto& c : cases) {
        EXPECT_EQ(KeywordsInfo::kindName(c.kind), c.name) << c.kind;
        EXPECT_EQ(KeywordsInfo::kindDescription(c.kind), c.description) << c.kind;
        EXPECT_EQ(KeywordsInfo::kindDisplayClass(c.kind), c.displayClass) << c.kind;
    }
}

}  // namespace
