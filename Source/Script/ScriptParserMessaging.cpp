// The statement parsers of ScriptParser for SEND, BROADCAST, RECEIVE and CHECKRECV. SEND and
// CHECKRECV judge the mode as soon as their form is known, before their operands; BROADCAST
// refuses the mode before anything else and consults the matrix after the End of Line; RECEIVE
// is governed by the mode's keyword table alone.

#include "Script/BroadcastMessageStatement.h"
#include "Script/BroadcastTimeStatement.h"
#include "Script/CheckRecvStatement.h"
#include "Script/NumberMaskAdapter.h"
#include "Script/NumberMaskPair.h"
#include "Script/ReceiveStatement.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/SendMessageStatement.h"
#include "Script/SendStatement.h"
#include "Script/Token.h"

namespace {

constexpr std::int32_t kEngineersTerminal = 12;

// One row of the SEND request table: the request keyword, the kind handed to SendStatement, and up
// to five modes in which that keyword may be sent.
struct RequestKind {
    std::int32_t keyword;
    std::uint32_t kind;
    std::int32_t modes[5];  // -1 pads
};

// Each keyword appears in exactly one row, so the first row whose keyword matches decides.
// FAULTREPORT in mode 1 finds modes 2, 8 and 12 and fails, while in mode 8 it yields kind 3.
const RequestKind kRequestKinds[] = {
    {KwDEVDATA, 0, {1, 2, 6, 8, -1}},         {KwDEVMOD, 1, {1, 2, 6, 8, 12}},
    {KwEXTSTATUS, 2, {1, 2, 6, 8, 12}},       {KwFAULTREPORT, 3, {2, 8, 12, -1, -1}},
    {KwOSCONTROL, 4, {1, 2, 6, 8, -1}},       {KwRESET, 5, {1, 2, 6, 8, -1}},
    {KwLOGCONTROL, 6, {12, -1, -1, -1, -1}},  {KwSITEDATA, 7, {2, 8, 12, -1, -1}},
    {KwSTATIONSTATUS, 8, {2, 8, 12, -1, -1}}, {KwLCCPOLL, 9, {8, -1, -1, -1, -1}},
    {KwDEVPOLL, 10, {8, -1, -1, -1, -1}},
};

// Returns true and sets kind only when the keyword has a row that lists the mode; otherwise kind
// is left untouched. A padding value of -1 can match only a mode of -1.
bool findRequestKind(std::int32_t keyword, std::int32_t mode, std::uint32_t& kind)
{
    for (const RequestKind& entry : kRequestKinds) {
        if (entry.keyword != keyword)
            continue;
        for (std::int32_t allowed : entry.modes) {
            if (allowed == mode) {
                kind = entry.kind;
                return true;
            }
        }
        // The keyword matched but the mode is not listed. No other row holds the keyword, so the
        // search ends here.
        return false;
    }
    return false;
}

}  // namespace

// Always throws. Modes 1, 6, 2, 8 and 12 get a list of request words, and any other mode gets its
// mode keyword in the message. Every caller's following code assumes this does not return.
void ScriptParser::raiseSendError() const
{
    switch (m_mode) {
    case 1:
    case 6:
        throw SyntaxException(
            "Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'OSCONTROL' or 'RESET'");
    case 2:
        throw SyntaxException("Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', "
                              "'OSCONTROL', 'RESET', 'SITEDATA' or 'STATIONSTATUS'");
    case 8:
        throw SyntaxException("Expected one of 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', "
                              "'OSCONTROL', 'RESET', 'SITEDATA', 'STATIONSTATUS', 'LCCPOLL' or "
                              "'DEVPOLL'");
    case 12:
        // FAULTREPORT and SITEDATA are accepted here although the text does not name them.
        throw SyntaxException(
            "Expected one of 'DEVMOD', 'EXTSTATUS', 'LOGCONTROL' or 'STATIONSTATUS'");
    default:
        throw SyntaxException("Cannot SEND in " + modeKeyword(m_mode) + " MODE");
    }
}

