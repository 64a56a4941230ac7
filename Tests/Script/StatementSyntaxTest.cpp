/*
 * Pins the compiler's refusals and what the statement objects it builds hold. ErrorTextsByMode
 * fixes the exact error text for bad lines in given modes. The matrix test compiles each command
 * in every mode of kScriptModes and expects either a statement or the refusal implied by the
 * parser's isPermitted table, unless the statement rejects the mode earlier with its own text. The
 * last test downcasts compiled statements and reads back the fields the line set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Script/CheckRecvStatement.h"
#include "Script/IgnoreStatement.h"
#include "Script/OverrideStatement.h"
#include "Script/PollActionStatement.h"
#include "Script/SendMessageStatement.h"
#include "Script/SendStatement.h"
#include "Script/WaitOnConnectStatement.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::LineCompiler;
using scripttest::modeLine;

// The full list of override words, offered when the word is none of them, in mode 3 as well as
// mode 4.
const char* const kOverrideAll =
    "Expected one of 'OSCONTROL', 'DEVDATA', 'DEVMOD', 'DEVPOLL', 'EXTSTATUS', 'FAULTREPORT', "
    "'LCCPOLL', 'RESET', 'SITEDATA', 'STATIONSTATUS', 'TIME'";
// The narrower mode 3 list: TIME and RESET are known override words but refused there as soon as
// they are read.
const char* const kOverrideOsTpr = "Expected one of 'OSCONTROL', 'DEVDATA', 'DEVMOD', 'DEVPOLL', "
                                   "'EXTSTATUS', 'LCCPOLL', 'SITEDATA'";
// Expected for SEND in modes 1 and 6 when the request word is not one of these.
const char* const kSendTpros =
    "Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'OSCONTROL' or 'RESET'";

TEST(StatementSyntaxTest, ErrorTextsByMode)
{
    // Each row pairs a mode and a line with the exact text the compiler must leave in `error`.
    const struct {
        std::int32_t mode;
        const char* line;
        const char* error;
    } rows[] = {
        {0, "BAUD 9600", "Bad Command for Selected Mode"},
        {0, "HDLCLOG MAYBE", "Expected one of 'ON' or 'OFF'"},
        {0, "POLL RESUME", "Bad Command for Selected Mode"},
        {0, "RECEIVE ALERT 5", "Cannot RECEIVE in Selected Mode"},
        {0, "SEND DEVMOD 5", "Cannot SEND in OFF MODE"},
        {0, "SEND MESSAGE 5 : 1", "Cannot SEND in OFF MODE"},
        {0, "BROADCAST TIME", "Cannot BROADCAST in OFF MODE"},
        // SEND judges the mode before its operands.
        {0, "SEND FRAME )(", "Bad Command for Selected Mode"},
        {1, "RTS 1", "Expected ON/OFF/AUTO"},
        {1, "POLL START",
         "Expected one of 'ADD', 'COUNT', 'DELAY', 'PAUSE', 'REMOVE', 'RESUME', 'SUSPEND'"},
        {1, "POLL REMOVE ALL", "Unexpected End of Line"},
        {1, "REPLY ALERT 2 YES", "Expected 'ON' or 'OFF'"},
        {1, "LOGSTATS COMMSTATS", "Unexpected End of Line"},
        {1, "LOGSTATS CHECKSTATS 5", "Expected 'End of Line' - found 'Number'"},
        {1, "LOGSTATS 5", "Expected one of 'CHECKSTATS' or 'COMMSTATS'"},
        {1, "LOGFILE run", "Expected 'String' - found 'Label'"},
        {1, "HDLCLOG ON 1", "Expected 'End of Line' - found 'Number'"},
        {1, "SEND LCCPOLL 5", kSendTpros},
        {1, "SEND MESSAGE REPLY 5 : 0x20", "Unexpected Keyword REPLY"},
        {1, "SEND FRAME 5 1", "Expected ':' - found 'Number'"},
        {1, "SEND DEVMOD", "Unexpected End of Line"},
        {1, "BROADCAST", "Expected 'FRAME', 'MESSAGE' or 'TIME'"},
        {1, "BROADCAST TIME 1", "Expected 'End of Line' - found 'Number'"},
        {1, "RECEIVE DEVDATA 5", "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS' or 'TRAFFIC'"},
        {1, "RECEIVE ALERT", "Unexpected End of Line"},
        {1, "CHECKRECV MESSAGE 5 : 3?h", "Unexpected Number Mask"},
        {1, "CHECKRECV 5", "Expected one of 'FRAME' or 'MESSAGE'"},
        {1, "CHECKRECV FRAME 5 : 1 2", "Expected 'End of Line' - found 'Number'"},
        {2, "SEND LCCPOLL 5",
         "Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'OSCONTROL', 'RESET', "
         "'SITEDATA' or 'STATIONSTATUS'"},
        {2, "RECEIVE LCCMODE 5",
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'REJECT', "
         "'STATIONSTATUS', or 'TRAFFIC'"},
        {3, "SEND DEVMOD 5", "Cannot SEND in OSTPR MODE"},
        {3, "BROADCAST TIME", "Cannot BROADCAST in OSTPR MODE"},
        {3, "BROADCAST", "Cannot BROADCAST in OSTPR MODE"},
        {3, "REPLY TIME OFF 3", "REPLY TIME Not Allowed in Selected Mode"},
        {3, "REPLY FAULTREPORT ON 3", "REPLY FAULTREPORT Not Allowed in Selected Mode"},
        {3, "REPLY SITEDATA ON 3", "REPLY SITEDATA Not Allowed in Selected Mode"},
        {3, "REPLY STATIONSTATUS ON 3", "REPLY STATIONSTATUS Not Allowed in Selected Mode"},
        {3, "REPLY ON ALL", "Unexpected Keyword ON"},
        {3, "REPLY OFF 3", "Unexpected Keyword OFF"},
        {3, "REPLY ACK ON 3", "Expected one of 'ON' or 'OFF'"},
        {3, "REPLY DEVMOD 3", "Expected one of 'ON' or 'OFF'"},
        {3, "IGNORE RR 5", "Expected one of 'ON' or 'OFF'"},
        {3, "IGNORE 5", "Expected one of 'INFO', 'POLL', 'RR' or 'SNRM'"},
        {3, "IGNORE SNRM 5 ALL", "Expected ',' - found 'Keyword ALL'"},
        {3, "INFORESPONSE FRAME 5", "Expected ':' - found 'End of Line'"},
        {3, "INFORESPONSE 5", "Expected one of 'INFO' or 'FRAME'"},
        {3, "OVERRIDE ALERT 5", kOverrideAll},
        // Refused as the word is read, before the address.
        {3, "OVERRIDE TIME )(", kOverrideOsTpr},
        {3, "OVERRIDE RESET 5", kOverrideOsTpr},
        {3, "OVERRIDE DEVMOD 5 : ", "Unexpected End of Line"},
        {3, "RETRY 5", "Expected ',' - found 'End of Line'"},
        {4, "SEND DEVMOD 5", "Cannot SEND in TPRLCC MODE"},
        {4, "OVERRIDE ALERT 5", kOverrideAll},
        {4, "RECEIVE LCCMODE 5",
         "Expected one of 'ACK', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'OSCONTROL', "
         "'RESET', 'SITEDATA', 'STATIONSTATUS' or 'TIME'"},
        {6, "POLL ADD 5", "Expected ',' - found 'End of Line'"},
        {6, "SEND FAULTREPORT 5", kSendTpros},
        {6, "CONNECT", "Unexpected End of Line"},
        {8, "SEND LOGCONTROL 5",
         "Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'OSCONTROL', 'RESET', "
         "'SITEDATA', 'STATIONSTATUS', 'LCCPOLL' or 'DEVPOLL'"},
        {8, "RECEIVE DEVDATA 5",
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'LCCMODE', "
         "'REJECT', 'RESET', 'STATIONSTATUS', 'TIME' or 'TRAFFIC'"},
        {8, "POLL ADD 5, \"a\", \"b\"", "Expected ',' - found 'End of Line'"},
        {8, "POLL ADD 5, 7", "Expected 'String' - found 'Number'"},
        {8, "REPLYDELAY ALL 5", "Expected ',' - found 'Number'"},
        {9, "SEND DEVMOD 5", "Bad Command for Selected Mode"},
        {9, "HDLCLOG ON", "Bad Command for Selected Mode"},
        {9, "POLL ADD 5, \"a\"", "Expected ',' - found 'End of Line'"},
        {9, "WAITONCONNECT", "Unexpected End of Line"},
        {12, "SEND DEVDATA 5",
         "Expected one of 'DEVMOD', 'EXTSTATUS', 'LOGCONTROL' or 'STATIONSTATUS'"},
        {12, "CONNECT 5", "Expected 'End of Line' - found 'Number'"},
        // Refused only after the End of Line has been read.
        {12, "CLEARBUFFER 5", "Unexpected expression (no address parameter in ENGTERM mode)"},
        {12, "CLEARBUFFER 5 5", "Expected 'End of Line' - found 'Number'"},
        {12, "CHECKRECV MESSAGE", "Unexpected End of Line"},
        {12, "CHECKRECV FRAME", "Bad Command for Selected Mode"},
        {12, "RECEIVE VEHICLE 5", "Expected 'End of Line' - found 'Number'"},
        {12, "RECEIVE TRAFFIC",
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS', 'HOSTSTATUS', 'LINKREPORT', "
         "'STATIONSTATUS' or 'VEHICLE'"},
    };
    // A fresh compiler per row keeps one row's error text from leaking into the next.
    for (const auto& row : rows) {
        LineCompiler compiler(modeLine(row.mode));
        // A refused line must yield no statement as well as the right text.
        EXPECT_EQ(compiler.compile(row.line), nullptr) << row.line;
        EXPECT_EQ(compiler.error, row.error) << "mode " << row.mode << ": " << row.line;
    }
}

// Every command of the matrix in the nine modes: built where the matrix allows it, refused with
// the matrix's text, or with the statement's own mode text where it judges the mode first.
TEST(StatementSyntaxTest, ThePermissionMatrixInEveryMode)
{
    using Lines = std::function<std::string(std::int32_t mode)>;
    // For commands whose line does not depend on the mode.
    const auto same = [](const char* line) {
        return [line](std::int32_t) { return std::string(line); };
    };
    // Mode 12 (ENGTERM in the error texts) takes no address, so those commands get a second form
    // without one.
    const auto terminal = [](const char* line, const char* inTerminal) {
        return [line, inTerminal](std::int32_t mode) {
            return std::string(mode == 12 ? inTerminal : line);
        };
    };
    // Builds the statement's own refusal from the mode keyword, for example "Cannot SEND in OFF
    // MODE" for mode 0.
    const auto sendModeText = [](std::int32_t mode) -> std::string {
        return "Cannot SEND in " + ScriptParser::modeKeyword(mode) + " MODE";
    };
    // BROADCAST accepts modes 1, 2, 6 and 8 by itself; in any other it refuses before the matrix
    // is consulted.
    const auto broadcastModeText = [](std::int32_t mode) -> std::string {
        if (mode == 1 || mode == 2 || mode == 6 || mode == 8)
            return std::string();
        return "Cannot BROADCAST in " + ScriptParser::modeKeyword(mode) + " MODE";
    };
    // `earlier` returns the refusal a statement makes before the matrix, or empty when the matrix
    // decides.
    const struct {
        ScriptCommand command;
        Lines line;
        // A mode text that comes before the matrix (empty: none).
        std::function<std::string(std::int32_t)> earlier;
    } rows[] = {
        {ScriptCommand::Assignment, same("@A := 1"), {}},
        {ScriptCommand::Baud, same("BAUD 9600"), {}},
        {ScriptCommand::BroadcastFrameMessage, same("BROADCAST FRAME 1"), broadcastModeText},
        {ScriptCommand::BroadcastFrameMessage, same("BROADCAST MESSAGE 1"), broadcastModeText},
        {ScriptCommand::BroadcastTime, same("BROADCAST TIME"), broadcastModeText},
        {ScriptCommand::ClearBuffer, same("CLEARBUFFER"), {}},
        {ScriptCommand::CheckRecvFrame, terminal("CHECKRECV FRAME 5 : 1", "CHECKRECV FRAME 1"), {}},
        {ScriptCommand::CheckRecvMessage,
         terminal("CHECKRECV MESSAGE 5 : 1", "CHECKRECV MESSAGE 1"),
         {}},
        {ScriptCommand::Connect, terminal("CONNECT 5", "CONNECT"), {}},
        {ScriptCommand::Disconnect, terminal("DISCONNECT 5", "DISCONNECT"), {}},
        {ScriptCommand::Display, same("DISPLAY"), {}},
        {ScriptCommand::GetIp, same("@A := GETIP(5, 1)"), {}},
        {ScriptCommand::GetPort, same("@A := GETPORT(5)"), {}},
        {ScriptCommand::HdlcLog, same("HDLCLOG ON"), {}},
        {ScriptCommand::If, same("IF 1 THEN a"), {}},
        {ScriptCommand::Ignore, same("IGNORE RR 5 ON"), {}},
        {ScriptCommand::InfoResponse, same("INFORESPONSE FRAME 5 : 1"), {}},
        {ScriptCommand::Jump, same("GOTO a"), {}},
        {ScriptCommand::Log, same("LOG text"), {}},
        {ScriptCommand::Log, same("LOGSTRING \"text\""), {}},
        {ScriptCommand::LogFile, same("LOGFILE \"run.txt\""), {}},
        {ScriptCommand::LogStats, same("LOGSTATS CHECKSTATS"), {}},
        {ScriptCommand::Override, same("OVERRIDE DEVMOD 5"), {}},
        {ScriptCommand::PollResume, same("POLL RESUME"), {}},
        {ScriptCommand::PollSuspend, same("POLL SUSPEND"), {}},
        {ScriptCommand::PollAdd,
         [](std::int32_t mode) {
             // POLL ADD needs an endpoint text in modes 6 and 8, and an endpoint, mask and value
             // in mode 9; other modes take the address alone.
             switch (mode) {
             case 6:
                 return std::string("POLL ADD 5, \"127.0.0.5:4001\"");
             case 8:
                 return std::string("POLL ADD 5, \"127.0.0.5:4001\"");
             case 9:
                 return std::string("POLL ADD 5, \"127.0.0.5:4001\", \"255.0.0.0\", 1");
             default:
                 return std::string("POLL ADD 5");
             }
         },
         {}},
        {ScriptCommand::PollCount, same("POLL COUNT 1"), {}},
        {ScriptCommand::PollDelay, same("POLL DELAY 1"), {}},
        {ScriptCommand::PollPause, same("POLL PAUSE 1"), {}},
        {ScriptCommand::PollRemove, same("POLL REMOVE 5"), {}},
        {ScriptCommand::Prompt, same("WAITUSER"), {}},
        {ScriptCommand::Reply, same("REPLY DEVMOD ON ALL"), {}},
        {ScriptCommand::ReplyDelay, same("REPLYDELAY ALL, 1"), {}},
        {ScriptCommand::Retry, same("RETRY 5, 1"), {}},
        {ScriptCommand::Rts, same("RTS ON"), {}},
        {ScriptCommand::RunScript, same("RUNSCRIPT \"x.scr\""), {}},
        {ScriptCommand::SendRequest, terminal("SEND DEVMOD 5", "SEND DEVMOD"),
         [sendModeText](std::int32_t mode) {
             // SEND with a request word judges the mode first in modes 0, 3 and 4.
             return mode == 0 || mode == 3 || mode == 4 ? sendModeText(mode) : std::string();
         }},
        {ScriptCommand::SendFrame, terminal("SEND FRAME 5 : 1", "SEND FRAME 1"), {}},
        {ScriptCommand::SendMessage, terminal("SEND MESSAGE 5 : 1", "SEND MESSAGE 1"),
         [sendModeText](std::int32_t mode) {
             // SEND MESSAGE refuses only mode 0 by itself; elsewhere the matrix decides.
             return mode == 0 ? sendModeText(mode) : std::string();
         }},
        {ScriptCommand::SendInfo, terminal("SEND INFO 5 : 1", "SEND INFO 1"), {}},
        {ScriptCommand::SetTransponder, same("SETTPR 1"), {}},
        {ScriptCommand::SetOutstation, same("SETOS 1"), {}},
        {ScriptCommand::Timeout, same("TIMEOUT 1"), {}},
        {ScriptCommand::Wait, same("WAITMIN 1"), {}},
        {ScriptCommand::WaitOnConnect, same("WAITONCONNECT ANY"), {}},
        {ScriptCommand::WaitOnDisconnect, same("WAITONDISCONNECT 5"), {}},
    };
    // The rows compile in every mode, so a new mode or a changed matrix entry shows up here.
    for (const std::int32_t mode : scripttest::kScriptModes) {
        for (const auto& row : rows) {
            LineCompiler compiler(modeLine(mode));
            const std::string line = row.line(mode);
            // Rows with no `earlier` function never have a mode text of their own.
            const std::string earlier = row.earlier ? row.earlier(mode) : std::string();
            const bool built = compiler.compile(line) != nullptr;
            std::string expected = earlier;
            // Only when no earlier text applies does the matrix decide, and its refusal text is
            // fixed.
            if (expected.empty() && !compiler.parser.isPermitted(mode, row.command))
                expected = "Bad Command for Selected Mode";
            // A line must build exactly when no refusal is expected.
            EXPECT_EQ(built, expected.empty()) << "mode " << mode << ": " << line;
            EXPECT_EQ(compiler.error, expected) << "mode " << mode << ": " << line;
        }
        // REPLY ALERT consults no entry.
        LineCompiler compiler(modeLine(mode));
        // REPLY ALERT compiles in every mode, as it has no matrix entry to refuse it.
        EXPECT_NE(compiler.compile("REPLY ALERT 2 ON ALL"), nullptr) << mode;
    }
}

// Compiles lines in several modes and downcasts the result to check the fields each part of the
// line filled.
TEST(StatementSyntaxTest, ObjectsCarryWhatTheLineSaid)
{
    LineCompiler tpros(modeLine(1));
    auto frame = tpros.compile("SEND FRAME 5 : 1, 2, 3");
    auto* send = dynamic_cast<SendMessageStatement*>(frame.get());
    ASSERT_NE(send, nullptr);
    // A SEND FRAME has send kind 0 and keeps the mode it was compiled in.
    EXPECT_EQ(send->getSendKind(), 0);
    EXPECT_EQ(send->getScriptMode(), 1);
    // Four expressions: the address plus the three values.
    EXPECT_EQ(send->getExpressionCount(), 4u);

    LineCompiler engterm(modeLine(12));
    auto terminalFrame = engterm.compile("SEND FRAME 1, 2, 3");
    // In mode 12 there is no address, so only the three values are counted.
    EXPECT_EQ(dynamic_cast<SendMessageStatement&>(*terminalFrame).getExpressionCount(), 3u);
    auto request = engterm.compile("SEND DEVMOD 5");
    // DEVMOD gives request kind 1, and the terminal form leaves the address null.
    EXPECT_EQ(dynamic_cast<SendStatement&>(*request).getRequestKind(), 1u);
    EXPECT_EQ(dynamic_cast<SendStatement&>(*request).getAddress(), nullptr);

    LineCompiler tprlcc(modeLine(4));
    auto reply = tprlcc.compile("SEND MESSAGE REPLY 5 : 0x20");
    // The REPLY keyword sets the reply flag to 1.
    EXPECT_EQ(dynamic_cast<SendMessageStatement&>(*reply).getReplyFlag(), 1);

    LineCompiler outstation(modeLine(9));
    auto check = outstation.compile("CHECKRECV FRAME 5 : 3?h, 20h");
    // CHECKRECV FRAME has check kind 2, and each of the two values carries its own mask entry.
    EXPECT_EQ(dynamic_cast<CheckRecvStatement&>(*check).getCheckKind(), 2);
    EXPECT_EQ(dynamic_cast<CheckRecvStatement&>(*check).getMasks().size(), 2u);
    auto wait = outstation.compile("WAITONCONNECT 7");
    // A numbered WAITONCONNECT has all flag 0 and keeps its address.
    EXPECT_EQ(dynamic_cast<WaitOnConnectStatement&>(*wait).getAllFlag(), 0);
    EXPECT_NE(dynamic_cast<WaitOnConnectStatement&>(*wait).getAddress(), nullptr);
    auto waitAll = outstation.compile("WAITONDISCONNECT ALL");
    // ALL sets the all flag, and WAITONDISCONNECT compiles to the same class with connect flag 0.
    EXPECT_EQ(dynamic_cast<WaitOnConnectStatement&>(*waitAll).getAllFlag(), 1);
    EXPECT_EQ(dynamic_cast<WaitOnConnectStatement&>(*waitAll).getConnectFlag(), 0);

    LineCompiler lcc(modeLine(8));
    auto shortAdd = lcc.compile("POLL ADD 1, \"127.0.0.2:1\"");
    auto& shortForm = dynamic_cast<PollActionStatement&>(*shortAdd);
    // The short form still counts as carrying IP settings, with no instation text and no second
    // value.
    EXPECT_TRUE(shortForm.hasIpSettings());
    EXPECT_EQ(shortForm.getInstationAddress(), "");
    EXPECT_EQ(shortForm.getSecondValue(), nullptr);
    auto longAdd = lcc.compile("POLL ADD 1, \"a\", \"b\", \"c\", \"d\", \"e\", 2");
    auto& longForm = dynamic_cast<PollActionStatement&>(*longAdd);
    // Joining the five texts checks that each went to its own field in order, giving "abcde".
    EXPECT_EQ(longForm.getIpAddress() + longForm.getInstationAddress() + longForm.getSpareText() +
                  longForm.getGateway() + longForm.getSubnetMask(),
              "abcde");
    // The trailing number of the long form becomes the second value.
    EXPECT_NE(longForm.getSecondValue(), nullptr);

    LineCompiler ostpr(modeLine(3));
    auto snrm = ostpr.compile("IGNORE SNRM 5, ALL");
    // SNRM is type 0, and ALL leaves the second expression null.
    EXPECT_EQ(dynamic_cast<IgnoreStatement&>(*snrm).getType(), 0);
    EXPECT_EQ(dynamic_cast<IgnoreStatement&>(*snrm).getSecond(), nullptr);
    auto rr = ostpr.compile("IGNORE RR 5 ON");
    // RR is type 1, and ON gives flag 1.
    EXPECT_EQ(dynamic_cast<IgnoreStatement&>(*rr).getType(), 1);
    EXPECT_EQ(dynamic_cast<IgnoreStatement&>(*rr).getFlag(), 1);
    auto over = ostpr.compile("OVERRIDE DEVMOD 5");
    // DEVMOD is reply kind 2, matching the overrideReply calls in the simulation test.
    EXPECT_EQ(dynamic_cast<OverrideStatement&>(*over).getReplyKind(), 2);
    // With no ':' list the only expression is the address.
    EXPECT_EQ(dynamic_cast<OverrideStatement&>(*over).getExpressionCount(), 1u);
}

}  // namespace
