/*
 * Tests how Program loads a script file and steps through its statements, using ProgramFixture.
 * The cases cover error records numbered by physical line, limits on expression depth and line
 * length, continued lines, labels, MODE handling, empty files, CR-LF line ends, the viewer hook
 * and a corpus script. load returns the number of errors it recorded, and records() returns the
 * log records written since its previous call. FakeProcessor writes each call it receives as text
 * into processor.calls, so a test can compare what the statements did, in order. Deep expressions
 * run on a thread with an explicit 8 MB stack.
 */
#include "Script/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <pthread.h>

#include "ProgramFixture.h"
#include "Script/ScriptPainter.h"
#include "Script/ScriptParser.h"
#include "Support/SourceTree.h"

namespace {

using Records = std::vector<std::string>;

// Runs the work on a thread of its own with an 8 MB stack, the size the script's driver thread
// gets.
void onEightMegabyteStack(std::function<void()> work)
{
    // pthread is used directly because std::thread offers no way to set the stack size.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{8} << 20), 0);
    pthread_t thread;
    // The capture-free lambda converts to a plain thread function. work is passed by address and
    // outlives the thread, because the join comes before this function returns.
    const int created = pthread_create(
        &thread, &attributes,
        [](void* task) -> void* {
            (*static_cast<std::function<void()>*>(task))();
            return nullptr;
        },
        &work);
    // The attributes can go once the thread is created; the new thread does not depend on them.
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    // Blocks until the work is done, so the test's state is never touched by two threads at once.
    pthread_join(thread, nullptr);
}

// "@A := 1" and the additions "+1", 120 a line on continued lines, then "@B := 2". The sum ends
// on the line returned in lastLine.
std::string longSum(int additions, int& lastLine)
{
    std::string text = "MODE OFF\n@A := 1 ...\n";
    lastLine = 2;
    // Example: 250 additions give lines of 120, 120 and 10. The first two end in " ..." to
    // continue, and lastLine ends at 5.
    for (int left = additions; left > 0;) {
        const int now = std::min(left, 120);
        left -= now;
        std::string line;
        for (int i = 0; i < now; ++i)
            line += "+1";
        text += line + (left > 0 ? " ...\n" : "\n");
        ++lastLine;
    }
    // @B := 2 always lands on lastLine + 1.
    return text + "@B := 2\n";
}

TEST_F(ProgramFixture, ErrorsAreRecordedWithPhysicalLineNumbers)
{
    EXPECT_EQ(loadLines({"MODE OSTPR NOCONFIG", "", "12b", "THEN", "WAITSEC 1"}), 2);
    EXPECT_EQ(records(), (Records{"SYNTAX ERROR AT LINE 3\tBad token at line 3",
                                  "SYNTAX ERROR AT LINE 4\tUnexpected Keyword THEN at line 4"}));
    ASSERT_EQ(program().getStatementCount(), 1u);
    EXPECT_EQ(program().getStatement(0).getLine(), 5);
    EXPECT_EQ(program().getMode(), 3);
    // NOCONFIG turns off the use of a configuration.
    EXPECT_FALSE(program().usesConfiguration());
}

TEST_F(ProgramFixture, ExpressionsNestAtMostToTheLimitAndRunOnAnEightMegabyteStack)
{
    int lastLine = 0;
    // Exactly the limit: kMaxExpressionDepth additions of 1 on top of the first 1.
    const std::string atLimit = longSum(ScriptParser::kMaxExpressionDepth, lastLine);
    // Loading, stepping and clearing all run on the large stack, so building the deep tree and
    // tearing it down both get the stack size of the driver thread.
    onEightMegabyteStack([&] {
        ASSERT_EQ(loadText(atLimit), 0);
        ASSERT_EQ(program().getStatementCount(), 2u);
        EXPECT_TRUE(program().step());
        // 1 plus kMaxExpressionDepth ones gives kMaxExpressionDepth + 1.
        EXPECT_EQ(processor.variables.get(0), ScriptParser::kMaxExpressionDepth + 1);
        program().clear();
    });

    // One more fails as the script loads; the next statement still compiles.
    const std::string overLimit = longSum(ScriptParser::kMaxExpressionDepth + 1, lastLine);
    // One addition more is one load error. The sum is dropped, but @B := 2 still compiles as the
    // only statement.
    EXPECT_EQ(loadText(overLimit), 1);
    const std::string at = " at line " + std::to_string(lastLine);
    EXPECT_EQ(records(), (Records{"SYNTAX ERROR AT LINE " + std::to_string(lastLine) +
                                  "\tExpression Too Deep (more than 1000 nested operators)" + at}));
    ASSERT_EQ(program().getStatementCount(), 1u);
    EXPECT_EQ(program().getStatement(0).getLine(), lastLine + 1);
}

TEST_F(ProgramFixture, VeryLongSumsFailToLoadOnTheDriverThreadAndOnTheWindowThread)
{
    int lastLine = 0;
    // 1000 lines of 120 additions, loaded, run and closed on a driver thread's stack.
    const std::string thousandLines = longSum(1000 * 120, lastLine);
    onEightMegabyteStack([&] {
        // The far-too-deep sum fails with a single error rather than one per line.
        EXPECT_EQ(loadText(thousandLines), 1);
        EXPECT_EQ(records().size(), 1u);
        ASSERT_EQ(program().getStatementCount(), 1u);
        // The remaining statement, @B := 2, runs once, and the next step reports the end.
        EXPECT_TRUE(program().step());
        EXPECT_FALSE(program().step());
        program().clear();
    });
    // 3000 such lines, loaded and closed here.
    EXPECT_EQ(loadText(longSum(3000 * 120, lastLine)), 1);
    EXPECT_EQ(lastLine, 3002);
    ASSERT_EQ(records().size(), 1u);
    program().clear();
    EXPECT_EQ(program().getStatementCount(), 0u);
}

TEST_F(ProgramFixture, LinesOf255CharactersAreAcceptedAnd256Rejected)
{
    // 9 + 246 = 255 characters; the next string is one longer.
    const std::string fits = "@A := 1 ;" + std::string(246, 'x');
    const std::string tooLong = "@A := 1 ;" + std::string(247, 'x');
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_EQ(loadLines({"WAITSEC 1", "", "", fits, "  \t" + tooLong + "\t ", "@B := 2"}), 1);
    EXPECT_EQ(records(),
              (Records{"SYNTAX ERROR AT LINE 5\tLine 5 is too long (maximum 255 characters)"}));
    ASSERT_EQ(program().getStatementCount(), 3u);
    EXPECT_EQ(program().getStatement(1).getLine(), 4);
    EXPECT_EQ(program().getStatement(2).getLine(), 6);
}

TEST_F(ProgramFixture, ContinuedStatementTakesTheLineItEndsOn)
{
    EXPECT_EQ(
        loadLines({"MODE TPROS 5", "WAITSEC 1", "@A := 1 + ...", "   2", "", "TIMEOUT 90000"}), 0);
    ASSERT_EQ(program().getStatementCount(), 3u);
    // A continued statement takes the number of its last line, 4.
    EXPECT_EQ(program().getStatement(1).getLine(), 4);
    EXPECT_TRUE(program().step());
    EXPECT_TRUE(program().step());
    EXPECT_EQ(processor.variables.get(0), 3);
    // The runtime error ends the run: step returns false and the error is recorded.
    EXPECT_FALSE(program().step());
    EXPECT_EQ(records(),
              (Records{"RUNTIME ERROR AT LINE 6\tTimeout 90000 out-of-range at line 6"}));
    EXPECT_EQ(program().getProgramCounter(), 0u);
    // The next run starts again at the first statement.
    processor.clearCalls();
    EXPECT_TRUE(program().step());
    // WAITSEC 1 reaches the processor as wait(1000), in milliseconds.
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"wait(1000)"}));
}

