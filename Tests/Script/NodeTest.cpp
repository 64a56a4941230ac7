/*
 * Tests the script's expression nodes against a fake runtime that returns preset answers to named
 * queries and records each call as text. One test builds each node with a missing operand or an
 * out-of-range code and checks the exact RuntimeException message raised when it is evaluated.
 * Another checks that each query node returns the fake's answer after exactly one recorded call. A
 * third covers number/mask units and how a CheckSequence matches bytes with them. The last checks
 * field-name lookups in the vehicle and alert tables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeProcessor.h"
#include "Script/BinaryOperator.h"
#include "Script/CheckResultNode.h"
#include "Script/CheckSequence.h"
#include "Script/CircuitValue.h"
#include "Script/ConstantNode.h"
#include "Script/ElapsedNode.h"
#include "Script/FieldOperator.h"
#include "Script/FieldOperatorBool.h"
#include "Script/FieldTable.h"
#include "Script/GetIpNode.h"
#include "Script/GetPortNode.h"
#include "Script/IsConnectedNode.h"
#include "Script/NumberMaskAdapter.h"
#include "Script/NumberMaskPair.h"
#include "Script/ScriptException.h"
#include "Script/UnaryOperator.h"
#include "Script/VariableNode.h"

namespace {

// Gives a fresh constant operand for each use, since every node built here takes ownership of its
// sub-expressions and one operand cannot serve two nodes.
ExpressionPtr k(std::int32_t value)
{
    return std::make_unique<ConstantNode>(value);
}

// Returns the message of a RuntimeException thrown by run, or "no error" when run returns
// normally; any other exception escapes and fails the test.
std::string errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const RuntimeException& e) {
        return e.getMessage();
    }
    return "no error";
}

TEST(NodeTest, EveryErrorTextOfTheNodes)
{
    FakeProcessor p;
    // The out-of-range inputs are operator codes 18, 9, 2 and -1, variable indices 26 and -1, and
    // check-result kind 3. A FieldOperator or FieldOperatorBool with a bad kind reports the
    // unary-operator text. GetIpNode checks its address before its part number, so with both null
    // it reports the address.
    const struct {
        const char* text;
        std::function<ExpressionPtr()> make;
    } cases[] = {
        {"Null Left and Right Sub-Expressions",
         [] { return std::make_unique<BinaryOperator>(BinaryPlus, nullptr, nullptr); }},
        {"Null Left Sub-Expression",
         [] { return std::make_unique<BinaryOperator>(BinaryPlus, nullptr, k(1)); }},
        {"Null Right Sub-Expression",
         [] { return std::make_unique<BinaryOperator>(BinaryPlus, k(1), nullptr); }},
        {"Unrecognised Binary Operator",
         [] { return std::make_unique<BinaryOperator>(18, k(1), k(1)); }},
        {"Division by zero",
         [] { return std::make_unique<BinaryOperator>(BinaryDivide, k(1), k(0)); }},
        {"Null Expression Pointer",
         [] { return std::make_unique<UnaryOperator>(UnaryMinus, nullptr); }},
        {"Unrecognised Unary Operator", [] { return std::make_unique<UnaryOperator>(9, k(1)); }},
        {"Bad Variable", [] { return std::make_unique<VariableNode>(26); }},
        {"Bad Variable", [] { return std::make_unique<VariableNode>(-1); }},
        {"Unrecognized CheckResult type", [] { return std::make_unique<CheckResultNode>(3); }},
        {"Null Address Expression", [] { return std::make_unique<IsConnectedNode>(nullptr); }},
        {"Null Address Expression", [] { return std::make_unique<GetIpNode>(nullptr, nullptr); }},
        {"Null Part Number Expression", [] { return std::make_unique<GetIpNode>(k(5), nullptr); }},
        {"Null Address Expression", [] { return std::make_unique<GetPortNode>(nullptr); }},
        {"Null Expression Pointer",
         [] { return std::make_unique<FieldOperator>(0, nullptr, ".speed"); }},
        {"Unrecognised Unary Operator",
         [] { return std::make_unique<FieldOperator>(2, k(0), ".speed"); }},
        {"Null Expression Pointer",
         [] { return std::make_unique<FieldOperatorBool>(1, nullptr, ".exists"); }},
        {"Unrecognised Unary Operator",
         [] { return std::make_unique<FieldOperatorBool>(-1, k(0), ".exists"); }},
    };
    for (const auto& c : cases) {
        // Construction stays outside errorOf, so a node that threw while being built would end the
        // test instead of being compared as its error.
        ExpressionPtr node = c.make();
        EXPECT_EQ(errorOf([&] { node->evaluate(p); }), c.text);
    }
    // A node's errors pass through the nodes above it.
    BinaryOperator outer(BinaryPlus, k(1), std::make_unique<VariableNode>(30));
    // Index 30 is rejected just as 26 is, and the sum is never completed, so the inner message
    // reaches the caller unchanged.
    EXPECT_EQ(errorOf([&] { outer.evaluate(p); }), "Bad Variable");
}

TEST(NodeTest, QueryNodesAskTheRuntimeOnce)
{
    FakeProcessor p;
    // Each runtime query returns the answer mapped to its name, and the fake records the call with
    // its evaluated arguments, so a case checks both the value and the exact call text.
    p.answers = {{"elapsedTime", 1234},    {"checkPassed", 1},       {"checkFailed", 0},
                 {"checkTimedOut", 0},     {"isConnected", 1},       {"getIpAddressPart", 192},
                 {"getPort", 10001},       {"vehicleField", 88},     {"alertField", 3},
                 {"vehicleExists", 0x101}, {"alertExists", 1},       {"circuitValue", 1},
                 {"receivedByteAt", 0x21}, {"transmittedByteAt", -1}};
    // Variable 1 holds 4, which the VariableNode case must read without any runtime call.
    p.variables.set(1, 4);
    // CheckResultNode kinds 0, 1 and 2 map to the passed, failed and timed-out queries, and
    // FieldOperator kinds 0 and 1 map to vehicle and alert fields. vehicleExists answers 0x101,
    // and the node yields 0x101 & 0xFF = 1.
    const struct {
        std::function<ExpressionPtr()> make;
        std::int32_t value;
        const char* call;
    } cases[] = {
        {[] { return std::make_unique<ElapsedNode>(); }, 1234, "elapsedTime()"},
        {[] { return std::make_unique<CheckResultNode>(0); }, 1, "checkPassed()"},
        {[] { return std::make_unique<CheckResultNode>(1); }, 0, "checkFailed()"},
        {[] { return std::make_unique<CheckResultNode>(2); }, 0, "checkTimedOut()"},
        {[] { return std::make_unique<IsConnectedNode>(k(7)); }, 1, "isConnected(7)"},
        {[] { return std::make_unique<GetIpNode>(k(7), k(1)); }, 192, "getIpAddressPart(7,1)"},
        {[] { return std::make_unique<GetPortNode>(k(7)); }, 10001, "getPort(7)"},
        {[] { return std::make_unique<FieldOperator>(0, k(2), ".speed"); }, 88,
         "vehicleField(2,.speed)"},
        {[] { return std::make_unique<FieldOperator>(1, k(2), ".type"); }, 3,
         "alertField(2,.type)"},
        // The existence answer is cut to its low 8 bits.
        {[] { return std::make_unique<FieldOperatorBool>(0, k(2), ".exists"); }, 1,
         "vehicleExists(2)"},
        {[] { return std::make_unique<FieldOperatorBool>(1, k(2), ".exists"); }, 1,
         "alertExists(2)"},
        {[] { return std::make_unique<CircuitValue>(1); }, 1, "circuitValue(1)"},
        {[] { return std::make_unique<UnaryOperator>(UnaryReceived, k(0)); }, 0x21,
         "receivedByteAt(0)"},
        {[] { return std::make_unique<UnaryOperator>(UnaryTransmitted, k(-1)); }, -1,
         "transmittedByteAt(-1)"},
        {[] { return std::make_unique<UnaryOperator>(UnaryPlus, k(-9)); }, -9, ""},
        {[] { return std::make_unique<VariableNode>(1); }, 4, ""},
    };
    for (const auto& c : cases) {
        // Clearing first stops one case's call from counting against the next.
        p.clearCalls();
        ExpressionPtr node = c.make();
        EXPECT_EQ(node->evaluate(p), c.value) << c.call;
        // An empty call text marks the nodes that must compute their value without asking the
        // runtime: UnaryPlus on -9 and the variable read.
        EXPECT_EQ(p.calls.size(), std::string(c.call).empty() ? 0u : 1u) << c.call;
        if (!p.calls.empty())
            EXPECT_EQ(p.calls[0], c.call);
    }
}

TEST(NodeTest, NumberMasksAndTheUnitsTheyMake)
{
    FakeProcessor p;
    // The adapter keeps all of 0x1FF as its value under a full mask. Its text shows only the low
    // byte, as two upper-case hex digits followed by h, so 0x1FF gives FFh and 10 gives 0Ah.
    NumberMaskAdapter adapter(k(0x1FF));
    EXPECT_EQ(adapter.value(p), 0x1FF);
    EXPECT_EQ(adapter.mask(), 0xFFFFFFFFu);
    EXPECT_EQ(adapter.text(p), "FFh");
    EXPECT_EQ(NumberMaskAdapter(k(10)).text(p), "0Ah");
    // Without an expression, both value and text throw instead of returning a default.
    NumberMaskAdapter empty(nullptr);
    EXPECT_EQ(errorOf([&] { empty.value(p); }), "Null Expression");
    EXPECT_EQ(errorOf([&] { empty.text(p); }), "Null Expression");

    // A pair returns its value, mask and text exactly as given.
    NumberMaskPair pair(0x30, 0xFFFFFFF0u, "3?h");
    EXPECT_EQ(pair.value(p), 0x30);
    EXPECT_EQ(pair.mask(), 0xFFFFFFF0u);
    EXPECT_EQ(pair.text(p), "3?h");

    CheckSequence sequence;
    sequence.addUnit(pair.value(p), pair.mask(), pair.text(p));
    int matching = 0;
    // Mask 0xFFFFFFF0 compares only the high nibble of a byte, so the 16 bytes 0x30 to 0x3F match,
    // 0x3A among them, while 0x4A does not.
    for (int b = 0; b < 256; ++b) {
        if (sequence.matches(ByteSequence{static_cast<std::uint8_t>(b)}))
            ++matching;
    }
    EXPECT_EQ(matching, 16);
    EXPECT_TRUE(sequence.matches(ByteSequence{0x3A}));
    EXPECT_FALSE(sequence.matches(ByteSequence{0x4A}));
    // A one-unit check matches only a one-byte sequence; the second 0x30 makes the lengths differ.
    EXPECT_FALSE(sequence.matches(ByteSequence{0x30, 0x30}));

    // Expression elements outside 0 to 255 match no byte.
    for (std::int32_t value : {256, -1}) {
        CheckSequence exact;
        // A full mask compares the whole 32-bit value, and no byte from 0 to 255 can equal 256 or
        // -1.
        exact.addUnit(value, 0xFFFFFFFFu, "");
        for (int b = 0; b < 256; ++b)
            EXPECT_FALSE(exact.matches(ByteSequence{static_cast<std::uint8_t>(b)}));
    }
}

TEST(NodeTest, FieldTableNamesAndCodes)
{
    // The names are listed in table order, because findVehicleField below returns positions that
    // must agree with this list.
    const char* const vehicle[] = {".exists",
                                   ".timestamp.hours",
                                   ".timestamp.minutes",
                                   ".timestamp.seconds",
                                   ".location.site",
                                   ".location.lane",
                                   ".speed",
                                   ".length",
                                   ".headway"};
    const char* const alert[] = {".exists",
                                 ".timestamp.hours",
                                 ".timestamp.minutes",
                                 ".timestamp.seconds",
                                 ".type",
                                 ".sequence",
                                 ".site",
                                 ".data"};
    for (const char* name : vehicle)
        EXPECT_TRUE(FieldTable::findField(name, FieldTable::kVehicleTable)) << name;
    for (const char* name : alert)
        EXPECT_TRUE(FieldTable::findField(name, FieldTable::kAlertTable)) << name;
    // Lookups are exact and limited to one table. Each table rejects names that only the other
    // table holds, names that differ in case or lack the leading dot, and .endfield.
    for (const char* name : {".type", ".sequence", ".site", ".data", ".endfield", "endfield"})
        EXPECT_FALSE(FieldTable::findField(name, FieldTable::kVehicleTable)) << name;
    for (const char* name : {".speed", ".location.site", ".headway", ".Speed", "speed"})
        EXPECT_FALSE(FieldTable::findField(name, FieldTable::kAlertTable)) << name;
    // Table number 2 finds nothing, even for a name that both lists hold.
    EXPECT_FALSE(FieldTable::findField(".exists", 2));
    EXPECT_EQ(FieldTable::findVehicleField(".exists"), 0);
    EXPECT_EQ(FieldTable::findVehicleField(".location.site"), 4);
    EXPECT_EQ(FieldTable::findVehicleField(".headway"), 8);
    // findVehicleField also accepts alert-only names, numbering them on after .headway in alert
    // order, so .type is 9 and .data, three places later, is 12. findField still rejects both
    // names for the vehicle table.
    EXPECT_EQ(FieldTable::findVehicleField(".type"), 9);
    EXPECT_EQ(FieldTable::findVehicleField(".data"), 12);
    EXPECT_EQ(FieldTable::findVehicleField(".nothing"), FieldTable::kNoField);
}

}  // namespace
