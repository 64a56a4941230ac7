/*
 * Runs ScriptLexer over single lines, continued lines and its token cursor, checking each token's
 * kind, text, value, mask and source. tokenise scans one line into a token list that ends in an
 * End of Line token, and returns false when it meets a bad token. tokeniseContinuation keeps
 * adding lines until a line has no trailing continuation. advance, peek and the current accessors
 * walk the list, and expect consumes one token or throws SyntaxException naming both kinds.
 */
#include "Script/ScriptLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/ScriptException.h"

namespace {

// One expected token. value holds a number's value or a variable's index, with @A as 0 and @Z as
// 25.
struct Expected {
    std::int32_t kind;
    std::string text;
    std::int32_t value;
    // Radix for a plain number (2, 8, 10 or 16), or a bit mask for a masked number in which each ?
    // digit clears its bits.
    std::int32_t mask;
    std::string source;
};

constexpr std::int32_t kAllButLowFour = static_cast<std::int32_t>(0xFFFFFFF0u);
// Mask for 1?0?b: the ? digits sit at bits 2 and 0, so those bits are cleared and the value keeps
// only the 1 at bit 3, which is 8.
constexpr std::int32_t kAllButBits0And2 = static_cast<std::int32_t>(0xFFFFFFFAu);
// Every list ends with this empty End of Line token, so a line with a comment ends in two such
// tokens: one whose source is the comment, then this one.
const Expected kEnd{TokenEndOfLine, "", 0, 0, ""};

// One line, whether tokenise should return true for it, and its full token list.
struct LineCase {
    std::string line;
    bool good;
    std::vector<Expected> tokens;
};

// Each line with every token it gives (kind, text, value, mask, source).
const std::vector<LineCase>& lineCases()
{
    // Built on first use and kept for later calls. A leading 0 drops from the text, and with no
    // suffix the number is octal (017 is 15, 08 is an Error). 0x and a trailing h mean hex, b
    // means binary (101b is 5), o octal and d decimal. A following letter that is no suffix starts
    // a label, as in 12x. A1 without h is an Error, while AB is a label. 4294967297 is 2^32 + 1
    // and wraps to 1.
    static const std::vector<LineCase> cases = {
        {"SEND  x ; note",
         true,
         {{KwSEND, "", 0, 0, "SEND"},
          {TokenLabel, "x", 0, 0, "x"},
          {TokenEndOfLine, "", 0, 0, "; note"},
          kEnd}},
        {"@A := 0x1F",
         true,
         {{TokenVariable, "", 0, 0, "@A"},
          {TokenAssign, "", 0, 0, ":="},
          {TokenNumber, "1F", 31, 16, "0x1F"},
          kEnd}},
        {"101b", true, {{TokenNumber, "101", 5, 2, "101b"}, kEnd}},
        {"19h", true, {{TokenNumber, "19", 25, 16, "19h"}, kEnd}},
        {"017", true, {{TokenNumber, "17", 15, 8, "017"}, kEnd}},
        {"0", true, {{TokenNumber, "", 0, 8, "0"}, kEnd}},
        {"0h", true, {{TokenNumber, "", 0, 10, "0h"}, kEnd}},
        {"A1h", true, {{TokenNumber, "A1", 161, 16, "A1h"}, kEnd}},
        {"ACh", true, {{TokenNumber, "AC", 172, 16, "ACh"}, kEnd}},
        {"12x", true, {{TokenNumber, "12", 12, 10, "12"}, {TokenLabel, "x", 0, 0, "x"}, kEnd}},
        {"@AB", true, {{TokenVariable, "", 0, 0, "@A"}, {TokenLabel, "B", 0, 0, "B"}, kEnd}},
        {"@Z", true, {{TokenVariable, "", 25, 0, "@Z"}, kEnd}},
        {"GOTO", true, {{KwJUMP, "", 0, 0, "GOTO"}, kEnd}},
        {"LABELS", true, {{TokenLabel, "LABELS", 0, 0, "LABELS"}, kEnd}},
        {"AB", true, {{TokenLabel, "AB", 0, 0, "AB"}, kEnd}},
        {"done_1", true, {{TokenLabel, "done_1", 0, 0, "done_1"}, kEnd}},
        {"Ab", true, {{TokenLabel, "Ab", 0, 0, "Ab"}, kEnd}},
        {"3?h", true, {{TokenNumberMask, "3?h", 0x30, kAllButLowFour, "3?h"}, kEnd}},
        {"1?0?b", true, {{TokenNumberMask, "1?0?b", 8, kAllButBits0And2, "1?0?b"}, kEnd}},
        {"7?o",
         true,
         {{TokenNumberMask, "7?o", 070, static_cast<std::int32_t>(0xFFFFFFF8u), "7?o"}, kEnd}},
        {"LOG   Speed @3dA ok",
         true,
         {{KwLOG, "", 0, 0, "LOG"},
          {TokenOldStyleString, "Speed @3dA ok", 0, 0, "   Speed @3dA ok"},
          kEnd}},
        {"LOG", true, {{KwLOG, "", 0, 0, "LOG"}, {TokenOldStyleString, "", 0, 0, ""}, kEnd}},
        {"REM hello", true, {{KwREM, "", 0, 0, "REM"}, {TokenEndOfLine, "", 0, 0, " hello"}, kEnd}},
        {"@B := 1 // two",
         true,
         {{TokenVariable, "", 1, 0, "@B"},
          {TokenAssign, "", 0, 0, ":="},
          {TokenNumber, "1", 1, 10, "1"},
          {TokenEndOfLine, "", 0, 0, "// two"},
          kEnd}},
        {".timestamp.hours",
         true,
         {{TokenField, ".timestamp.hours", 0, 0, ".timestamp.hours"}, kEnd}},
        {"DISPLAY \"T @4xB #0D\", \"c\"",
         true,
         {{KwDISPLAY, "", 0, 0, "DISPLAY"},
          {TokenString, "T @4xB #0D", 0, 0, "\"T @4xB #0D\""},
          {TokenComma, "", 0, 0, ","},
          {TokenString, "c", 0, 0, "\"c\""},
          kEnd}},
        {"\"a@@b\"", true, {{TokenString, "a@@b", 0, 0, "\"a@@b\""}, kEnd}},
        {"&&&|||^~",
         true,
         {{TokenLogicalAnd, "", 0, 0, "&&"},
          {TokenAnd, "", 0, 0, "&"},
          {TokenLogicalOr, "", 0, 0, "||"},
          {TokenBar, "", 0, 0, "|"},
          {TokenXor, "", 0, 0, "^"},
          {TokenTilde, "", 0, 0, "~"},
          kEnd}},
        {"<= < << >= > >> != ! : ,",
         true,
         {{TokenLessEqual, "", 0, 0, "<="},
          {TokenLess, "", 0, 0, "<"},
          {TokenShiftLeft, "", 0, 0, "<<"},
          {TokenGreaterEqual, "", 0, 0, ">="},
          {TokenGreater, "", 0, 0, ">"},
          {TokenShiftRight, "", 0, 0, ">>"},
          {TokenNotEqual, "", 0, 0, "!="},
          {TokenNot, "", 0, 0, "!"},
          {TokenColon, "", 0, 0, ":"},
          {TokenComma, "", 0, 0, ","},
          kEnd}},
        {"(1+2-3*4/5%6)[]=",
         true,
         {{TokenOpenParen, "", 0, 0, "("},
          {TokenNumber, "1", 1, 10, "1"},
          {TokenPlus, "", 0, 0, "+"},
          {TokenNumber, "2", 2, 10, "2"},
          {TokenMinus, "", 0, 0, "-"},
          {TokenNumber, "3", 3, 10, "3"},
          {TokenStar, "", 0, 0, "*"},
          {TokenNumber, "4", 4, 10, "4"},
          {TokenSlash, "", 0, 0, "/"},
          {TokenNumber, "5", 5, 10, "5"},
          {TokenPercent, "", 0, 0, "%"},
          {TokenNumber, "6", 6, 10, "6"},
          {TokenCloseParen, "", 0, 0, ")"},
          {TokenOpenBracket, "", 0, 0, "["},
          {TokenCloseBracket, "", 0, 0, "]"},
          {TokenEqual, "", 0, 0, "="},
          kEnd}},
        {"89d 77o 1d 0x 0Xff 0b 09d 0AFh 0?h 2?o 8?h",
         true,
         {{TokenNumber, "89", 89, 10, "89d"},
          {TokenNumber, "77", 63, 8, "77o"},
          {TokenNumber, "1", 1, 10, "1d"},
          {TokenNumber, "", 0, 16, "0x"},
          {TokenNumber, "ff", 255, 16, "0Xff"},
          {TokenNumber, "", 0, 10, "0b"},
          {TokenNumber, "9", 9, 10, "09d"},
          {TokenNumber, "AF", 175, 16, "0AFh"},
          {TokenNumberMask, "?h", 0, kAllButLowFour, "0?h"},
          {TokenNumberMask, "2?o", 020, static_cast<std::int32_t>(0xFFFFFFF8u), "2?o"},
          {TokenNumberMask, "8?h", 0x80, kAllButLowFour, "8?h"},
          kEnd}},
        // A number wider than 32 bits wraps.
        {"4294967297", true, {{TokenNumber, "4294967297", 1, 10, "4294967297"}, kEnd}},
        {"@A := 1 ...   ",
         true,
         {{TokenVariable, "", 0, 0, "@A"},
          {TokenAssign, "", 0, 0, ":="},
          {TokenNumber, "1", 1, 10, "1"},
          {TokenContinuation, "", 0, 0, "...   "},
          kEnd}},
        // An unclosed string is an Error token, but the scan does not fail.
        {"LOGSTRING \"abc",
         true,
         {{KwLOGSTRING, "", 0, 0, "LOGSTRING"}, {TokenError, "", 0, 0, "\"abc"}, kEnd}},
        // Bad tokens: the Error token holds the unfinished token and the rest of the line.
        {"12b", false, {{TokenError, "", 0, 0, "12b"}, kEnd}},
        {"8o", false, {{TokenError, "", 0, 0, "8o"}, kEnd}},
        {"1?", false, {{TokenError, "", 0, 0, "1?"}, kEnd}},
        {"A1", false, {{TokenError, "", 0, 0, "A1"}, kEnd}},
        {"08", false, {{TokenError, "", 0, 0, "08"}, kEnd}},
        {".Speed", false, {{TokenError, "", 0, 0, ".Speed"}, kEnd}},
        {"@a", false, {{TokenError, "", 0, 0, "@a"}, kEnd}},
        {"$", false, {{TokenError, "", 0, 0, "$"}, kEnd}},
        {"\"a#G1\"", false, {{TokenError, "", 0, 0, "\"a#G1\""}, kEnd}},
        {"\"@x\"", false, {{TokenError, "", 0, 0, "\"@x\""}, kEnd}},
        {"\"@3cA\"", false, {{TokenError, "", 0, 0, "\"@3cA\""}, kEnd}},
        {"LOG a @a", false, {{KwLOG, "", 0, 0, "LOG"}, {TokenError, "", 0, 0, " a @a"}, kEnd}},
        {"... x", false, {{TokenError, "", 0, 0, "... x"}, kEnd}},
        {"SEND 5 \x80",
         false,
         {{KwSEND, "", 0, 0, "SEND"},
          {TokenNumber, "5", 5, 10, "5"},
          {TokenError, "", 0, 0, "\x80"},
          kEnd}},
        {"", true, {kEnd}},
    };
    return cases;
}

// Keywords are upper case and match whole words: LABELS and Ab are labels, and GOTO gives KwJUMP.
// Operators take the longest match, so &&& gives && and then &. LOG keeps the rest of the line as
// an old-style string whose text drops the leading spaces that its source keeps. REM and comments
// become an End of Line token whose source is the comment text.
TEST(ScriptLexerTest, LinesGiveTheirTokens)
{
    // One lexer serves all the cases, so each tokenise call has to drop the tokens of the previous
    // line.
    ScriptLexer lexer;
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.line);
        // An unclosed string still gives an Error token, yet tokenise returns true for it.
        EXPECT_EQ(lexer.tokenise(c.line), c.good);
        const auto& tokens = lexer.getTokens();
        ASSERT_EQ(tokens.size(), c.tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tokens[i].getKind(), c.tokens[i].kind);
            EXPECT_EQ(tokens[i].getText(), c.tokens[i].text);
            EXPECT_EQ(tokens[i].getValue(), c.tokens[i].value);
            EXPECT_EQ(tokens[i].getMask(), c.tokens[i].mask);
            EXPECT_EQ(tokens[i].getSource(), c.tokens[i].source);
        }
        // The line ending in ... also counts as complete, because tokenise, unlike
        // tokeniseContinuation, does not wait for a next line.
        EXPECT_TRUE(lexer.isLineComplete());
    }
}