TEST_F(ProgramFixture, LabelsBeforeTheFirstAndAfterTheLastStatement)
{
    // LABEL lines are not statements, so six lines give four statements; the label first has no
    // statement before it, and last has none after it.
    EXPECT_EQ(loadLines({"LABEL first", "@A := @A + 1", "IF @A < 3 THEN first", "JUMP last",
                         "WAITSEC 9", "LABEL last"}),
              0);
    ASSERT_EQ(program().getStatementCount(), 4u);
    std::vector<std::string> run;
    while (program().step()) {
    }
    EXPECT_EQ(processor.variables.get(0), 3);
    // A counts 1, 2, 3; the IF jumps back while A < 3, then JUMP last skips WAITSEC 9.
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"setVariable(0,1)", "jumpToLabel(first)",
                                                         "setVariable(0,2)", "jumpToLabel(first)",
                                                         "setVariable(0,3)", "jumpToLabel(last)"}));
    EXPECT_TRUE(program().labelExists("first"));
    // Label names are case-sensitive.
    EXPECT_FALSE(program().labelExists("FIRST"));
    // A jump at run time to an unknown label throws SyntaxException.
    EXPECT_THROW(program().jumpToLabel("nowhere"), SyntaxException);
    // After the end the counter is back at 0.
    EXPECT_EQ(program().getProgramCounter(), 0u);
}

