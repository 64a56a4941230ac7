/*
 * Exercises ScriptParser in its two passes. parseLabelsAndMode reads each tokenised line for MODE
 * and LABEL, records them, and tells whether the line holds a statement. Statement parsing, driven
 * mostly through the LineCompiler helper, either builds a statement object or leaves the
 * SyntaxException message in error. The mode fixed by the first accepted MODE line decides through
 * isPermitted which statements may be built, and syntax errors come before that check. Further
 * tests cover the per-mode RECEIVE keyword tables, the expression nesting limit and the one-time
 * hand-over of a built statement; expression trees are compared through the string that tree
 * produces.
 */
#include "Script/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>

#include "Script/AssignmentStatement.h"
#include "Script/DisplayStatement.h"
#include "Script/IfStatement.h"
#include "Script/InputStatement.h"
#include "Script/JumpStatement.h"
#include "Script/PromptStatement.h"
#include "Script/RunScriptStatement.h"
#include "Script/TimeoutStatement.h"
#include "Script/Token.h"
#include "Script/WaitStatement.h"
#include "ScriptTestSupport.h"

using scripttest::LineCompiler;
using scripttest::tree;

namespace {

// Message for an unknown or missing mode word, shared by two cases below.
const char kModeWords[] = "Expected one of 'LCCTPR', 'TPROS', 'TPRLCC', 'OSTPR', 'INSTATION', "
                          "'OUTSTATION', 'IPINSTLCC', 'ENGTERM' or 'OFF'";

// Each case runs on a fresh parser; after an error the mode, address, configuration flag and file
// must still hold their starting values 0, 0, false and empty. An address or a file turns
// configuration on, as does a bare LCCTPR, while NOCONFIG, OFF and ENGTERM leave it off. The
// address 300 comes back as 44, which is 300 minus 256, and 0x0A is read as 10.
TEST(ScriptParserTest, ModeLinesRecordModeAddressAndConfiguration)
{
    // Mode numbers by word: OFF 0, TPROS 1, LCCTPR 2, OSTPR 3, TPRLCC 4, INSTATION 6, IPINSTLCC 8,
    // OUTSTATION 9, ENGTERM 12.
    const struct {
        const char* line;
        const char* error;  // empty when the line is accepted
        std::int32_t mode;
        std::int32_t address;
        bool configuration;
        const char* file;
    } cases[] = {
        {"MODE OFF", "", 0, 0, false, ""},
        {"MODE ENGTERM", "", 12, 0, false, ""},
        {"MODE TPROS 5", "", 1, 5, true, ""},
        {"MODE TPROS 5, \"site.mot\"", "", 1, 5, true, "site.mot"},
        {"MODE TPROS NOCONFIG", "", 1, 0, false, ""},
        {"MODE TPROS 300", "", 1, 44, true, ""},
        {"MODE OSTPR 0x0A, \"a.mot\"", "", 3, 10, true, "a.mot"},
        {"MODE INSTATION 1", "", 6, 1, true, ""},
        {"MODE OUTSTATION NOCONFIG", "", 9, 0, false, ""},
        {"MODE IPINSTLCC \"lcc.ip\"", "", 8, 0, true, "lcc.ip"},
        {"MODE IPINSTLCC NOCONFIG", "", 8, 0, false, ""},
        {"MODE LCCTPR", "", 2, 0, true, ""},
        {"MODE LCCTPR \"t.m1t\"", "", 2, 0, true, "t.m1t"},
        {"MODE TPRLCC NOCONFIG", "", 4, 0, false, ""},
        {"MODE TPROS", "Expected Number or 'NOCONFIG'", 0, 0, false, ""},
        {"MODE TPROS 5 \"x\"", "Expected 'End of Line' - found 'String'", 0, 0, false, ""},
        {"MODE TPROS 5,", "Expected 'String' - found 'End of Line'", 0, 0, false, ""},
        {"MODE IPINSTLCC", "Expected String or 'NOCONFIG'", 0, 0, false, ""},
        {"MODE FOO", kModeWords, 0, 0, false, ""},
        {"MODE", kModeWords, 0, 0, false, ""},
        {"MODE LCCTPR 5", "Expected 'End of Line' - found 'Number'", 0, 0, false, ""},
        {"MODE OFF 1", "Expected 'End of Line' - found 'Number'", 0, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptParser parser;
        ScriptLexer lexer;
        lexer.tokeniseContinuation(c.line);
        try {
            // A MODE line holds no statement, so pass one returns false for it.
            EXPECT_FALSE(parser.parseLabelsAndMode(0, lexer));
            // Reached only when nothing was thrown, so the case must expect acceptance.
            EXPECT_STREQ("", c.error);
        } catch (const SyntaxException& e) {
            EXPECT_EQ(e.getMessage(), c.error);
        }
        // Checked after both paths, so a rejected line must leave the parser's mode state as it
        // was.
        EXPECT_EQ(parser.getMode(), c.mode);
        EXPECT_EQ(parser.getModeAddress(), c.address);
        EXPECT_EQ(parser.usesConfiguration(), c.configuration);
        EXPECT_EQ(parser.getConfigurationFile(), c.file);
    }
}

// A rejected MODE line does not count: the first accepted one fixes mode 3 with address 3, and any
// later MODE line throws "Repeated MODE Command" without changing them. reset clears mode and
// configuration so that a MODE line is accepted again.
TEST(ScriptParserTest, FirstCorrectModeLineWins)
{
    ScriptParser parser;
    ScriptLexer lexer;
    lexer.tokeniseContinuation("MODE TPROS");
    EXPECT_THROW(parser.parseLabelsAndMode(0, lexer), SyntaxException);
    lexer.tokeniseContinuation("MODE OSTPR 3");
    parser.parseLabelsAndMode(0, lexer);
    lexer.tokeniseContinuation("MODE TPROS 5");
    try {
        parser.parseLabelsAndMode(0, lexer);
        ADD_FAILURE();
    } catch (const SyntaxException& e) {
        EXPECT_EQ(e.getMessage(), "Repeated MODE Command");
    }
    EXPECT_EQ(parser.getMode(), 3);
    EXPECT_EQ(parser.getModeAddress(), 3);

    parser.reset();
    EXPECT_EQ(parser.getMode(), 0);
    EXPECT_FALSE(parser.usesConfiguration());
    lexer.tokeniseContinuation("MODE TPROS 5");
    parser.parseLabelsAndMode(0, lexer);
    EXPECT_EQ(parser.getMode(), 1);
}

// The first argument to parseLabelsAndMode is the line number stored for a label, which findLabel
// returns. LABEL, REM, comment and blank lines hold no statement; every other line counts as one
// even if, like "5" or "THEN", it would fail later, because this pass does not check statements.
TEST(ScriptParserTest, PassOneTellsStatementLinesAndCollectsLabels)
{
    ScriptParser parser;
    ScriptLexer lexer;
    const struct {
        const char* line;
        bool statement;
    } lines[] = {
        {"LABEL start", false}, {"REM x", false}, {"; comment", false}, {"", false},
        {"WAITSEC 1", true},    {"5", true},      {"THEN", true},       {"LABEL end_1", false},
    };
    for (const auto& l : lines) {
        lexer.tokeniseContinuation(l.line);
        EXPECT_EQ(parser.parseLabelsAndMode(7, lexer), l.statement) << l.line;
    }
    EXPECT_EQ(parser.findLabel("start"), 7);
    EXPECT_EQ(parser.findLabel("end_1"), 7);
    // Label lookup is case-sensitive: "START" does not find "start".
    try {
        parser.findLabel("START");
        ADD_FAILURE();
    } catch (const SyntaxException& e) {
        EXPECT_EQ(e.getMessage(), "Label 'START' not found");
    }

    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"LABEL start", "Label 'start' re-defined"},
        {"LABEL SEND", "Expected 'Label' - found 'Keyword SEND'"},
        {"LABEL 5", "Expected 'Label' - found 'Number'"},
        {"LABEL", "Expected 'Label' - found 'End of Line'"},
        {"LABEL a b", "Expected 'End of Line' - found 'Label'"},
    };
    for (const auto& b : bad) {
        lexer.tokeniseContinuation(b.line);
        try {
            parser.parseLabelsAndMode(9, lexer);
            ADD_FAILURE() << b.line;
        } catch (const SyntaxException& e) {
            EXPECT_EQ(e.getMessage(), b.error);
        }
    }
    EXPECT_EQ(parser.findLabel("start"), 7);
}