TEST(ScriptLexerTest, EveryWorkingStateMeetsTheEndOfTheLine)
{
    // A line cut after each character of a long mixed line never fails unexpectedly and always
    // ends with End of Line.
    const std::string line =
        "@A := 0x1F + 017 * 1?0?b - ACh & .a.b || \"s @3xA #0D\" // c LOG ... REM";
    ScriptLexer lexer;
    // cut runs up to line.size() inclusive, so both the empty prefix and the whole line are
    // scanned, and the cuts land inside numbers, strings, fields and operators.
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
        lexer.tokenise(line.substr(0, cut));
        ASSERT_FALSE(lexer.getTokens().empty());
        // The return value is ignored because many cuts leave a half-finished token; only the
        // final token is checked.
        EXPECT_EQ(lexer.getTokens().back().getKind(), TokenEndOfLine);
    }
}

TEST(ScriptLexerTest, ContinuationJoinsTheNextLineWithoutTheDots)
{
    ScriptLexer lexer;
    // The trailing ... leaves the statement open, and its Continuation token stays last until the
    // next line arrives.
    lexer.tokeniseContinuation("@A := 1 + ...");
    EXPECT_FALSE(lexer.isLineComplete());
    EXPECT_EQ(lexer.getTokens().back().getKind(), TokenContinuation);
    // Whitespace after the dots, here a tab, still counts as a continuation.
    lexer.tokeniseContinuation("2 ...\t");
    EXPECT_FALSE(lexer.isLineComplete());
    lexer.tokeniseContinuation("+ 3");
    EXPECT_TRUE(lexer.isLineComplete());
    std::vector<std::int32_t> kinds;
    for (const Token& t : lexer.getTokens())
        kinds.push_back(t.getKind());
    // Both Continuation tokens are gone, and a single End of Line closes the joined list.
    EXPECT_EQ(kinds,
              (std::vector<std::int32_t>{TokenVariable, TokenAssign, TokenNumber, TokenPlus,
                                         TokenNumber, TokenPlus, TokenNumber, TokenEndOfLine}));
    // Joining leaves the cursor on the first token of the whole statement.
    EXPECT_EQ(lexer.peekKind(), TokenVariable);

    // A complete line starts a new list.
    lexer.tokeniseContinuation("WAITSEC 1");
    EXPECT_EQ(lexer.getTokens().size(), 3u);
    EXPECT_EQ(lexer.peekKind(), KwWAITSEC);
}

