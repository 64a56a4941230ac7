// The statement parsers of ScriptParser for the link and the logs: BAUD, RTS, CONNECT,
// DISCONNECT, WAITONCONNECT, WAITONDISCONNECT, CLEARBUFFER, HDLCLOG, LOG, LOGFILE, LOGSTRING,
// LOGSTATS, SETTPR and SETOS. The mode is checked after the End of Line.

#include "Script/BaudStatement.h"
#include "Script/ClearBufferStatement.h"
#include "Script/ConnectStatement.h"
#include "Script/DisConnectStatement.h"
#include "Script/HdlcLogStatement.h"
#include "Script/LogFileStatement.h"
#include "Script/LogLegacyStringStatement.h"
#include "Script/LogStatsStatement.h"
#include "Script/LogStringStatement.h"
#include "Script/RtsStatement.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/SetOutstationStatement.h"
#include "Script/SetTransponderStatement.h"
#include "Script/Token.h"
#include "Script/WaitOnConnectStatement.h"

namespace {
// Mode value that is compared with m_mode. In this mode CONNECT, DISCONNECT, CLEARBUFFER, SEND and
// the RECEIVE family take no address operand.
constexpr std::int32_t kEngineersTerminal = 12;
}

// BAUD, SETTPR and SETOS share one shape: the keyword, a single expression, then End of Line. The
// expression is stored unevaluated.
std::unique_ptr<MStatement> ScriptParser::parseBaud(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr rate = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Baud);
    return std::make_unique<BaudStatement>(std::move(rate));
}

std::unique_ptr<MStatement> ScriptParser::parseSetTransponder(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::SetTransponder);
    return std::make_unique<SetTransponderStatement>(std::move(address));
}

std::unique_ptr<MStatement> ScriptParser::parseSetOutstation(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::SetOutstation);
    return std::make_unique<SetOutstationStatement>(std::move(address));
}

// Maps ON to 0, OFF to 1 and AUTO to 2. Any other word throws before the mode is checked.
std::unique_ptr<MStatement> ScriptParser::parseRts(ScriptLexer& lexer)
{
    lexer.advance();
    std::int32_t rtsMode = 0;
    switch (lexer.peekKind()) {
    case KwON:
        rtsMode = 0;
        break;
    case KwOFF:
        rtsMode = 1;
        break;
    case KwAUTO:
        rtsMode = 2;
        break;
    default:
        throw SyntaxException("Expected ON/OFF/AUTO");
    }
    // The word is not consumed and the rest of the line is not read.
    checkPermission(ScriptCommand::Rts);
    return std::make_unique<RtsStatement>(rtsMode);
}

// Outside the engineers terminal mode an address expression is required. In that mode the address
// stays null, and the line must end right after CONNECT.
std::unique_ptr<MStatement> ScriptParser::parseConnect(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address;
    if (m_mode != kEngineersTerminal)
        address = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Connect);
    return std::make_unique<ConnectStatement>(std::move(address));
}

// Same shape as parseConnect, checked under the Disconnect command.
std::unique_ptr<MStatement> ScriptParser::parseDisconnect(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address;
    if (m_mode != kEngineersTerminal)
        address = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Disconnect);
    return std::make_unique<DisConnectStatement>(std::move(address));
}

// Shared by WAITONCONNECT and WAITONDISCONNECT. The connect flag picks both the command checked
// and the flag stored, 1 or 0.
std::unique_ptr<MStatement> ScriptParser::parseWaitOnConnect(ScriptLexer& lexer, bool connect)
{
    lexer.advance();
    ExpressionPtr address;
    // With an address the runtime ignores the flag.
    std::uint8_t all = 0;
    // ALL sets all to 1 and ANY leaves it 0; both leave the address null. Any other token is
    // parsed as an address expression.
    if (lexer.peekKind() == KwALL) {
        all = 1;
        lexer.advance();
    } else if (lexer.peekKind() == KwANY) {
        lexer.advance();
    } else {
        address = parseExpression(lexer);
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(connect ? ScriptCommand::WaitOnConnect : ScriptCommand::WaitOnDisconnect);
    return std::make_unique<WaitOnConnectStatement>(std::move(address), all, connect ? 1 : 0);
}

// CLEARBUFFER alone consumes the End of Line directly and keeps a null address. With an operand,
// the whole line is read before the engineers terminal mode rejects it. That way a malformed
// expression reports its own syntax error first.
std::unique_ptr<MStatement> ScriptParser::parseClearBuffer(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address;
    if (lexer.peekKind() == TokenEndOfLine) {
        lexer.advance();
    } else {
        address = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
        if (m_mode == kEngineersTerminal)
            throw SyntaxException("Unexpected expression (no address parameter in ENGTERM mode)");
    }
    checkPermission(ScriptCommand::ClearBuffer);
    return std::make_unique<ClearBufferStatement>(std::move(address));
}

// The word is saved before advance, since the lexer then moves on. ON gives 1 and OFF gives 0.
std::unique_ptr<MStatement> ScriptParser::parseHdlcLog(ScriptLexer& lexer)
{
    lexer.advance();
    const std::int32_t word = lexer.peekKind();
    if (word != KwON && word != KwOFF)
        throw SyntaxException("Expected one of 'ON' or 'OFF'");
    lexer.advance();
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::HdlcLog);
    return std::make_unique<HdlcLogStatement>(word == KwON ? 1 : 0);
}

// LOG takes an old-style string token, while LOGSTRING takes an ordinary string. Both are checked
// under the Log command but build different statement types.
std::unique_ptr<MStatement> ScriptParser::parseLog(ScriptLexer& lexer)
{
    lexer.advance();
    const std::string text = lexer.currentText();
    lexer.expect(TokenOldStyleString);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Log);
    return std::make_unique<LogLegacyStringStatement>(text);
}

std::unique_ptr<MStatement> ScriptParser::parseLogString(ScriptLexer& lexer)
{
    lexer.advance();
    const std::string text = lexer.currentText();
    lexer.expect(TokenString);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Log);
    return std::make_unique<LogStringStatement>(text);
}

// Only the file name string is recorded; nothing is opened here.
std::unique_ptr<MStatement> ScriptParser::parseLogFile(ScriptLexer& lexer)
{
    lexer.advance();
    const std::string fileName = lexer.currentText();
    lexer.expect(TokenString);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::LogFile);
    return std::make_unique<LogFileStatement>(fileName);
}

// CHECKSTATS gives kind 0 with no address. COMMSTATS gives kind 1, followed by an address
// expression or ALL.
std::unique_ptr<MStatement> ScriptParser::parseLogStats(ScriptLexer& lexer)
{
    lexer.advance();
    std::int32_t kind = 0;
    ExpressionPtr address;
    if (lexer.peekKind() == KwCHECKSTATS) {
        lexer.advance();
    } else if (lexer.peekKind() == KwCOMMSTATS) {
        lexer.advance();
        kind = 1;
        address = parseExpressionOrAll(lexer);
    } else {
        throw SyntaxException("Expected one of 'CHECKSTATS' or 'COMMSTATS'");
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::LogStats);
    return std::make_unique<LogStatsStatement>(kind, std::move(address));
}