// Every case is compiled under a mode that permits the flow statements and again under MODE OFF,
// and must give the same message in both, so these syntax errors arise ahead of any mode check. An
// unclosed string reaches the parser as an Error token.
TEST(ScriptParserTest, StatementErrorsInAnyMode)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"5", "Unexpected Number"},
        {"THEN", "Unexpected Keyword THEN"},
        {"\"text\"", "Unexpected String"},
        {"@B = 1", "Expected ':=' - found 'Operator ='"},
        {"IF @A THEN 5", "Expected 'Label' - found 'Number'"},
        {"IF @A done", "Expected 'THEN' - found 'Label'"},
        {"@A := 1 +", "Unexpected End of Line"},
        {"@A := RX 0", "Expected '[' - found 'Number'"},
        {"@A := ALERT[0].speed", "Invalid field"},
        {"@A := VEHICLE[0]", "Expected 'Field' - found 'End of Line'"},
        {"@A := VEHICLE[0].sequence", "Invalid field"},
        {"@A := 3?h", "Unexpected Number Mask"},
        {"@A := (1", "Expected ')' - found 'End of Line'"},
        {"@A := 1 2", "Expected 'End of Line' - found 'Number'"},
        {"PROMPT Ready", "Expected 'String' - found 'Label'"},
        {"PROMPT \"a\",", "Unexpected End of Line"},
        {"DISPLAY 5", "Expected 'End of Line' - found 'Number'"},
        {"DISPLAY \"a\", 5", "Expected 'String' - found 'Number'"},
        {"WAITUSER now", "Expected 'End of Line' - found 'Label'"},
        {"WAITSEC", "Unexpected End of Line"},
        {"JUMP", "Expected 'Label' - found 'End of Line'"},
        {"RUNSCRIPT next", "Expected 'String' - found 'Label'"},
        {"@C := INPUT \"n\", 0, 10, 5", "Expected ',' - found 'End of Line'"},
        {"@C := INPUT \"n\", 0, 10, 5,", "Unexpected End of Line"},
        {"@C := INPUT 5", "Expected 'String' - found 'Number'"},
        {"@C := INPUT \"n\" 0", "Expected ',' - found 'Number'"},
        {"@A := GETIP(5 1)", "Expected ',' - found 'Number'"},
        {"@A := ISCONNECTED 5", "Expected ' (' - found 'Number'"},
        {"LOGSTRING \"abc", "Expected 'String' - found 'Error'"},
        {"DISPLAY \"x", "Expected 'End of Line' - found 'Error'"},
    };
    for (const std::string& mode : {std::string("MODE TPROS 5"), std::string("MODE OFF")}) {
        for (const auto& c : cases) {
            // A fresh compiler per line, so each starts with only its MODE line read.
            LineCompiler compiler(mode);
            EXPECT_EQ(compiler.compile(c.line), nullptr) << c.line;
            EXPECT_EQ(compiler.error, c.error) << mode << ": " << c.line;
        }
    }
}