TEST_F(ProgramFixture, UndefinedLabelDropsTheStatementAndTheLoadGoesOn)
{
    // JUMP later refers to a label defined further down, which is allowed. The two jumps to
    // unknown labels are each dropped with an error.
    EXPECT_EQ(
        loadLines({"JUMP later", "JUMP nowhere", "IF 1 THEN gone", "LABEL later", "WAITMILLI 5"}),
        2);
    EXPECT_EQ(records(), (Records{"SYNTAX ERROR AT LINE 2\tUndefined label 'nowhere' at line 2",
                                  "SYNTAX ERROR AT LINE 3\tUndefined label 'gone' at line 3"}));
    ASSERT_EQ(program().getStatementCount(), 2u);
    EXPECT_EQ(program().getStatement(1).getLine(), 5);
}

TEST_F(ProgramFixture, PassOneErrorsAndModeAnywhere)
{
    EXPECT_EQ(loadLines({"TIMEOUT 5", "LABEL A", "LABEL A", "LABEL 12b", "MODE TPROS 5",
                         "MODE OSTPR 3", "MODE FOO"}),
              5);
    EXPECT_EQ(records(),
              (Records{"SYNTAX ERROR AT LINE 3\tLabel 'A' re-defined at line 3",
                       "SYNTAX ERROR AT LINE 4\tExpected 'Label' - found 'Error' at line 4",
                       "SYNTAX ERROR AT LINE 6\tRepeated MODE Command at line 6",
                       "SYNTAX ERROR AT LINE 7\tExpected one of 'LCCTPR', 'TPROS', 'TPRLCC', "
                       "'OSTPR', 'INSTATION', 'OUTSTATION', 'IPINSTLCC', 'ENGTERM' or 'OFF' at "
                       "line 7",
                       "SYNTAX ERROR AT LINE 4\tBad token at line 4"}));
    // TIMEOUT above the MODE line obeys that MODE (allowed in TPROS, not in OFF).
    EXPECT_EQ(program().getStatementCount(), 1u);
    // The first MODE line wins, TPROS with address 5, and the repeated and unknown MODE lines are
    // errors.
    EXPECT_EQ(program().getMode(), 1);
    EXPECT_EQ(program().getModeAddress(), 5);
    EXPECT_TRUE(program().usesConfiguration());
}

