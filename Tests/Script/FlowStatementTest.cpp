/*
 * Checks what flow-control, timing, prompt, input, display and run-script statements do when
 * executed, and the exact text of each run-time and load-time error they raise. Each case builds a
 * fresh statement through a factory lambda, runs it against a new FakeProcessor with `run`, and
 * compares either the space-joined record of processor calls or "error: " plus the
 * RuntimeException message. The second test calls `resolveLabels` on a processor that holds no
 * program, so every label lookup fails with a SyntaxException.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "FakeProcessor.h"
#include "Script/AssignmentStatement.h"
#include "Script/ConstantNode.h"
#include "Script/DisplayStatement.h"
#include "Script/IfStatement.h"
#include "Script/InputStatement.h"
#include "Script/JumpStatement.h"
#include "Script/PromptStatement.h"
#include "Script/RunScriptStatement.h"
#include "Script/ScriptException.h"
#include "Script/TimeoutStatement.h"
#include "Script/WaitStatement.h"

namespace {

// Wraps a fixed integer in a ConstantNode so a case can hand a statement an owned operand
// expression; cases that pass nullptr instead exercise the statements' null checks.
ExpressionPtr k(std::int32_t value)
{
    return std::make_unique<ConstantNode>(value);
}

// The calls a statement made, or its error text.
std::string run(MStatement& statement)
{
    // A new processor for every call keeps one case's recorded calls out of the next case's
    // result.
    FakeProcessor processor;
    try {
        statement.execute(processor);
    } catch (const RuntimeException& e) {
        // Only RuntimeException is turned into text; any other exception escapes `run` and fails
        // the whole test rather than a single case.
        return "error: " + e.getMessage();
    }
    // Calls are joined with single spaces, so a statement that calls nothing yields "", which is
    // what the IF case with a zero condition expects.
    std::string calls;
    for (const std::string& c : processor.calls)
        calls += (calls.empty() ? "" : " ") + c;
    return calls;
}

// Wait cases multiply count by unit: 35791 × 60000 = 2147460000 still fits in 32 bits, 35792 ×
// 60000 = 2147520000 exceeds 2147483647 and is held at that limit, and negative products become 0.
// Timeout accepts 0 through 86400 inclusive; a prompt without an expression passes 0 and a comms
// display without an address passes -1.
TEST(FlowStatementTest, RunTimeBehaviourAndEveryErrorText)
{
    const struct {
        // A factory rather than a stored statement, because the statements own their expressions
        // through unique_ptr and cannot sit copied in a const array; each loop pass gets its own
        // instance.
        std::function<std::unique_ptr<MStatement>()> make;
        // Either the joined calls or "error: " followed by the exception message.
        const char* result;
    } cases[] = {
        {[] { return std::make_unique<AssignmentStatement>(2, k(-5)); }, "setVariable(2,-5)"},
        {[] { return std::make_unique<AssignmentStatement>(2, nullptr); },
         "error: Null Assignment Expression"},
        {[] { return std::make_unique<AssignmentStatement>(26, k(1)); }, "error: Bad Variable"},
        {[] { return std::make_unique<AssignmentStatement>(-1, k(1)); }, "error: Bad Variable"},
        {[] { return std::make_unique<IfStatement>(k(-1), "done"); }, "jumpToLabel(done)"},
        {[] { return std::make_unique<IfStatement>(k(0), "done"); }, ""},
        {[] { return std::make_unique<IfStatement>(nullptr, "done"); },
         "error: Null IF Expression"},
        {[] { return std::make_unique<JumpStatement>("top"); }, "jumpToLabel(top)"},
        {[] { return std::make_unique<WaitStatement>(k(2), 1000); }, "wait(2000)"},
        {[] { return std::make_unique<WaitStatement>(k(35791), 60000); }, "wait(2147460000)"},
        // Beyond 32 bits the longest wait, below zero none.
        {[] { return std::make_unique<WaitStatement>(k(35792), 60000); }, "wait(2147483647)"},
        {[] { return std::make_unique<WaitStatement>(k(INT_MAX), 60000); }, "wait(2147483647)"},
        {[] { return std::make_unique<WaitStatement>(k(-1), 1000); }, "wait(0)"},
        {[] { return std::make_unique<WaitStatement>(k(INT_MIN), 60000); }, "wait(0)"},
        {[] { return std::make_unique<WaitStatement>(nullptr, 1); }, "error: Null Wait Expression"},
        {[] { return std::make_unique<TimeoutStatement>(k(0)); }, "setTimeout(0)"},
        {[] { return std::make_unique<TimeoutStatement>(k(86400)); }, "setTimeout(86400)"},
        {[] { return std::make_unique<TimeoutStatement>(k(86401)); },
         "error: Timeout 86401 out-of-range"},
        {[] { return std::make_unique<TimeoutStatement>(k(-1)); },
         "error: Timeout -1 out-of-range"},
        {[] { return std::make_unique<TimeoutStatement>(nullptr); },
         "error: Null Timeout Expression"},
        {[] { return std::make_unique<PromptStatement>("Go", "PROMPT", k(10)); },
         "prompt(Go,PROMPT,10)"},
        {[] { return std::make_unique<PromptStatement>("Click Continue", "WAITUSER", nullptr); },
         "prompt(Click Continue,WAITUSER,0)"},
        {[] { return std::make_unique<InputStatement>(2, "n", "INPUT", k(5), k(5), k(9), k(0)); },
         "requestInput(2,n,INPUT,5,5,9,0)"},
        {[] { return std::make_unique<InputStatement>(2, "n", "INPUT", k(6), k(5), k(9), k(0)); },
         "error: Minimum input 6 is greater than maximum input 5"},
        {[] { return std::make_unique<InputStatement>(2, "n", "INPUT", k(0), k(5), k(9), k(-2)); },
         "error: Input timeout -2 out-of-range"},
        // The checks come in this order: variable, the four operands, the range, the timeout.
        {[] {
             // Variable 26 fails before any of the four null operands is looked at; this text has
             // a lower-case "variable", unlike AssignmentStatement's "Bad Variable".
             return std::make_unique<InputStatement>(26, "n", "INPUT", nullptr, nullptr, nullptr,
                                                     nullptr);
         },
         "error: Bad variable"},
        {[] {
             // Variable 0 passes, so the first null operand, the minimum, is the one reported.
             return std::make_unique<InputStatement>(0, "n", "INPUT", nullptr, nullptr, nullptr,
                                                     nullptr);
         },
         "error: Null Min Expression"},
        {[] {
             // With the minimum supplied, the maximum is now the first null operand.
             return std::make_unique<InputStatement>(0, "n", "INPUT", k(9), nullptr, nullptr,
                                                     nullptr);
         },
         "error: Null Max Expression"},
        {[] {
             // Minimum and maximum are present, so the missing default is reported.
             return std::make_unique<InputStatement>(0, "n", "INPUT", k(9), k(1), nullptr, nullptr);
         },
         "error: Null Default Expression"},
        {[] {
             // Only the timeout is null; the following case supplies it as -1 and still gets the
             // range error, showing min > max is checked before the timeout's range.
             return std::make_unique<InputStatement>(0, "n", "INPUT", k(9), k(1), k(0), nullptr);
         },
         "error: Null Timeout Expression"},
        {[] { return std::make_unique<InputStatement>(0, "n", "INPUT", k(9), k(1), k(0), k(-1)); },
         "error: Minimum input 9 is greater than maximum input 1"},
        {[] { return std::make_unique<DisplayStatement>(0, "Hi", "Cap", 1, nullptr); },
         "display(Hi,Cap,1)"},
        {[] { return std::make_unique<DisplayStatement>(0, "", "DISPLAY", 0, nullptr); },
         "display(,DISPLAY,0)"},
        {[] { return std::make_unique<DisplayStatement>(1, "", "DISPLAY", 1, nullptr); },
         "displayCheckStatistics()"},
        {[] { return std::make_unique<DisplayStatement>(2, "", "DISPLAY", 1, nullptr); },
         "displayCommsStatistics(-1)"},
        {[] { return std::make_unique<DisplayStatement>(2, "", "DISPLAY", 1, k(255)); },
         "displayCommsStatistics(255)"},
        {[] { return std::make_unique<DisplayStatement>(2, "", "DISPLAY", 1, k(256)); },
         "error: Address out-of-range"},
        {[] { return std::make_unique<DisplayStatement>(2, "", "DISPLAY", 1, k(-1)); },
         "error: Address out-of-range"},
        {[] { return std::make_unique<DisplayStatement>(3, "", "DISPLAY", 1, nullptr); },
         "error: Unrecognized DISPLAY Type"},
        {[] { return std::make_unique<RunScriptStatement>("next.scr"); }, "runScript(next.scr)"},
    };
    // Each case is built and executed in turn; a failing case is reported and the loop carries on.
    for (const auto& c : cases) {
        auto statement = c.make();
        EXPECT_EQ(run(*statement), c.result);
    }
}

TEST(FlowStatementTest, LabelChecksAtLoadTime)
{
    FakeProcessor processor;  // no program: no label exists
    IfStatement ifs(k(1), "nowhere");
    try {
        ifs.resolveLabels(processor);
        // Reached only if `resolveLabels` returns normally; only SyntaxException is caught, so an
        // exception of any other type fails the test.
        ADD_FAILURE();
    } catch (const SyntaxException& e) {
        EXPECT_EQ(e.getMessage(), "Undefined label 'nowhere'");
    }
    JumpStatement jump("gone");
    try {
        jump.resolveLabels(processor);
        ADD_FAILURE();
    } catch (const SyntaxException& e) {
        EXPECT_EQ(e.getMessage(), "Undefined label 'gone'");
    }
    // Other statements check nothing.
    TimeoutStatement timeout(k(1));
    // Timeout names no label, so on the same label-less processor `resolveLabels` must not throw.
    EXPECT_NO_THROW(timeout.resolveLabels(processor));
}

}  // namespace