// Under MODE TPROS 5 each of these first words leads to a built statement with no error; CONNECT
// is parsed but refused for that mode.
TEST(ScriptParserTest, FirstWordsOfTheOtherStatementsReachTheirParsers)
{
    for (const char* line : {"BAUD 9600", "SEND DEVMOD 5", "RECEIVE ALERT 5", "HDLCLOG ON",
                             "POLL SUSPEND", "LOG text", "REPLY ALERT 1 ON ALL"}) {
        LineCompiler compiler("MODE TPROS 5");
        EXPECT_NE(compiler.compile(line), nullptr) << line;
        EXPECT_EQ(compiler.error, "") << line;
    }
    LineCompiler compiler("MODE TPROS 5");
    compiler.compile("CONNECT 5");
    EXPECT_EQ(compiler.error, "Bad Command for Selected Mode");
}

TEST(ScriptParserTest, FlowStatementsBuildTheirObjects)
{
    LineCompiler compiler("MODE TPROS 5");

    auto s = compiler.compile("@B := @A + 1");
    auto* assignment = dynamic_cast<AssignmentStatement*>(s.get());
    ASSERT_NE(assignment, nullptr);
    // Variables map to indices by letter: @A 0, @B 1, @C 2.
    EXPECT_EQ(assignment->getVariableIndex(), 1);
    // tree writes a binary node as b, its operator number, then its two operands in brackets.
    EXPECT_EQ(tree(assignment->getValue()), "b15(@A,1)");

    s = compiler.compile("@C := INPUT \"How many\", 0, 10, 5, 30");
    auto* input = dynamic_cast<InputStatement*>(s.get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getVariableIndex(), 2);
    EXPECT_EQ(input->getText(), "How many");
    EXPECT_EQ(input->getCaption(), "INPUT");
    // Minimum, maximum, default and timeout in that order; their trees concatenate as "0", "10",
    // "5" and "30".
    EXPECT_EQ(tree(input->getMinimum()) + tree(input->getMaximum()) + tree(input->getDefault()) +
                  tree(input->getTimeout()),
              "010530");
    // A second string after the prompt text replaces the default caption "INPUT".
    s = compiler.compile("@C := INPUT \"n\", \"Count\", 1, 2, 3, 4");
    input = dynamic_cast<InputStatement*>(s.get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getCaption(), "Count");

    s = compiler.compile("IF @A = 3 THEN done");
    auto* ifs = dynamic_cast<IfStatement*>(s.get());
    ASSERT_NE(ifs, nullptr);
    EXPECT_EQ(ifs->getLabel(), "done");
    EXPECT_EQ(tree(ifs->getCondition()), "b4(@A,3)");

    for (const char* line : {"GOTO done", "JUMP done"}) {
        s = compiler.compile(line);
        auto* jump = dynamic_cast<JumpStatement*>(s.get());
        ASSERT_NE(jump, nullptr);
        EXPECT_EQ(jump->getLabel(), "done");
    }

    // Multipliers per unit: milliseconds 1, seconds 1000, minutes 60000 (60 × 1000); the plural
    // spellings give the same.
    const struct {
        const char* line;
        std::int32_t multiplier;
    } waits[] = {{"WAITMILLI 2", 1},   {"WAITMILLIS 2", 1},  {"WAITSEC 2", 1000},
                 {"WAITSECS 2", 1000}, {"WAITMIN 2", 60000}, {"WAITMINS 2", 60000}};
    for (const auto& w : waits) {
        s = compiler.compile(w.line);
        auto* wait = dynamic_cast<WaitStatement*>(s.get());
        ASSERT_NE(wait, nullptr) << w.line;
        EXPECT_EQ(wait->getMultiplier(), w.multiplier);
        EXPECT_EQ(tree(wait->getAmount()), "2");
    }

    s = compiler.compile("TIMEOUT 10");
    ASSERT_NE(dynamic_cast<TimeoutStatement*>(s.get()), nullptr);

    // PROMPT takes an optional caption string and an optional timeout in that order, and a missing
    // timeout prints as "null". WAITUSER builds a PromptStatement with the fixed text "Click
    // Continue" and its own name as caption.
    const struct {
        const char* line;
        const char* text;
        const char* caption;
        const char* timeout;
    } prompts[] = {
        {"PROMPT \"Ready\", 10", "Ready", "PROMPT", "10"},
        {"PROMPT \"Ready\", \"Step\"", "Ready", "Step", "null"},
        {"PROMPT \"Ready\", \"Step\", 10", "Ready", "Step", "10"},
        {"PROMPT \"Ready\"", "Ready", "PROMPT", "null"},
        {"WAITUSER", "Click Continue", "WAITUSER", "null"},
    };
    for (const auto& p : prompts) {
        s = compiler.compile(p.line);
        auto* prompt = dynamic_cast<PromptStatement*>(s.get());
        ASSERT_NE(prompt, nullptr) << p.line;
        EXPECT_EQ(prompt->getText(), p.text);
        EXPECT_EQ(prompt->getCaption(), p.caption);
        EXPECT_EQ(tree(prompt->getTimeout()), p.timeout);
    }

    // Display kind is 0 for text, 1 for CHECKSTATS and 2 for COMMSTATS; show is 0 only for a bare
    // DISPLAY, and none of these forms sets an address.
    const struct {
        const char* line;
        std::int32_t kind;
        const char* text;
        const char* caption;
        std::uint8_t show;
    } displays[] = {
        {"DISPLAY", 0, "", "DISPLAY", 0},
        {"DISPLAY \"Tries: @A\"", 0, "Tries: @A", "DISPLAY", 1},
        {"DISPLAY \"Tries\", \"Result\"", 0, "Tries", "Result", 1},
        {"DISPLAY CHECKSTATS", 1, "", "DISPLAY", 1},
        {"DISPLAY COMMSTATS", 2, "", "DISPLAY", 1},
    };
    for (const auto& d : displays) {
        s = compiler.compile(d.line);
        auto* display = dynamic_cast<DisplayStatement*>(s.get());
        ASSERT_NE(display, nullptr) << d.line;
        EXPECT_EQ(display->getDisplayKind(), d.kind);
        EXPECT_EQ(display->getText(), d.text);
        EXPECT_EQ(display->getCaption(), d.caption);
        EXPECT_EQ(display->getShow(), d.show);
        EXPECT_EQ(display->getAddress(), nullptr);
    }

    s = compiler.compile("RUNSCRIPT \"next.scr\"");
    auto* run = dynamic_cast<RunScriptStatement*>(s.get());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getFileName(), "next.scr");
}