TEST(ScriptLexerTest, CursorReadsAndStopsAtTheEnd)
{
    ScriptLexer lexer;
    lexer.tokenise("@C := 0x1F");
    // A variable's value is its letter index, so @C gives 2.
    EXPECT_EQ(lexer.currentValue(), 2);
    lexer.advance();
    lexer.advance();
    // Two advances step past @C and :=, reaching 0x1F, whose text drops the 0x and whose mask
    // holds radix 16.
    EXPECT_EQ(lexer.currentText(), "1F");
    EXPECT_EQ(lexer.currentValue(), 31);
    EXPECT_EQ(lexer.currentMask(), 16);
    EXPECT_EQ(lexer.currentDescription(), "Number");
    lexer.advance();
    EXPECT_EQ(lexer.peekKind(), TokenEndOfLine);
    lexer.advance();
    // Past the last token, every accessor reports an Undefined token with empty text and value 0
    // rather than failing.
    EXPECT_EQ(lexer.peek().getKind(), TokenUndefined);
    EXPECT_EQ(lexer.currentText(), "");
    EXPECT_EQ(lexer.currentValue(), 0);
    EXPECT_EQ(lexer.currentDescription(), "Undefined Token");
    lexer.advance();  // nothing happens at the end
    EXPECT_EQ(lexer.peekKind(), TokenUndefined);

    ScriptLexer fresh;
    // A lexer that has scanned nothing has no tokens and no complete line.
    EXPECT_EQ(fresh.peekKind(), TokenUndefined);
    EXPECT_FALSE(fresh.isLineComplete());
}

