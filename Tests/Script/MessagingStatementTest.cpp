/*
 * Checks the statements that send, broadcast, receive and check messages. Most rows parse a line
 * with `scripttest::parseAndRun` in a given mode and compare the processor calls made; `run`
 * instead executes a hand-built statement whose kind the parser would never produce. Answers
 * preset on the FakeProcessor (device existence, mode, transponder address, last transmitted byte)
 * decide addresses and codes. CHECKRECV rows also decode the units the statement handed to the
 * processor through `scripttest::unitsOf`.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "Script/CheckRecvStatement.h"
#include "Script/ConstantNode.h"
#include "Script/NumberMaskAdapter.h"
#include "Script/ReceiveStatement.h"
#include "Script/SendMessageStatement.h"
#include "Script/SendStatement.h"
#include "StatementRunner.h"

namespace {

using scripttest::parseAndRun;

// Gives a hand-built statement an owned constant operand.
ExpressionPtr k(std::int32_t value)
{
    return std::make_unique<ConstantNode>(value);
}

// Answers "deviceExists" with 1 so existence checks pass, and "getMode" with the chosen mode so
// mode-dependent statements see it; only the final call is returned, not the whole record.
std::string run(MStatement& statement, std::int32_t mode = 1)
{
    FakeProcessor processor;
    processor.answers["deviceExists"] = 1;
    processor.answers["getMode"] = mode;
    try {
        statement.execute(processor);
    } catch (const RuntimeException& e) {
        return "error: " + e.getMessage();
    }
    return processor.lastCall();
}

// One parsed line: the mode it runs in, its text, and the expected calls or error.
struct Row {
    std::int32_t mode;
    const char* line;
    const char* result;
};

// `prepare`, when given, sets the fake's answers before each line runs.
void expectRows(const Row* rows, std::size_t count,
                const std::function<void(FakeProcessor&)>& prepare = {})
{
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(parseAndRun(rows[i].mode, rows[i].line, prepare), rows[i].result)
            << "mode " << rows[i].mode << ": " << rows[i].line;
}

TEST(MessagingStatementTest, SendParsesThenSendsThroughTheProcessor)
{
    // Byte elements keep only their low 8 bits: 0x1234 sends 34 and 0x1FF sends FF. In mode 12 a
    // line without an address uses its first element both as the address and as the first byte, so
    // 0x20 is sent to 32.
    const Row rows[] = {
        {1, "SEND DEVMOD 5", "deviceExists(5) sendDeviceModificationRequest(5)"},
        // The terminal reads nothing after the kind: an address there is ignored.
        {12, "SEND DEVMOD", "sendDeviceModificationRequest(0)"},
        {12, "SEND DEVMOD 5", "sendDeviceModificationRequest(0)"},
        {12, "SEND DEVMOD )(", "sendDeviceModificationRequest(0)"},
        {8, "SEND DEVDATA 7", "deviceExists(7) sendDeviceData(7)"},
        {8, "SEND DEVMOD 7", "deviceExists(7) sendDeviceModificationRequest(7)"},
        {8, "SEND EXTSTATUS 7", "deviceExists(7) sendExtendedStatusRequest(7)"},
        {8, "SEND FAULTREPORT 7", "deviceExists(7) sendFaultReportRequest(7)"},
        {8, "SEND OSCONTROL 7", "deviceExists(7) sendOutstationControl(7)"},
        {8, "SEND RESET 7", "deviceExists(7) sendReset(7)"},
        {8, "SEND SITEDATA 7", "deviceExists(7) sendSiteData(7)"},
        {8, "SEND STATIONSTATUS 7", "deviceExists(7) sendStationStatusRequest(7)"},
        {8, "SEND LCCPOLL 7", "deviceExists(7) sendLccPoll(7)"},
        {8, "SEND DEVPOLL 7", "deviceExists(7) sendDevicePoll(7)"},
        {12, "SEND LOGCONTROL", "sendLoggingControl()"},
        {12, "SEND FAULTREPORT", "sendFaultReportRequest(0)"},
        {12, "SEND SITEDATA", "sendSiteData(0)"},
        {6, "SEND RESET 0x105", "deviceExists(5) sendReset(5)"},
        // The address element first; only the low 8 bits of each byte are sent.
        {1, "SEND FRAME 5 : 1, 2", "deviceExists(5) sendFrame(5,[01 02])"},
        {12, "SEND FRAME 1, 2, 3", "sendFrame(1,[01 02 03])"},
        {1, "SEND MESSAGE 5 : 0x1234", "deviceExists(5) sendMessage(5,[34])"},
        {4, "SEND MESSAGE REPLY 5 : 0x20", "deviceExists(5) sendReplyMessage(5,[20])"},
        {4, "SEND MESSAGE 5 : 0x20", "deviceExists(5) sendMessage(5,[20])"},
        {2, "SEND INFO 5 : 3, 4", "deviceExists(5) sendInfo(5,[03 04])"},
        {12, "SEND MESSAGE 0x20", "sendMessage(32,[20])"},
        {1, "BROADCAST FRAME 1, 0x1FF", "broadcastFrame([01 FF])"},
        {8, "BROADCAST MESSAGE 0x20", "broadcastMessage([20])"},
        {6, "BROADCAST TIME", "broadcastTime()"},
    };
    expectRows(rows, std::size(rows));
}

// Addresses are named in three octal digits: 10 is 012, 9 is 011, 0x1FF (255) is 377, and 8 is
// 010.
TEST(MessagingStatementTest, SendToAMissingDeviceNamesItInOctalAndSendsNothing)
{
    const auto missing = [](FakeProcessor& p) { p.answers["deviceExists"] = 0; };
    EXPECT_EQ(parseAndRun(1, "SEND DEVDATA 10", missing), "error: Device 012 does not exist");
    EXPECT_EQ(parseAndRun(1, "SEND DEVMOD 9", missing), "error: Device 011 does not exist");
    EXPECT_EQ(parseAndRun(1, "SEND FRAME 0x1FF : 1", missing), "error: Device 377 does not exist");
    EXPECT_EQ(parseAndRun(8, "RECEIVE ALERT 8", missing), "error: Device 010 does not exist");
    // Address 255 is any device and is not checked; the terminal checks nothing.
    EXPECT_EQ(parseAndRun(1, "RECEIVE ALERT 0x1FF", missing), "receive(255,48)");
    // Mode 12 makes no existence check, so the frame is sent even though the device is reported
    // missing.
    EXPECT_EQ(parseAndRun(12, "SEND FRAME 1", missing), "sendFrame(1,[01])");
}

TEST(MessagingStatementTest, StatementsBuiltByHandReportTheirBadKinds)
{
    // Kind 11 is not a send kind the statement recognizes.
    SendStatement send(11, k(5));
    EXPECT_EQ(run(send), "error: Bad Send Message Type");
    // Kind 3 is not a send type this statement recognizes; the two expressions are there so the
    // failure comes from the type.
    SendMessageStatement message(3, 0, 1);
    message.addExpression(k(5));
    message.addExpression(k(1));
    EXPECT_EQ(run(message), "error: Bad Send Type");
    ReceiveStatement receive(22, nullptr);
    EXPECT_EQ(run(receive), "error: Bad Receive Message Type");
    // Not reachable from the parser, which wants an address in this mode.
    ReceiveStatement status(17, nullptr);
    // Mode 2, kind 17 with no address waits on any device (255) for code 37 (0x25).
    EXPECT_EQ(run(status, 2), "receive(255,37)");
    ReceiveStatement statusTo(17, k(7));
    // With address 7, the same kind waits for code 33 (0x21), the code the table below gives
    // STATIONSTATUS in mode 2.
    EXPECT_EQ(run(statusTo, 2), "receive(7,33)");
}

// The RECEIVE code of every keyword in every mode: -1 arms nothing.
TEST(MessagingStatementTest, ReceiveWaitsForTheCodeOfItsKeywordInItsMode)
{
    // `code` is the value expected in the receive call; -1 means no receive call at all.
    const struct {
        std::int32_t mode;
        const char* keyword;
        std::int32_t code;
    } rows[] = {
        {1, "ALERT", 0x30},
        {1, "DEVMOD", 0x20},
        {1, "EXTSTATUS", 0x21},
        {1, "TRAFFIC", 0x31},
        {6, "ALERT", 0x30},
        {6, "DEVMOD", 0x20},
        {6, "EXTSTATUS", 0x21},
        {6, "TRAFFIC", 0x31},
        {2, "ACK", 0xFF},
        {2, "ALERT", 0xB8},
        {2, "DEVMOD", 0x25},
        {2, "EXTSTATUS", 0xB2},
        {2, "FAULTREPORT", 0x1D},
        {2, "REJECT", 0x3F},
        {2, "STATIONSTATUS", 0x21},
        {2, "TRAFFIC", 0xB6},
        {3, "ALERT", 0x34},
        {3, "DEVDATA", 0x13},
        {3, "DEVMOD", 0x10},
        {3, "EXTSTATUS", 0x11},
        {3, "OSCONTROL", 0x12},
        {3, "TIME", 0x01},
        {9, "ALERT", 0x34},
        {9, "DEVDATA", 0x13},
        {9, "DEVMOD", 0x10},
        {9, "EXTSTATUS", 0x11},
        {9, "OSCONTROL", 0x12},
        {9, "TIME", 0x01},
        {4, "ACK", 0xBA},
        {4, "ALERT", 0xFF},
        {4, "DEVDATA", 0x4A},
        {4, "DEVMOD", 0x23},
        {4, "EXTSTATUS", 0xB0},
        {4, "FAULTREPORT", 0x1B},
        {4, "OSCONTROL", 0xB4},
        {4, "RESET", 0x36},
        {4, "SITEDATA", 0x39},
        {4, "STATIONSTATUS", 0x20},
        {4, "TIME", 0x10},
        {8, "ALERT", 0x30},
        {8, "FAULTREPORT", 0x1D},
        {8, "LCCMODE", 0xBF},
        {8, "REJECT", 0x3F},
        {8, "RESET", 0x36},
        {8, "STATIONSTATUS", 0x21},
        {8, "TIME", -1},
        {8, "TRAFFIC", -1},
        {12, "ALERT", 0x30},
        {12, "DEVMOD", 0x20},
        {12, "EXTSTATUS", 0x21},
        {12, "HOSTSTATUS", 0x24},
        {12, "LINKREPORT", 0x32},
        {12, "STATIONSTATUS", 0x25},
        {12, "VEHICLE", 0x33},
    };
    for (const auto& row : rows) {
        // Mode 12 lines carry no address and are expected to wait on 255; other modes address
        // device 7.
        const bool terminal = row.mode == 12;
        // Mode 4 lines use the RECV spelling.
        const std::string line = std::string(row.mode == 4 ? "RECV " : "RECEIVE ") + row.keyword +
                                 (terminal ? "" : " 7");
        FakeProcessor processor;
        // Passing its own processor lets the test read the last call after `parseAndRun` returns.
        const std::string result = parseAndRun(row.mode, line, {}, &processor);
        // Stops the test if the line failed to parse, since no expected call could then be
        // compared.
        ASSERT_EQ(result.rfind("syntax", 0), std::string::npos) << line << ": " << result;
        const std::string expected = row.code < 0
                                         ? std::string()
                                         : "receive(" + std::string(terminal ? "255" : "7") + "," +
                                               std::to_string(row.code) + ")";
        // Only a final receive call counts; a line that arms nothing leaves another call last and
        // so compares as "".
        const std::string last =
            processor.lastCall().rfind("receive", 0) == 0 ? processor.lastCall() : std::string();
        EXPECT_EQ(last, expected) << "mode " << row.mode << ": " << line;
    }
}

TEST(MessagingStatementTest, ReceiveOnTheIpLccLinkFollowsSetTprAndTheLastMessageSent)
{
    // Returns a `prepare` hook that sets the transponder address and makes the last transmitted
    // byte 0x42.
    const auto settpr = [](std::int32_t address) {
        return [address](FakeProcessor& p) {
            p.answers["getTransponderAddress"] = address;
            p.answers["transmittedByteAt"] = 0x42;
        };
    };
    // DEVMOD and EXTSTATUS wait on the transponder address, even when it is 0, with the mode 2
    // codes 37 (0x25) and 178 (0xB2).
    EXPECT_EQ(parseAndRun(8, "RECEIVE DEVMOD 7", settpr(9)), "deviceExists(7) receive(9,37)");
    EXPECT_EQ(parseAndRun(8, "RECEIVE EXTSTATUS 7", settpr(9)), "deviceExists(7) receive(9,178)");
    EXPECT_EQ(parseAndRun(8, "RECEIVE DEVMOD 7", settpr(0)), "deviceExists(7) receive(0,37)");
    // ACK reads the first transmitted byte and waits for it: 0x42 is 66; with no transponder
    // address set it falls back to the line's device, 7.
    EXPECT_EQ(parseAndRun(8, "RECEIVE ACK 7", settpr(9)),
              "deviceExists(7) transmittedByteAt(0) receive(9,66)");
    EXPECT_EQ(parseAndRun(8, "RECEIVE ACK 7", settpr(0)),
              "deviceExists(7) transmittedByteAt(0) receive(7,66)");
    // Nothing sent yet: any code.
    EXPECT_EQ(parseAndRun(8, "RECEIVE ACK 7",
                          [](FakeProcessor& p) { p.answers["transmittedByteAt"] = -1; }),
              "deviceExists(7) transmittedByteAt(0) receive(7,255)");
}

TEST(MessagingStatementTest, CheckRecvBuildsItsUnitsAndHandsThemOver)
{
    // Units print as value/mask/text. An address octet comes first with mask FF, and the nibble
    // pattern 3?h becomes value 30 with mask FFFFFFF0.
    const struct {
        std::int32_t mode;
        const char* line;
        const char* call;
        const char* units;
    } rows[] = {
        {1, "CHECKRECV FRAME 5 : 0x13, 3?h", "checkReceive(1,5,3)",
         "5/FF/05h 13/FFFFFFFF/13h 30/FFFFFFF0/3?h"},
        // A frame in the IP outstation mode has no address octet to check.
        {9, "CHECKRECV FRAME 0x10A : 1", "checkReceive(2,10,1)", "1/FFFFFFFF/01h"},
        {1, "CHECKRECV MESSAGE 5 : 0x21, ??h, 1010????b", "checkReceive(0,5,3)",
         "21/FFFFFFFF/21h 0/FFFFFF00/??h A0/FFFFFFF0/1010????b"},
        {12, "CHECKRECV MESSAGE 0x21, 2", "checkReceive(0,-1,2)", "21/FFFFFFFF/21h 2/FFFFFFFF/02h"},
        {2, "CHECKRECV FRAME 5 : 20h, 3?h", "checkReceive(1,5,3)",
         "5/FF/05h 20/FFFFFFFF/20h 30/FFFFFFF0/3?h"},
    };
    // Mode 1 frames report a count of 3, address octet included. Mode 9 frames report kind 2 and
    // no address unit, from address 0x10A keeping 10. Messages report kind 0, and mode 12 reports
    // address -1.
    for (const auto& row : rows) {
        FakeProcessor processor;
        EXPECT_EQ(parseAndRun(row.mode, row.line, {}, &processor), row.call) << row.line;
        // `lastCheck` keeps the units from the last checkReceive call so `unitsOf` can render
        // them.
        EXPECT_EQ(scripttest::unitsOf(processor.lastCheck), row.units) << row.line;
    }
}

TEST(MessagingStatementTest, CheckRecvNamesANullElementByItsPosition)
{
    CheckRecvStatement statement(1, k(5));
    statement.addMask(std::make_unique<NumberMaskAdapter>(k(1)));
    // The null mask is the second one added, reported as position 1, so positions count from 0.
    statement.addMask(nullptr);
    EXPECT_EQ(run(statement), "error: Null Number Mask/Expression at Position 1");
    CheckRecvStatement adapterWithoutExpression(0, nullptr);
    adapterWithoutExpression.addMask(std::make_unique<NumberMaskAdapter>(nullptr));
    // A non-null adapter holding no expression fails with its own, shorter message, even though
    // the statement's address is null too.
    EXPECT_EQ(run(adapterWithoutExpression), "error: Null Expression");
}

}  // namespace