TEST_F(ProgramFixture, EmptyFilesAndClear)
{
    // An empty file is not an error and gives no statements.
    EXPECT_EQ(loadText(""), 0);
    EXPECT_EQ(program().getStatementCount(), 0u);
    EXPECT_FALSE(program().step());
    // Lines holding only blanks and tabs are skipped the same way.
    EXPECT_EQ(loadText("\n\n   \n\t\n"), 0);
    EXPECT_FALSE(program().step());
    EXPECT_TRUE(records().empty());

    EXPECT_EQ(loadLines({"MODE TPROS 5", "WAITSEC 1"}), 0);
    EXPECT_EQ(program().getStatementCount(), 1u);
    program().clear();
    EXPECT_EQ(program().getStatementCount(), 0u);
    // clear also resets the mode to 0.
    EXPECT_EQ(program().getMode(), 0);
    EXPECT_FALSE(program().step());
    EXPECT_EQ(painter.getLineCount(), 1);
}

TEST_F(ProgramFixture, CarriageReturnLineEndsReadLikeLineFeeds)
{
    EXPECT_EQ(loadText("MODE TPROS 5\r\nWAITSEC 1\r\n\r\nJUMP x\r\nLABEL x\r\n"), 0);
    EXPECT_EQ(program().getStatementCount(), 2u);
    EXPECT_EQ(program().getStatement(1).getLine(), 4);
}

TEST_F(ProgramFixture, ViewerGetsOneLinePerEntryAndTheHookAfterLoading)
{
    int hooked = 0;
    painter.setViewerHook([&] { ++hooked; });
    // Four lines and the empty text after the last line feed: five entries and the open line.
    EXPECT_EQ(loadLines({"WAITSEC 1", "", "12b", "@A := 1 ; note"}), 1);
    // The hook runs once per load, after the lines are handed to the viewer.
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(painter.getLineCount(), 6);
    // Removes the hook, whose lambda refers to this test's local counter.
    painter.setViewerHook(nullptr);
}

}  // namespace

namespace {

TEST_F(ProgramFixture, FlowScriptRunsItsStatementsAgainstTheProcessor)
{
    // The corpus script is read from the source tree, not written into the temporary folder.
    const auto corpus = (testsupport::sourceRoot() / "Tests" / "Script") / "Corpus" / "flow.scr";
    EXPECT_EQ(loadFile(corpus), 0);
    // The reply the fake gives to elapsedTime.
    processor.answers["elapsedTime"] = 7;
    int steps = 0;
    // steps counts only the steps that returned true, capped at 100; 27 means the script reached
    // its end on the 28th step.
    while (program().step() && ++steps < 100) {
    }
    EXPECT_EQ(steps, 27);
    const std::vector<std::string> expected = {
        "setTimeout(10)",
        "setVariable(0,2)",
        "jumpToLabel(start)",
        "setTimeout(10)",
        "setVariable(0,4)",
        "jumpToLabel(next)",
        "requestInput(1,How many?,Count,0,10,5,30)",
        "requestInput(2,Again?,INPUT,0,1,0,0)",
        "prompt(Ready,Step,10)",
        "prompt(Ready,PROMPT,10)",
        "prompt(Ready,PROMPT,0)",
        "prompt(Click Continue,WAITUSER,0)",
        "display(Tries: @A,Result,1)",
        "displayCheckStatistics()",
        "displayCommsStatistics(-1)",
        "display(,DISPLAY,0)",
        "wait(250)",
        "wait(1)",
        "wait(2000)",
        "wait(60000)",
        "wait(0)",
        "vehicleExists(0)",
        "alertField(4,.sequence)",
        "receivedByteAt(0)",
        "transmittedByteAt(1)",
        "elapsedTime()",
        "setVariable(3,255)",
        "checkPassed()",
        "checkFailed()",
        "checkTimedOut()",
        "circuitValue(0)",
        "circuitValue(1)",
        "isConnected(5)",
        "setVariable(4,0)",
        "deviceExists(5)",
        "transponderExists(5)",
        "outstationExists(5)",
        "setVariable(5,1)",
        "runScript(next.scr)",
    };
    // The whole run, compared in order, including the texts and numbers each call received.
    EXPECT_EQ(processor.calls, expected);
    // The corpus script loads and runs without a single record.
    EXPECT_TRUE(records().empty());
}

}  // namespace