TEST(ScriptLexerTest, ExpectAdvancesOrNamesWhatItFound)
{
    const struct {
        const char* line;
        std::int32_t skip;
        std::int32_t kind;
        const char* message;
    } cases[] = {
        {"THEN", 0, TokenAssign, "Expected ':=' - found 'Keyword THEN'"},
        {"RX 0", 1, TokenOpenBracket, "Expected '[' - found 'Number'"},
        {"x", 0, TokenOpenParen, "Expected ' (' - found 'Label'"},
        {"LOGSTRING \"abc", 1, TokenString, "Expected 'String' - found 'Error'"},
        {"5", 0, TokenEndOfLine, "Expected 'End of Line' - found 'Number'"},
        {"5 ...", 1, TokenEndOfLine, "Expected 'End of Line' - found 'Line Continuation ...'"},
        {",", 0, TokenColon, "Expected ':' - found 'Separator'"},
        {"", 1, TokenLabel, "Expected 'Label' - found 'Undefined Token'"},
        {"LOG x", 1, TokenString, "Expected 'String' - found 'String'"},
    };
    // Each case gets a new lexer, so the cursor starts at the first token of that case's line.
    for (const auto& c : cases) {
        ScriptLexer lexer;
        lexer.tokeniseContinuation(c.line);
        for (std::int32_t i = 0; i < c.skip; ++i)
            lexer.advance();
        try {
            lexer.expect(c.kind);
            // Reached only if expect returned instead of throwing.
            ADD_FAILURE() << c.line;
        } catch (const SyntaxException& e) {
            // The message reads Expected '<wanted>' - found '<current token's description>'. LOG x
            // shows that the kind must match exactly: its old-style string is also described as
            // String, yet it still fails a String expectation. An empty line after one advance is
            // past its end and reports Undefined Token.
            EXPECT_EQ(e.getMessage(), c.message) << c.line;
        }
    }
    ScriptLexer lexer;
    lexer.tokenise("@A := 1");
    // A successful expect consumes its token, so two calls move the cursor on to the number.
    lexer.expect(TokenVariable);
    lexer.expect(TokenAssign);
    EXPECT_EQ(lexer.peekKind(), TokenNumber);
}

}  // namespace
