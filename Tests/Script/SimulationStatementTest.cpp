/*
 * Checks the simulation statements (POLL, IGNORE, RETRY, REPLY, REPLYDELAY, OVERRIDE,
 * INFORESPONSE) by compiling a line in a mode and comparing the fake processor's recorded calls,
 * or the runtime error text, with an expected string. parseAndRun supplies the compile-and-run
 * path, while errorOf runs a statement built by hand so that missing expressions can be provoked.
 * The IP test also fixes the order in which the address texts are validated and shows that they
 * are expanded before validation.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/ConstantNode.h"
#include "Script/IgnoreStatement.h"
#include "Script/InfoResponseStatement.h"
#include "Script/PollActionStatement.h"
#include "Script/ReplyAlertStatement.h"
#include "Script/ReplyDelayStatement.h"
#include "Script/RetryStatement.h"
#include "StatementRunner.h"

namespace {

using scripttest::parseAndRun;

// Wraps a number as a constant expression for statements built by hand.
ExpressionPtr k(std::int32_t value)
{
    return std::make_unique<ConstantNode>(value);
}

// Returns the exception message without an "error: " prefix, or, when nothing is thrown, only the
// last call made, not the full list.
std::string errorOf(MStatement&& statement)
{
    // Unlike parseAndRun, no deviceExists or getMode answers are prepared here.
    FakeProcessor p;
    try {
        statement.execute(p);
    } catch (const RuntimeException& e) {
        return e.getMessage();
    }
    return p.lastCall();
}

// In the pollAction results, empty fields are unset texts and a final -1 means no second value.
// IGNORE SNRM with ALL gives count 0 and flag 1, a number gives that count and flag 0. REPLY ALL
// maps to address -1, and 256 and -1 are refused while 255 passes. OVERRIDE and INFORESPONSE keep
// each value's low byte: 0x101 becomes 01 and 0x1FF becomes FF. In the mode 8 long POLL ADD, the
// texts come in as ip, instation, spare, gateway, mask and leave as ip, mask, gateway, instation,
// with the spare dropped.
TEST(SimulationStatementTest, EachLineParsesThenCallsTheProcessor)
{
    const struct {
        std::int32_t mode;
        const char* line;
        const char* result;
    } rows[] = {
        {1, "POLL ADD 5", "pollAction(0,5,,,,,-1)"},
        {1, "POLL COUNT 3", "pollAction(1,3,,,,,-1)"},
        {2, "POLL DELAY 200", "pollAction(2,200,,,,,-1)"},
        {3, "POLL PAUSE 10", "pollAction(3,10,,,,,-1)"},
        {4, "POLL REMOVE 5", "pollAction(4,5,,,,,-1)"},
        {4, "POLL REMOVE ALL 5", "pollAction(4,5,,,,,-1)"},
        {4, "POLL REMOVE -1", "pollAction(4,-1,,,,,-1)"},
        {1, "POLL RESUME", "setPolling(1)"},
        {0, "POLL SUSPEND", "setPolling(0)"},
        {6, "POLL ADD 5, \"127.0.0.5:4001\"", "pollAction(0,5,127.0.0.5:4001,,,,-1)"},
        {9, "POLL ADD 5, \"127.0.0.5:4001\", \"255.255.255.0\", 1",
         "pollAction(0,5,127.0.0.5:4001,255.255.255.0,,,1)"},
        // A second value of -1 is none: the mask is neither checked nor passed.
        {9, "POLL ADD 5, \"127.0.0.5:4001\", \"bad\", -1", "pollAction(0,5,127.0.0.5:4001,,,,-1)"},
        {8, "POLL ADD -1, \"127.0.0.2:4001\"", "pollAction(0,-1,127.0.0.2:4001,,,,-1)"},
        {8,
         "POLL ADD -1, \"127.0.0.2:4001\", \"127.0.0.1\", \"spare\", \"127.0.0.254\", "
         "\"255.0.0.0\", 2",
         "pollAction(0,-1,127.0.0.2:4001,255.0.0.0,127.0.0.254,127.0.0.1,2)"},
        {3, "IGNORE SNRM 5, ALL", "setIgnore(5,0,1)"},
        {3, "IGNORE SNRM 5, 3", "setIgnore(5,3,0)"},
        {4, "IGNORE RR 5 ON", "setIgnoreRr(5,1)"},
        {4, "IGNORE RR 5 OFF", "setIgnoreRr(5,0)"},
        {3, "IGNORE INFO 5, 2, 1", "setIgnorePattern(5,2,1)"},
        {3, "IGNORE POLL 5, 4", "setIgnoreRatio(5,4)"},
        {3, "RETRY 5, 2", "setRetry(5,2)"},
        {3, "REPLY DEVMOD ON ALL", "reply(-1,2,1)"},
        {3, "REPLY OSCONTROL OFF 255", "reply(255,0,0)"},
        {3, "REPLY DEVPOLL ON 3", "reply(3,12,1)"},
        {9, "REPLY LCCPOLL ON 3", "reply(3,11,1)"},
        {4, "REPLY FAULTREPORT ON 3", "reply(3,4,1)"},
        {4, "REPLY TIME OFF 3", "reply(3,9,0)"},
        {3, "REPLY DEVMOD ON 256", "error: Address 256 out-of-range"},
        {0, "REPLY ALERT 2 ON ALL", "replyAlert(-1,2,1)"},
        {12, "REPLY ALERT 2 OFF 7", "replyAlert(7,2,0)"},
        {0, "REPLY ALERT 2 ON 256", "error: Address 256 out-of-range"},
        {0, "REPLY ALERT 1 ON 255", "replyAlert(255,1,1)"},
        {3, "REPLY DEVMOD ON -1", "error: Address -1 out-of-range"},
        // REPLYDELAY checks the device, not the range.
        {9, "REPLYDELAY 255, 1", "deviceExists(255) setReplyDelay(255,1)"},
        {9, "REPLYDELAY 256, 1", "deviceExists(256) setReplyDelay(256,1)"},
        {8, "REPLYDELAY ALL, 500", "setReplyDelay(-1,500)"},
        {9, "REPLYDELAY 5, 500", "deviceExists(5) setReplyDelay(5,500)"},
        {3, "OVERRIDE DEVMOD 5", "overrideReply(5,2,[])"},
        {3, "OVERRIDE DEVMOD 5 : 0x20, 0x101", "overrideReply(5,2,[20 01])"},
        {4, "OVERRIDE TIME 5 : 1", "overrideReply(5,10,[01])"},
        {9, "OVERRIDE DEVPOLL 5 : 1", "overrideReply(5,3,[01])"},
        {3, "INFORESPONSE FRAME 5 : 1, 2", "setInfoResponse(5,[01 02],1)"},
        {4, "INFORESPONSE INFO 5 : 0x1FF", "setInfoResponse(5,[FF],0)"},
    };
    // The streamed message names the mode and line, so a failing row can be found in the table.
    for (const auto& row : rows)
        EXPECT_EQ(parseAndRun(row.mode, row.line), row.result)
            << "mode " << row.mode << ": " << row.line;
}

// The rows fix the check order: the IP (which needs a port) first, then gateway, then instation,
// then mask. Row two has a bad instation too but reports the gateway, and row three only reaches
// the instation once the gateway is good.
TEST(SimulationStatementTest, PollAddChecksItsIpTextsInOrderAfterExpandingThem)
{
    // Builds the long form with a fixed spare text "x" and a second value of 2, varying only the
    // four checked texts.
    const auto line = [](const char* ip, const char* instation, const char* gateway,
                         const char* mask) {
        return std::string("POLL ADD 1, \"") + ip + "\", \"" + instation + "\", \"x\", \"" +
               gateway + "\", \"" + mask + "\", 2";
    };
    const struct {
        std::string line;
        const char* error;
    } rows[] = {
        {line("127.0.0.2", "bad", "bad", "bad"), "Invalid IP Address"},
        {line("127.0.0.2:4001", "bad", "bad", "bad"), "Invalid Gateway IP Address"},
        {line("127.0.0.2:4001", "bad", "127.0.0.1", "bad"), "Invalid Instation IP Address"},
        {line("127.0.0.2:4001", "127.0.0.1", "127.0.0.1", "bad"), "Invalid Subnet Mask"},
        {line("127.0.0.2:70000", "127.0.0.1", "127.0.0.1", "255.0.0.0"), "Invalid IP Address"},
        {line("127.0.0.256:1", "127.0.0.1", "127.0.0.1", "255.0.0.0"), "Invalid IP Address"},
    };
    // Each row gets its own processor, passed as `keep`, so its calls can be inspected after the
    // error.
    for (const auto& row : rows) {
        FakeProcessor processor;
        EXPECT_EQ(parseAndRun(8, row.line, {}, &processor), std::string("error: ") + row.error)
            << row.line;
        // A failed check schedules nothing.
        for (const std::string& call : processor.calls)
            EXPECT_EQ(call.rfind("pollAction", 0), std::string::npos);
    }
    // The short mode 6 form also needs a port on its address.
    EXPECT_EQ(parseAndRun(6, "POLL ADD 5, \"127.0.0.5\""), "error: Invalid IP Address");
    // A three-part mask is refused in mode 9.
    EXPECT_EQ(parseAndRun(9, "POLL ADD 5, \"127.0.0.5:1\", \"255.0.0\", 1"),
              "error: Invalid Subnet Mask");

    // The texts are expanded before they are checked.
    struct Expanding : FakeProcessor {
        // Only the text "device" is replaced, and by an address with a port, so the line passes
        // only if expansion comes before the check.
        std::string formatText(const std::string& t) override
        {
            return t == "device" ? "127.0.0.9:4001" : t;
        }
    } expanding;
    EXPECT_EQ(parseAndRun(6, "POLL ADD 5, \"device\"", {}, &expanding),
              "pollAction(0,5,127.0.0.9:4001,,,,-1)");
}

// Each statement is built directly with a null expression to reach checks the parser never lets
// through.
TEST(SimulationStatementTest, StatementsBuiltByHandReportMissingParts)
{
    // With action 1 a null expression is an error, but with action 4 in the next line it is taken
    // as -1 and the call goes ahead.
    EXPECT_EQ(errorOf(PollActionStatement(1, nullptr)), "Null Poll Expression");
    EXPECT_EQ(errorOf(PollActionStatement(4, nullptr)), "pollAction(4,-1,,,,,-1)");
    // The factory returns an owning pointer; its statement is moved out so errorOf can take it as
    // an rvalue.
    EXPECT_EQ(errorOf(std::move(*IgnoreStatement::createSnrm(nullptr, k(1)))),
              "Null Address Expression");
    EXPECT_EQ(errorOf(std::move(*IgnoreStatement::createAcceptIgnore(k(1), nullptr, k(1)))),
              "Null Accept Expression");
    EXPECT_EQ(errorOf(std::move(*IgnoreStatement::createAcceptIgnore(k(1), k(1), nullptr))),
              "Null Ignore Expression");
    EXPECT_EQ(errorOf(std::move(*IgnoreStatement::createRatio(k(1), nullptr))),
              "Null Ratio Expression");
    // Builds an IGNORE with type 4, a type the execute step does not recognise, to reach its
    // fallback error.
    struct UnknownIgnore : IgnoreStatement {
        UnknownIgnore() : IgnoreStatement(4, std::make_unique<ConstantNode>(1), nullptr, nullptr, 0)
        {
        }
    };
    EXPECT_EQ(errorOf(UnknownIgnore()), "Unrecognized IGNORE Type");
    EXPECT_EQ(errorOf(RetryStatement(nullptr, k(1))), "Null Address Expression");
    EXPECT_EQ(errorOf(RetryStatement(k(1), nullptr)), "Null Retry Expression");
    // A null address and a null value are not errors here: the call uses -1 and 0.
    EXPECT_EQ(errorOf(ReplyAlertStatement(nullptr, nullptr, 1)), "replyAlert(-1,0,1)");
    EXPECT_EQ(errorOf(ReplyDelayStatement(nullptr, nullptr)), "Null Reply Delay Expression");
    EXPECT_EQ(errorOf(InfoResponseStatement(nullptr, 1)), "Null Address Expression");
    // prepare runs after parseAndRun sets deviceExists to 1, so it can turn it off; the address is
    // shown with three digits, 5 as "005".
    EXPECT_EQ(
        parseAndRun(9, "REPLYDELAY 5, 1", [](FakeProcessor& p) { p.answers["deviceExists"] = 0; }),
        "error: Device 005 does not exist");
}

}  // namespace
