/*
 * Checks the script expression language from text to value: the tree the parser builds for each
 * mix of operators, the 32-bit results of evaluation, division by zero, when the EXISTS family
 * consults the runtime, and how an expression list turns into bytes. Parsing goes through
 * scripttest::LineCompiler, and evaluation runs against a FakeProcessor whose call log shows which
 * runtime queries an expression made.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "FakeProcessor.h"
#include "Script/BinaryOperator.h"
#include "Script/ExpressionListStatement.h"
#include "ScriptTestSupport.h"

using scripttest::LineCompiler;

namespace {

TEST(ExpressionTest, GrammarBuildsTheseTrees)
{
    // Each case pairs source text with the tree text the compiler prints, or the "error: " text it
    // gives instead. Nesting shows binding: "1 + 2 * 3" puts the product inside the sum, "8 - 2 -
    // 1" nests the first subtraction on the left, and "3 - - 2" matches "3 - -2" because a spaced
    // minus is still read as unary.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"1 + 2 * 3", "b15(1,b13(2,3))"},
        {"8 - 2 - 1", "b11(b11(8,2),1)"},
        {"1 << 2 + 1", "b16(1,b15(2,1))"},
        {"@A & 1 = 0", "b0(@A,b4(1,0))"},
        {"1 < 2 < 3", "b7(b7(1,2),3)"},
        {"3 - -2", "b11(3,u4(2))"},
        {"3 - - 2", "b11(3,u4(2))"},
        {"+5", "5"},
        {"- - 5", "u4(u4(5))"},
        {"- EXISTS 5 + 1", "b15(u4(u1(5)),1)"},
        {"~1 | !0 ^ 2", "b1(u0(1),b2(u5(0),2))"},
        {"1 || 0 && 1", "b10(1,b9(0,1))"},
        {"1 != 2 >= 3", "b14(1,b6(2,3))"},
        {"4 > 3 <= 2 >> 1", "b8(b5(4,3),b17(2,1))"},
        {"7 % 3 / 2", "b3(b12(7,3),2)"},
        {"(1 + 2) * 3", "b13(b15(1,2),3)"},
        {"EXISTSTPR 1 + EXISTSOS 2", "b15(u2(1),u3(2))"},
        {"RX[0]", "u7(0)"},
        {"TX[@B + 1]", "u8(b15(@B,1))"},
        {"ELAPSED", "ELAPSED"},
        {"CHECKPASSED + CHECKFAILED + CHECKTIMEDOUT", "b15(b15(check0,check1),check2)"},
        {"CTS & DSR", "b0(circuit0,circuit1)"},
        {"ISCONNECTED(5)", "ISCONNECTED(5)"},
        {"VEHICLE[@A].speed", "field0(@A,.speed)"},
        {"VEHICLE[0].timestamp.hours", "field0(0,.timestamp.hours)"},
        {"VEHICLE[0].exists", "exists0(0,.exists)"},
        {"ALERT[1].exists", "exists1(1,.exists)"},
        {"ALERT[1].data", "field1(1,.data)"},
        {"ALERT[0].speed", "error: Invalid field"},
        {"VEHICLE[0].type", "error: Invalid field"},
        {"1 +", "error: Unexpected End of Line"},
        {"RX 0", "error: Expected '[' - found 'Number'"},
        {"\"s\"", "error: Unexpected String"},
    };
    for (const auto& c : cases) {
        LineCompiler compiler("MODE OFF");
        EXPECT_EQ(compiler.expression(c.text), c.tree) << c.text;
    }
    // GETIP and GETPORT are accepted only when the mode line selects INSTATION; the same text
    // under MODE OFF yields the mode error.
    LineCompiler instation("MODE INSTATION 1");
    EXPECT_EQ(instation.expression("GETIP(5, 1) + GETPORT(5)"), "b15(GETIP(5,1),GETPORT(5))");
    LineCompiler off("MODE OFF");
    EXPECT_EQ(off.expression("GETIP(5, 1)"), "error: Bad Command for Selected Mode");
    EXPECT_EQ(off.expression("GETPORT(5)"), "error: Bad Command for Selected Mode");
}

// The text is tokenised as a continuation line, parsed into a tree and evaluated against the
// processor, so every runtime query the expression makes lands in the processor's call log.
std::int32_t valueOf(const std::string& text, FakeProcessor& processor)
{
    LineCompiler compiler("MODE OFF");
    compiler.lexer.tokeniseContinuation(text);
    ExpressionPtr e = compiler.parser.parseExpression(compiler.lexer);
    return e->evaluate(processor);
}

TEST(ExpressionTest, ValuesWrapOnThirtyTwoBits)
{
    FakeProcessor processor;
    // Variable 0 holds 1 while the cases run, yet "@A & 1 = 0" is still 0: the comparison binds
    // tighter, giving @A & 0.
    processor.variables.set(0, 1);
    // Division truncates toward zero and the remainder takes the dividend's sign (7 / -2 = -3, -7
    // % 2 = -1). Shift counts wrap at 32 (1 << 33 = 1 << 1 = 2). Right shifts copy the sign bit,
    // so 0x80000000 >> 4 is 0xF8000000. Sums and products keep the low 32 bits, so 65536 * 65536
    // is 0.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"8 - 2 - 1", 5},
        {"1 << 2 + 1", 8},
        {"@A & 1 = 0", 0},
        {"1 < 2 < 3", 1},
        {"3 - -2", 5},
        {"7 / -2", -3},
        {"7 % -2", 1},
        {"-7 / 2", -3},
        {"-7 % 2", -1},
        {"1 << 33", 2},
        {"-8 >> 1", -4},
        {"-1 >> 31", -1},
        {"0x80000000 >> 4", static_cast<std::int32_t>(0xF8000000u)},
        {"0x40000000 >> 30", 1},
        {"2147483647 + 1", INT_MIN},
        {"- 2147483648", INT_MIN},
        {"-2147483648 - 1", INT_MAX},
        {"65536 * 65536", 0},
        {"0x7FFFFFFF * 2", -2},
        {"~0", -1},
        {"!5", 0},
        {"!0", 1},
        {"5 && 0", 0},
        {"5 || 0", 1},
        {"3 >= 3", 1},
        {"3 > 3", 0},
        {"-1 < 0", 1},
        {"3 <= 2", 0},
        {"3 != 2", 1},
        {"6 ^ 3", 5},
        {"6 | 3", 7},
        {"6 & 3", 2},
        // The one quotient that does not fit wraps; its remainder is 0.
        {"-2147483648 / -1", INT_MIN},
        {"-2147483648 % -1", 0},
        {"+ - 4", -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(c.text, processor), c.value) << c.text;
}

TEST(ExpressionTest, DivisionByZeroAndBothOperandsAlwaysEvaluated)
{
    FakeProcessor processor;
    // Each of these throws, including "0 && 1 / 0" and "1 || 1 % 0": && and || compute both
    // operands, so a zero divisor on the right is reached even when the left side already decides
    // the answer.
    for (const char* text : {"5 / 0", "5 % 0", "0 && 1 / 0", "1 || 1 % 0"}) {
        try {
            valueOf(text, processor);
            ADD_FAILURE() << text;
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.getMessage(), "Division by zero") << text;
        }
    }
    // The log is emptied first, so only this expression's calls are compared; the RX[3] read on
    // the right is logged although the left operand is 0.
    processor.clearCalls();
    EXPECT_EQ(valueOf("0 && RX[3]", processor), 0);
    EXPECT_EQ(processor.calls, (std::vector<std::string>{"receivedByteAt(3)"}));
}

TEST(ExpressionTest, ExistsAsksTheRuntimeOnlyForAddresses)
{
    FakeProcessor processor;
    processor.answers["deviceExists"] = 1;
    processor.answers["transponderExists"] = 1;
    processor.answers["outstationExists"] = 1;
    // With every existence answer set to 1, operands 256 and -1 still give 0 and leave the log
    // empty, so they are rejected before the processor is asked. Operands 0, 7 and 255 are passed
    // through.
    EXPECT_EQ(valueOf("EXISTS 256", processor), 0);
    EXPECT_EQ(valueOf("EXISTS -1", processor), 0);
    EXPECT_EQ(valueOf("EXISTSTPR 256", processor), 0);
    EXPECT_EQ(valueOf("EXISTSOS -1", processor), 0);
    EXPECT_TRUE(processor.calls.empty());
    EXPECT_EQ(valueOf("EXISTS 255", processor), 1);
    EXPECT_EQ(valueOf("EXISTSTPR 0", processor), 1);
    EXPECT_EQ(valueOf("EXISTSOS 7", processor), 1);
    EXPECT_EQ(processor.calls,
              (std::vector<std::string>{"deviceExists(255)", "transponderExists(0)",
                                        "outstationExists(7)"}));
}

TEST(ExpressionTest, ByteListsKeepTheLowEightBits)
{
    FakeProcessor processor;
    ExpressionListStatement* list = nullptr;
    struct Concrete : ExpressionListStatement {
        std::int32_t execute(ProcessorInterface&) override { return 0; }
    } statement;
    list = &statement;
    list->addExpression(std::make_unique<ConstantNode>(0x1FF));
    list->addExpression(std::make_unique<ConstantNode>(-1));
    list->addExpression(std::make_unique<ConstantNode>(256));
    // The starting {9, 9} vanishes, so evaluateBytes replaces the sequence rather than appending.
    // Each value keeps its low eight bits (0x1FF and -1 give 0xFF, 256 gives 0x00). The third
    // argument is the first position evaluated: 1 yields two bytes, and 3, the count, yields none.
    ByteSequence bytes{9, 9};
    list->evaluateBytes(processor, bytes, 0);
    EXPECT_EQ(bytes, (ByteSequence{0xFF, 0xFF, 0x00}));
    list->evaluateBytes(processor, bytes, 1);
    EXPECT_EQ(bytes, (ByteSequence{0xFF, 0x00}));
    list->evaluateBytes(processor, bytes, 3);
    EXPECT_TRUE(bytes.empty());
    // evaluateAt returns the full value without masking, and 0 for a position past the end.
    EXPECT_EQ(list->evaluateAt(processor, 3), 0);
    EXPECT_EQ(list->evaluateAt(processor, 0), 0x1FF);

    // The null entry, added fourth, is reported with its zero-based position 3 when the list is
    // evaluated.
    list->addExpression(nullptr);
    try {
        list->evaluateBytes(processor, bytes, 0);
        ADD_FAILURE();
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.getMessage(), "Null Expression at Position 3");
    }
}

}  // namespace
