/*
 * Checks the link-control and logging statements: each row parses one script line in a given mode
 * through `scripttest::parseAndRun` and compares the processor calls made, or the error raised.
 * The answers set on the fake decide the outcome of device-existence checks. Statements built
 * directly with null expressions then show which error each raises before it makes any processor
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/BaudStatement.h"
#include "Script/LogStatsStatement.h"
#include "Script/SetOutstationStatement.h"
#include "Script/SetTransponderStatement.h"
#include "StatementRunner.h"

namespace {

using scripttest::parseAndRun;

TEST(LinkStatementTest, EachLineParsesThenCallsTheProcessor)
{
    const struct {
        // The mode number handed to `parseAndRun`; it decides which statements and forms a line
        // may use.
        std::int32_t mode;
        const char* line;
        // The space-joined calls made, or "error: " with the message; CLEARBUFFER 0x105 gives 5
        // because only the low byte is passed, and DISCONNECT 5 + 1 evaluates its expression to 6.
        const char* result;
    } rows[] = {
        {1, "BAUD 9600", "setBaudRate(9600)"},
        {2, "BAUD 4800", "setBaudRate(4800)"},
        {12, "BAUD 2400", "setBaudRate(2400)"},
        {1, "BAUD 19200", "error: Bad baud rate (19200)"},
        {1, "BAUD -1", "error: Bad baud rate (-1)"},
        {12, "RTS ON", "setRts(0)"},
        {12, "RTS OFF", "setRts(1)"},
        {12, "RTS AUTO", "setRts(2)"},
        // RTS neither consumes its word nor reads the rest of the line.
        {12, "RTS ON 5", "setRts(0)"},
        {12, "RTS ON )(", "setRts(0)"},
        {6, "CONNECT 5", "connect(5)"},
        {12, "CONNECT", "connect(0)"},
        {8, "DISCONNECT 5 + 1", "disconnect(6)"},
        {12, "DISCONNECT", "disconnect(0)"},
        {9, "WAITONCONNECT ALL", "waitOnConnect(0,1)"},
        {9, "WAITONCONNECT ANY", "waitOnConnect(0,0)"},
        {9, "WAITONCONNECT 7", "deviceExists(7) waitOnConnect(7,0)"},
        {9, "WAITONDISCONNECT ALL", "waitOnDisconnect(0,1)"},
        {9, "WAITONDISCONNECT 7", "deviceExists(7) waitOnDisconnect(7,0)"},
        {6, "CLEARBUFFER", "clearBuffer(-1)"},
        {6, "CLEARBUFFER 0x105", "clearBuffer(5)"},
        {12, "CLEARBUFFER", "clearBuffer(-1)"},
        {1, "HDLCLOG ON", "setHdlcLogging(1)"},
        {4, "HDLCLOG OFF", "setHdlcLogging(0)"},
        {0, "LOG Failed after @A tries", "logLegacyString(Failed after @A tries)"},
        {9, "LOGSTRING \"Tries: @A\"", "logString(Tries: @A)"},
        {0, "LOGFILE \"run.txt\"", "openLogFile(run.txt)"},
        {0, "LOGSTATS CHECKSTATS", "logCheckStatistics()"},
        {1, "LOGSTATS COMMSTATS ALL", "logCommsStatistics(-1)"},
        {1, "LOGSTATS COMMSTATS 255", "logCommsStatistics(255)"},
        {1, "LOGSTATS COMMSTATS 256", "error: Address 256 out-of-range"},
        {1, "LOGSTATS COMMSTATS -1", "error: Address -1 out-of-range"},
        {8, "SETTPR 3", "setTransponderAddress(3)"},
        {2, "SETOS 4", "setOutstationAddress(4)"},
    };
    // Mode and line are streamed into any failure message so the failing row can be identified.
    for (const auto& row : rows)
        EXPECT_EQ(parseAndRun(row.mode, row.line), row.result)
            << "mode " << row.mode << ": " << row.line;
}

TEST(LinkStatementTest, AMissingDeviceStopsTheWaitBeforeItIsArmed)
{
    // Setting the fake's "deviceExists" answer to 0 makes every existence check fail.
    const auto missing = [](FakeProcessor& p) { p.answers["deviceExists"] = 0; };
    // The device is named in three octal digits from the low byte: 0x108 keeps 8, written as 010,
    // and 7 is written as 007.
    EXPECT_EQ(parseAndRun(9, "WAITONCONNECT 0x108", missing), "error: Device 010 does not exist");
    EXPECT_EQ(parseAndRun(9, "WAITONDISCONNECT 7", missing), "error: Device 007 does not exist");
}

TEST(LinkStatementTest, StatementsWithoutTheirExpressionSayWhich)
{
    FakeProcessor p;
    // Takes the statement as an rvalue so temporaries can be passed directly; returns "" when
    // execution does not throw.
    const auto errorOf = [&p](MStatement&& statement) {
        try {
            statement.execute(p);
        } catch (const RuntimeException& e) {
            return e.getMessage();
        }
        return std::string();
    };
    EXPECT_EQ(errorOf(BaudStatement(nullptr)), "Null Baud Expression");
    EXPECT_EQ(errorOf(SetTransponderStatement(nullptr)), "Null SetOS Expression");
    // SetTransponderStatement and SetOutstationStatement report the same "Null SetOS Expression"
    // text.
    EXPECT_EQ(errorOf(SetOutstationStatement(nullptr)), "Null SetOS Expression");
    // LOGSTATS type 2 with no address gives a type error rather than a null-expression error.
    EXPECT_EQ(errorOf(LogStatsStatement(2, nullptr)), "Unrecognized LOGSTATS Type");
    // None of the failing statements reached the processor before throwing.
    EXPECT_TRUE(p.calls.empty());
}

}  // namespace