// Always throws, naming the current mode keyword.
void ScriptParser::raiseBroadcastModeError() const
{
    throw SyntaxException("Cannot BROADCAST in " + modeKeyword(m_mode) + " MODE");
}

// The word after SEND picks the form. FRAME, MESSAGE and INFO go to parseSendBytes with send kinds
// 0, 1 and 2, and any other word is treated as a request keyword. Mode 0 is refused for MESSAGE
// and requests before the matrix check, while FRAME and INFO are not tested against it.
std::unique_ptr<MStatement> ScriptParser::parseSend(ScriptLexer& lexer)
{
    lexer.advance();
    switch (lexer.peekKind()) {
    case KwFRAME:
        lexer.advance();
        checkPermission(ScriptCommand::SendFrame);
        return parseSendBytes(lexer, 0, false);
    case KwMESSAGE: {
        lexer.advance();
        if (m_mode == 0)
            raiseSendError();
        bool reply = false;
        // REPLY is recognised only in mode 4. In any other mode the word stays put and is read as
        // the start of the address expression.
        if (m_mode == 4 && lexer.peekKind() == KwREPLY) {
            reply = true;
            lexer.advance();
        }
        checkPermission(ScriptCommand::SendMessage);
        return parseSendBytes(lexer, 1, reply);
    }
    case KwINFO:
        lexer.advance();
        checkPermission(ScriptCommand::SendInfo);
        return parseSendBytes(lexer, 2, false);
    default:
        if (m_mode == 0)
            raiseSendError();
        checkPermission(ScriptCommand::SendRequest);
        return parseSendRequest(lexer);
    }
}

// The statement records the send kind, the reply flag and the mode. Outside the engineers
// terminal, an address and a colon come before the byte list. So SEND MESSAGE 5 : 1, 2 gives
// address 5 and values 1 and 2, while in that mode SEND MESSAGE 1, 2 reads the list directly.
std::unique_ptr<MStatement> ScriptParser::parseSendBytes(ScriptLexer& lexer, std::int32_t sendKind,
                                                         bool reply)
{
    auto statement = std::make_unique<SendMessageStatement>(sendKind, reply ? 1 : 0, m_mode);
    if (m_mode != kEngineersTerminal) {
        statement->addExpression(parseExpression(lexer));
        lexer.expect(TokenColon);
    }
    parseExpressionList(lexer, *statement);
    lexer.expect(TokenEndOfLine);
    return statement;
}

// The mode is refused first, then the keyword and mode pair. Both failures go through
// raiseSendError, so they produce the same message for a given mode.
std::unique_ptr<MStatement> ScriptParser::parseSendRequest(ScriptLexer& lexer)
{
    if (m_mode != 1 && m_mode != 2 && m_mode != 6 && m_mode != 8 && m_mode != kEngineersTerminal)
        raiseSendError();
    std::uint32_t kind = 0;
    if (!findRequestKind(lexer.peekKind(), m_mode, kind))
        raiseSendError();
    ExpressionPtr address;
    // The terminal has one device: the rest of the line is not read.
    if (m_mode != kEngineersTerminal) {
        // The request keyword is consumed only here, just before the address.
        lexer.advance();
        address = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
    }
    return std::make_unique<SendStatement>(kind, std::move(address));
}

// The mode is refused before any token is read. TIME takes nothing more and returns early under
// its own command. FRAME stores 0 and MESSAGE stores 1, followed by the value list with no
// address.
std::unique_ptr<MStatement> ScriptParser::parseBroadcast(ScriptLexer& lexer)
{
    if (m_mode != 1 && m_mode != 2 && m_mode != 6 && m_mode != 8)
        raiseBroadcastModeError();
    lexer.advance();
    const std::int32_t word = lexer.peekKind();
    if (word == KwTIME) {
        lexer.advance();
        lexer.expect(TokenEndOfLine);
        checkPermission(ScriptCommand::BroadcastTime);
        return std::make_unique<BroadcastTimeStatement>();
    }
    if (word != KwFRAME && word != KwMESSAGE)
        throw SyntaxException("Expected 'FRAME', 'MESSAGE' or 'TIME'");
    lexer.advance();
    auto statement = std::make_unique<BroadcastMessageStatement>(word == KwFRAME ? 0 : 1);
    parseExpressionList(lexer, *statement);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::BroadcastFrameMessage);
    return statement;
}