// For each mode a MODE line can select, a statement is built exactly when isPermitted allows its
// command, and a refusal gives the mode error. GETIP and GETPORT are judged by their own rows even
// inside an IF condition or a WAITSEC amount.
TEST(ScriptParserTest, TheMatrixDecidesThisIssuesCommandsInEveryMode)
{
    // Each line with the matrix row that governs it.
    const struct {
        const char* line;
        ScriptCommand command;
    } lines[] = {
        {"@A := 1", ScriptCommand::Assignment},
        {"DISPLAY \"x\"", ScriptCommand::Display},
        {"IF 1 THEN a", ScriptCommand::If},
        {"JUMP a", ScriptCommand::Jump},
        {"GOTO a", ScriptCommand::Jump},
        {"PROMPT \"x\"", ScriptCommand::Prompt},
        {"WAITUSER", ScriptCommand::Prompt},
        {"RUNSCRIPT \"x\"", ScriptCommand::RunScript},
        {"TIMEOUT 1", ScriptCommand::Timeout},
        {"WAITMILLI 1", ScriptCommand::Wait},
        {"WAITSEC 1", ScriptCommand::Wait},
        {"WAITMIN 1", ScriptCommand::Wait},
        {"@A := GETIP(5, 1)", ScriptCommand::GetIp},
        {"IF GETIP(5, 1) = 10 THEN a", ScriptCommand::GetIp},
        {"@A := GETPORT(5)", ScriptCommand::GetPort},
        {"WAITSEC GETPORT(5)", ScriptCommand::GetPort},
    };
    for (const std::int32_t mode : scripttest::kScriptModes) {
        for (const auto& l : lines) {
            LineCompiler compiler(scripttest::modeLine(mode));
            // Guards that modeLine selected the intended mode, so the matrix lookup and the parser
            // agree.
            ASSERT_EQ(compiler.parser.getMode(), mode);
            const bool allowed = compiler.parser.isPermitted(mode, l.command);
            // A null result means the line was refused; the compiler's error then says why.
            const bool built = compiler.compile(l.line) != nullptr;
            EXPECT_EQ(built, allowed) << "mode " << mode << ": " << l.line;
            if (!built)
                EXPECT_EQ(compiler.error, "Bad Command for Selected Mode");
        }
    }
    // The rows of the matrix the statements above do not reach yet, spot-checked.
    ScriptParser parser;
    // Spot checks of rows the lines above do not reach; for example, TIMEOUT is refused in mode 0
    // but allowed in mode 12.
    EXPECT_FALSE(parser.isPermitted(0, ScriptCommand::Timeout));
    EXPECT_TRUE(parser.isPermitted(12, ScriptCommand::Timeout));
    EXPECT_FALSE(parser.isPermitted(0, ScriptCommand::Baud));
    EXPECT_TRUE(parser.isPermitted(0, ScriptCommand::PollSuspend));
    EXPECT_FALSE(parser.isPermitted(0, ScriptCommand::PollResume));
    EXPECT_TRUE(parser.isPermitted(2, ScriptCommand::SetOutstation));
    EXPECT_FALSE(parser.isPermitted(1, ScriptCommand::SetOutstation));
    EXPECT_TRUE(parser.isPermitted(8, ScriptCommand::SetTransponder));
    EXPECT_TRUE(parser.isPermitted(12, ScriptCommand::Rts));
    EXPECT_FALSE(parser.isPermitted(9, ScriptCommand::SendRequest));
    EXPECT_TRUE(parser.isPermitted(9, ScriptCommand::WaitOnConnect));
    EXPECT_FALSE(parser.isPermitted(6, ScriptCommand::CheckRecvFrame));
    EXPECT_FALSE(parser.isPermitted(6, ScriptCommand::SendFrame));
    EXPECT_TRUE(parser.isPermitted(6, ScriptCommand::SendMessage));
    // Modes no MODE line selects allow nothing.
    for (const std::int32_t mode : {5, 7, 10, 11, 13, 14, 15, 16, -1, 17})
        EXPECT_FALSE(parser.isPermitted(mode, ScriptCommand::Display)) << mode;
}