std::unique_ptr<MStatement> ScriptParser::parseReceive(ScriptLexer& lexer)
{
    lexer.advance();
    std::int32_t kind = 0;
    // The kind lookup and its error both belong to the receive keyword helpers. The kind is
    // converted to unsigned for the statement.
    if (!findReceiveKind(lexer.peekKind(), kind))
        raiseReceiveKindError();
    lexer.advance();
    ExpressionPtr address;
    // In the engineers terminal mode the kind word must be followed directly by End of Line.
    if (m_mode != kEngineersTerminal)
        address = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    return std::make_unique<ReceiveStatement>(static_cast<std::uint32_t>(kind), std::move(address));
}

// The command is checked while the lexer is still on FRAME or MESSAGE. The helper it calls then
// consumes that word.
std::unique_ptr<MStatement> ScriptParser::parseCheckRecv(ScriptLexer& lexer)
{
    lexer.advance();
    switch (lexer.peekKind()) {
    case KwFRAME:
        checkPermission(ScriptCommand::CheckRecvFrame);
        return parseCheckRecvFrame(lexer);
    case KwMESSAGE:
        checkPermission(ScriptCommand::CheckRecvMessage);
        return parseCheckRecvMessage(lexer);
    default:
        throw SyntaxException("Expected one of 'FRAME' or 'MESSAGE'");
    }
}

// A number-mask token becomes a NumberMaskPair built from its value, mask and text, and is
// consumed here. Anything else is parsed as an expression and wrapped in NumberMaskAdapter, so
// both shapes can sit in one list.
NumberMaskPtr ScriptParser::parseCheckElement(ScriptLexer& lexer)
{
    if (lexer.peekKind() == TokenNumberMask) {
        auto pair = std::make_unique<NumberMaskPair>(
            lexer.currentValue(), static_cast<std::uint32_t>(lexer.currentMask()),
            lexer.currentText());
        lexer.advance();
        return pair;
    }
    return std::make_unique<NumberMaskAdapter>(parseExpression(lexer));
}

// At least one element is required, and further ones follow commas. Outside the engineers terminal
// an address and a colon come first.
std::unique_ptr<MStatement> ScriptParser::parseCheckRecvFrame(ScriptLexer& lexer)
{
    lexer.advance();
    std::unique_ptr<CheckRecvStatement> statement;
    if (m_mode == kEngineersTerminal) {
        statement = std::make_unique<CheckRecvStatement>(1, nullptr);
    } else {
        ExpressionPtr address = parseExpression(lexer);
        // In mode 9 the frame check stores kind 2; in every other mode it stores 1. Message checks
        // use 0.
        statement = std::make_unique<CheckRecvStatement>(m_mode == 9 ? 2 : 1, std::move(address));
        lexer.expect(TokenColon);
    }
    statement->addMask(parseCheckElement(lexer));
    while (lexer.peekKind() == TokenComma) {
        lexer.advance();
        statement->addMask(parseCheckElement(lexer));
    }
    lexer.expect(TokenEndOfLine);
    return statement;
}

std::unique_ptr<MStatement> ScriptParser::parseCheckRecvMessage(ScriptLexer& lexer)
{
    lexer.advance();
    std::unique_ptr<CheckRecvStatement> statement;
    if (m_mode == kEngineersTerminal) {
        statement = std::make_unique<CheckRecvStatement>(0, nullptr);
    } else {
        ExpressionPtr address = parseExpression(lexer);
        statement = std::make_unique<CheckRecvStatement>(0, std::move(address));
        lexer.expect(TokenColon);
    }
    // The message code is always given exactly.
    statement->addMask(std::make_unique<NumberMaskAdapter>(parseExpression(lexer)));
    // Elements after the first code may be number masks.
    while (lexer.peekKind() == TokenComma) {
        lexer.advance();
        statement->addMask(parseCheckElement(lexer));
    }
    lexer.expect(TokenEndOfLine);
    return statement;
}