TEST(ScriptParserTest, SyntaxErrorsWinOverTheModeError)
{
    LineCompiler compiler("MODE OFF");
    // MODE OFF refuses TIMEOUT, yet a missing amount or a trailing number reports its syntax error
    // instead, because the mode check comes after the line is fully parsed; only a well-formed
    // TIMEOUT 5 gets the mode error.
    compiler.compile("TIMEOUT");
    EXPECT_EQ(compiler.error, "Unexpected End of Line");
    compiler.compile("TIMEOUT 5 5");
    EXPECT_EQ(compiler.error, "Expected 'End of Line' - found 'Number'");
    compiler.compile("TIMEOUT 5");
    EXPECT_EQ(compiler.error, "Bad Command for Selected Mode");
    // GETIP is checked when its ")" is read, before the rest of the line.
    compiler.compile("@A := GETIP(5, 1) 7");
    EXPECT_EQ(compiler.error, "Bad Command for Selected Mode");
    // ISCONNECTED and the INPUT form are never checked.
    EXPECT_NE(compiler.compile("@A := ISCONNECTED(5)"), nullptr);
    EXPECT_NE(compiler.compile("@A := INPUT \"n\", 0, 1, 0, 0"), nullptr);
}

// For each mode, every keyword from KwACK to KwWAITUSER is looked up: findReceiveKind returns true
// and sets the kind only for the keywords listed, and otherwise returns false and leaves kind at
// -1. The same keyword can carry a different kind number per mode, e.g. ALERT is 10 in mode 1, 11
// in mode 3 and 0 in mode 4. raiseReceiveKindError throws in every mode, with that mode's keyword
// list or, in mode 0, which has no kinds, with the RECEIVE refusal.
TEST(ScriptParserTest, ReceiveKindsAndTheirTextsByMode)
{
    const struct {
        std::int32_t mode;
        std::vector<std::pair<std::int32_t, std::int32_t>> kinds;
        const char* error;
    } cases[] = {
        {1,
         {{KwALERT, 10}, {KwDEVMOD, 2}, {KwEXTSTATUS, 4}, {KwTRAFFIC, 19}},
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS' or 'TRAFFIC'"},
        {6,
         {{KwALERT, 10}, {KwDEVMOD, 2}, {KwEXTSTATUS, 4}, {KwTRAFFIC, 19}},
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS' or 'TRAFFIC'"},
        {2,
         {{KwACK, 0},
          {KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwFAULTREPORT, 6},
          {KwREJECT, 13},
          {KwSTATIONSTATUS, 17},
          {KwTRAFFIC, 19}},
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'REJECT', "
         "'STATIONSTATUS', or 'TRAFFIC'"},
        {3,
         {{KwALERT, 11},
          {KwDEVDATA, 1},
          {KwDEVMOD, 3},
          {KwEXTSTATUS, 5},
          {KwOSCONTROL, 12},
          {KwTIME, 21}},
         "Expected one of 'ALERT', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'OSCONTROL' or 'TIME'"},
        {9,
         {{KwALERT, 11},
          {KwDEVDATA, 1},
          {KwDEVMOD, 3},
          {KwEXTSTATUS, 5},
          {KwOSCONTROL, 12},
          {KwTIME, 21}},
         "Expected one of 'ALERT', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'OSCONTROL' or 'TIME'"},
        {4,
         {{KwACK, 11},
          {KwALERT, 0},
          {KwDEVDATA, 1},
          {KwDEVMOD, 3},
          {KwEXTSTATUS, 5},
          {KwFAULTREPORT, 14},
          {KwOSCONTROL, 12},
          {KwRESET, 15},
          {KwSITEDATA, 16},
          {KwSTATIONSTATUS, 18},
          {KwTIME, 21}},
         "Expected one of 'ACK', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'OSCONTROL', "
         "'RESET', 'SITEDATA', 'STATIONSTATUS' or 'TIME'"},
        {8,
         {{KwACK, 0},
          {KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwFAULTREPORT, 6},
          {KwLCCMODE, 8},
          {KwREJECT, 13},
          {KwRESET, 15},
          {KwSTATIONSTATUS, 17},
          {KwTIME, 21},
          {KwTRAFFIC, 19}},
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'LCCMODE', "
         "'REJECT', 'RESET', 'STATIONSTATUS', 'TIME' or 'TRAFFIC'"},
        {12,
         {{KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwHOSTSTATUS, 7},
          {KwLINKREPORT, 9},
          {KwSTATIONSTATUS, 17},
          {KwVEHICLE, 20}},
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS', 'HOSTSTATUS', 'LINKREPORT', "
         "'STATIONSTATUS' or 'VEHICLE'"},
        {0, {}, "Cannot RECEIVE in Selected Mode"},
    };
    for (const auto& c : cases) {
        LineCompiler compiler(scripttest::modeLine(c.mode));
        for (std::int32_t keyword = KwACK; keyword <= KwWAITUSER; ++keyword) {
            // -1 marks a keyword that is no RECEIVE kind in this mode.
            std::int32_t expected = -1;
            for (const auto& k : c.kinds) {
                if (k.first == keyword)
                    expected = k.second;
            }
            std::int32_t kind = -1;
            EXPECT_EQ(compiler.parser.findReceiveKind(keyword, kind), expected >= 0)
                << c.mode << " " << keyword;
            EXPECT_EQ(kind, expected);
        }
        try {
            compiler.parser.raiseReceiveKindError();
            ADD_FAILURE();
        } catch (const SyntaxException& e) {
            EXPECT_EQ(e.getMessage(), c.error) << c.mode;
        }
    }
}

TEST(ScriptParserTest, FortyNestedParenthesesParseFortyOneOverflow)
{
    auto nested = [](int depth) {
        return "@A := " + std::string(static_cast<std::size_t>(depth), '(') + "1" +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    LineCompiler compiler("MODE OFF");
    EXPECT_NE(compiler.compile(nested(40)), nullptr);
    // After a successful parse the depth is back at 0.
    EXPECT_EQ(compiler.parser.getDepth(), 0);
    // One level more fails with no statement built, and the depth is still reset.
    EXPECT_EQ(compiler.compile(nested(41)), nullptr);
    EXPECT_EQ(compiler.error, "Expression Parser Stack Overflow");
    EXPECT_EQ(compiler.parser.getDepth(), 0);
    // The next statement starts again at depth 0.
    EXPECT_NE(compiler.compile(nested(40)), nullptr);

    // Each unary operator costs one level: 488 of them reach the limit at the primary level.
    LineCompiler unary("MODE OFF");
    EXPECT_NE(unary.compile("@A := " + std::string(487, '-') + "1"), nullptr);
    EXPECT_EQ(unary.compile("@A := " + std::string(488, '-') + "1"), nullptr);
    EXPECT_EQ(unary.error, "Expression Parser Stack Overflow");
}

// takeStatement hands the built statement over once and then returns null; a failed parseStatement
// returns false and keeps its exception in getLastError.
TEST(ScriptParserTest, TakeStatementHandsTheStatementOverOnce)
{
    LineCompiler compiler("MODE OFF");
    compiler.lexer.tokeniseContinuation("WAITSEC 1");
    ASSERT_TRUE(compiler.parser.parseStatement(compiler.lexer));
    EXPECT_NE(compiler.parser.takeStatement(), nullptr);
    EXPECT_EQ(compiler.parser.takeStatement(), nullptr);
    // A failed statement leaves nothing pending.
    compiler.lexer.tokeniseContinuation("WAITSEC");
    EXPECT_FALSE(compiler.parser.parseStatement(compiler.lexer));
    EXPECT_EQ(compiler.parser.takeStatement(), nullptr);
    EXPECT_EQ(compiler.parser.getLastError().getMessage(), "Unexpected End of Line");
}

}  // namespace
