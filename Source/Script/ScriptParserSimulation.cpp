// The statement parsers of ScriptParser for the simulation controls: POLL, IGNORE, RETRY, REPLY,
// REPLY ALERT, REPLYDELAY, OVERRIDE and INFORESPONSE. The mode is checked after the End of Line,
// except for the kinds REPLY and OVERRIDE refuse in a mode, which fail as the word is read.

#include "Script/IgnoreStatement.h"
#include "Script/InfoResponseStatement.h"
#include "Script/OverrideStatement.h"
#include "Script/PollActionStatement.h"
#include "Script/PollStatement.h"
#include "Script/ReplyAlertStatement.h"
#include "Script/ReplyDelayStatement.h"
#include "Script/ReplyStatement.h"
#include "Script/RetryStatement.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/Token.h"

namespace {

// Mode values compared with m_mode below.
constexpr std::int32_t kInstation = 6;
constexpr std::int32_t kIpInstationLcc = 8;
constexpr std::int32_t kIpOutstation = 9;
constexpr std::int32_t kOutstationSimulation = 3;
constexpr std::int32_t kTransponderSimulation = 4;

// One row per simulation keyword, shared by REPLY and OVERRIDE. replyKind is what ReplyStatement
// stores, and replyOnlyInTprLcc limits REPLY to transponder simulation mode. overrideKind is what
// OverrideStatement stores, and overrideNotInOsTpr drops the word from OVERRIDE in outstation
// simulation mode. name feeds error messages.
struct SimulationKind {
    std::int32_t keyword;
    const char* name;
    std::int32_t replyKind;
    bool replyOnlyInTprLcc;
    std::int32_t overrideKind;
    bool overrideNotInOsTpr;
};

// In override-kind order.
const SimulationKind kSimulationKinds[] = {
    {KwOSCONTROL, "OSCONTROL", 0, false, 0, false},
    {KwDEVDATA, "DEVDATA", 1, false, 1, false},
    {KwDEVMOD, "DEVMOD", 2, false, 2, false},
    {KwDEVPOLL, "DEVPOLL", 12, false, 3, false},
    {KwEXTSTATUS, "EXTSTATUS", 3, false, 4, false},
    {KwFAULTREPORT, "FAULTREPORT", 4, true, 5, true},
    {KwLCCPOLL, "LCCPOLL", 11, false, 6, false},
    {KwRESET, "RESET", 6, false, 7, true},
    {KwSITEDATA, "SITEDATA", 7, true, 8, false},
    {KwSTATIONSTATUS, "STATIONSTATUS", 8, true, 9, true},
    {KwTIME, "TIME", 9, true, 10, true},
};

// Linear search over the table. Returns null for any keyword not in it, including ON and OFF.
const SimulationKind* findSimulationKind(std::int32_t keyword)
{
    for (const SimulationKind& kind : kSimulationKinds) {
        if (kind.keyword == keyword)
            return &kind;
    }
    return nullptr;
}

// "Expected one of 'A', 'B', ..." over the override keywords a mode accepts.
std::string overrideKindError(bool outstationSimulation)
{
    // Walks the table in order, skipping the restricted rows when the flag is set. With true,
    // FAULTREPORT, RESET, STATIONSTATUS and TIME are left out, so seven names remain. The text
    // ends after the last name, with no closing word.
    std::string text = "Expected one of ";
    bool first = true;
    for (const SimulationKind& kind : kSimulationKinds) {
        if (outstationSimulation && kind.overrideNotInOsTpr)
            continue;
        text += (first ? "'" : ", '") + std::string(kind.name) + "'";
        first = false;
    }
    return text;
}

// Consumes ON or OFF and returns 1 or 0. Any other token throws with the given text and is not
// consumed.
std::int32_t onOffWord(ScriptLexer& lexer, const char* error)
{
    const std::int32_t word = lexer.peekKind();
    if (word != KwON && word != KwOFF)
        throw SyntaxException(error);
    lexer.advance();
    return word == KwON ? 1 : 0;
}

}  // namespace

std::unique_ptr<MStatement> ScriptParser::parsePoll(ScriptLexer& lexer)
{
    lexer.advance();
    // The word is saved before it is consumed, so the branches below can still tell COUNT, DELAY
    // and PAUSE apart.
    const std::int32_t word = lexer.peekKind();
    switch (word) {
    case KwADD:
        return parsePollAdd(lexer);
    case KwCOUNT:
    case KwDELAY:
    case KwPAUSE: {
        lexer.advance();
        ExpressionPtr value = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
        // COUNT gives action 1, DELAY 2 and PAUSE 3. REMOVE uses 4 and ADD 0, so the action picks
        // the PollActionStatement kind.
        const std::int32_t action = word == KwCOUNT ? 1 : (word == KwDELAY ? 2 : 3);
        checkPermission(word == KwCOUNT   ? ScriptCommand::PollCount
                        : word == KwDELAY ? ScriptCommand::PollDelay
                                          : ScriptCommand::PollPause);
        return std::make_unique<PollActionStatement>(action, std::move(value));
    }
    case KwREMOVE: {
        lexer.advance();
        // ALL is a word for the reader only: the value still follows.
        if (lexer.peekKind() == KwALL)
            lexer.advance();
        ExpressionPtr value = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
        checkPermission(ScriptCommand::PollRemove);
        return std::make_unique<PollActionStatement>(4, std::move(value));
    }
    case KwRESUME:
    case KwSUSPEND:
        lexer.advance();
        lexer.expect(TokenEndOfLine);
        checkPermission(word == KwRESUME ? ScriptCommand::PollResume : ScriptCommand::PollSuspend);
        // RESUME stores 1 and SUSPEND stores 0.
        return std::make_unique<PollStatement>(word == KwRESUME ? 1 : 0);
    default:
        throw SyntaxException("Expected one of 'ADD', 'COUNT', 'DELAY', 'PAUSE', 'REMOVE', "
                              "'RESUME', 'SUSPEND'");
    }
}

// The address always comes first, and the rest depends on the mode. Instation mode adds one IP
// string. IP outstation mode adds an IP string, a subnet string and a second expression. IP
// instation LCC mode adds an IP string and an optional group. Any other mode takes the address
// alone.
std::unique_ptr<MStatement> ScriptParser::parsePollAdd(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address = parseExpression(lexer);
    std::unique_ptr<PollActionStatement> statement;
    // The text is read before expect consumes the token, so the string value survives the advance.
    auto stringOperand = [&lexer]() {
        std::string text = lexer.currentText();
        lexer.expect(TokenString);
        return text;
    };
    if (m_mode == kInstation) {
        lexer.expect(TokenComma);
        std::string ip = stringOperand();
        statement = std::make_unique<PollActionStatement>(0, std::move(address), std::move(ip));
    } else if (m_mode == kIpOutstation) {
        lexer.expect(TokenComma);
        std::string ip = stringOperand();
        lexer.expect(TokenComma);
        std::string subnet = stringOperand();
        lexer.expect(TokenComma);
        ExpressionPtr second = parseExpression(lexer);
        statement = std::make_unique<PollActionStatement>(0, std::move(address), std::move(ip),
                                                          std::move(subnet), std::move(second));
    } else if (m_mode == kIpInstationLcc) {
        lexer.expect(TokenComma);
        std::string ip = stringOperand();
        std::string instation;
        std::string spare;
        std::string gateway;
        std::string subnet;
        ExpressionPtr second;
        // The group is all or nothing. A comma after the IP requires all four strings and the
        // final expression. Without it they stay empty and null.
        if (lexer.peekKind() == TokenComma) {
            lexer.advance();
            instation = stringOperand();
            lexer.expect(TokenComma);
            spare = stringOperand();
            lexer.expect(TokenComma);
            gateway = stringOperand();
            lexer.expect(TokenComma);
            subnet = stringOperand();
            lexer.expect(TokenComma);
            second = parseExpression(lexer);
        }
        statement = std::make_unique<PollActionStatement>(
            0, std::move(address), std::move(ip), std::move(instation), std::move(spare),
            std::move(gateway), std::move(subnet), std::move(second));
    } else {
        statement = std::make_unique<PollActionStatement>(0, std::move(address));
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::PollAdd);
    return statement;
}

// Each sub-form builds its IgnoreStatement through its own factory, and one command check runs
// after the line is complete. INFO takes an address, accept and ignore; POLL takes an address and
// ratio; RR takes an address then ON or OFF with no comma; SNRM takes an address and a count or
// ALL.
std::unique_ptr<MStatement> ScriptParser::parseIgnore(ScriptLexer& lexer)
{
    lexer.advance();
    std::unique_ptr<MStatement> statement;
    switch (lexer.peekKind()) {
    case KwINFO: {
        lexer.advance();
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenComma);
        ExpressionPtr accept = parseExpression(lexer);
        lexer.expect(TokenComma);
        ExpressionPtr ignore = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
        statement = IgnoreStatement::createAcceptIgnore(std::move(address), std::move(accept),
                                                        std::move(ignore));
        break;
    }
    case KwPOLL: {
        lexer.advance();
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenComma);
        ExpressionPtr ratio = parseExpression(lexer);
        lexer.expect(TokenEndOfLine);
        statement = IgnoreStatement::createRatio(std::move(address), std::move(ratio));
        break;
    }
    case KwRR: {
        lexer.advance();
        ExpressionPtr address = parseExpression(lexer);
        const std::int32_t on = onOffWord(lexer, "Expected one of 'ON' or 'OFF'");
        lexer.expect(TokenEndOfLine);
        statement = IgnoreStatement::createRr(std::move(address), static_cast<std::uint8_t>(on));
        break;
    }
    case KwSNRM: {
        lexer.advance();
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenComma);
        ExpressionPtr count = parseExpressionOrAll(lexer);
        lexer.expect(TokenEndOfLine);
        statement = IgnoreStatement::createSnrm(std::move(address), std::move(count));
        break;
    }
    default:
        throw SyntaxException("Expected one of 'INFO', 'POLL', 'RR' or 'SNRM'");
    }
    checkPermission(ScriptCommand::Ignore);
    return statement;
}

// RETRY takes an address expression and a count, separated by a comma.
std::unique_ptr<MStatement> ScriptParser::parseRetry(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address = parseExpression(lexer);
    lexer.expect(TokenComma);
    ExpressionPtr count = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Retry);
    return std::make_unique<RetryStatement>(std::move(address), std::move(count));
}

// The address may be ALL; the delay follows a comma.
std::unique_ptr<MStatement> ScriptParser::parseReplyDelay(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr address = parseExpressionOrAll(lexer);
    lexer.expect(TokenComma);
    ExpressionPtr delay = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::ReplyDelay);
    return std::make_unique<ReplyDelayStatement>(std::move(address), std::move(delay));
}

// ALERT is recognised first, since it is not a row of the simulation table.
std::unique_ptr<MStatement> ScriptParser::parseReply(ScriptLexer& lexer)
{
    lexer.advance();
    if (lexer.peekKind() == KwALERT)
        return parseReplyAlert(lexer);
    return parseReplyKind(lexer);
}

// The operands carry no commas: the alert kind, ON or OFF, then an address or ALL, as in REPLY
// ALERT 3 ON ALL.
std::unique_ptr<MStatement> ScriptParser::parseReplyAlert(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr alertKind = parseExpression(lexer);
    const std::int32_t on = onOffWord(lexer, "Expected 'ON' or 'OFF'");
    ExpressionPtr address = parseExpressionOrAll(lexer);
    lexer.expect(TokenEndOfLine);
    return std::make_unique<ReplyAlertStatement>(std::move(address), std::move(alertKind),
                                                 static_cast<std::uint8_t>(on));
}

std::unique_ptr<MStatement> ScriptParser::parseReplyKind(ScriptLexer& lexer)
{
    const std::int32_t word = lexer.peekKind();
    // A line with no kind would carry no meaning.
    if (word == KwON || word == KwOFF)
        throw SyntaxException("Unexpected " + lexer.currentDescription());
    std::int32_t replyKind = 0;
    // REPLY SITEDATA ON 5 throws "REPLY SITEDATA Not Allowed in Selected Mode" in any mode but
    // transponder simulation. In that mode it stores replyKind 7.
    if (const SimulationKind* kind = findSimulationKind(word)) {
        if (kind->replyOnlyInTprLcc && m_mode != kTransponderSimulation)
            throw SyntaxException("REPLY " + std::string(kind->name) +
                                  " Not Allowed in Selected Mode");
        replyKind = kind->replyKind;
        lexer.advance();
    }
    const std::int32_t on = onOffWord(lexer, "Expected one of 'ON' or 'OFF'");
    ExpressionPtr address = parseExpressionOrAll(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Reply);
    return std::make_unique<ReplyStatement>(std::move(address), replyKind,
                                            static_cast<std::uint8_t>(on));
}

// An unknown word throws with all eleven names. In outstation simulation mode a restricted word
// throws with only the seven allowed names. After the kind come one expression and an optional
// colon with a value list.
std::unique_ptr<MStatement> ScriptParser::parseOverride(ScriptLexer& lexer)
{
    lexer.advance();
    const SimulationKind* kind = findSimulationKind(lexer.peekKind());
    if (kind == nullptr)
        throw SyntaxException(overrideKindError(false));
    if (m_mode == kOutstationSimulation && kind->overrideNotInOsTpr)
        throw SyntaxException(overrideKindError(true));
    lexer.advance();
    auto statement = std::make_unique<OverrideStatement>(kind->overrideKind);
    statement->addExpression(parseExpression(lexer));
    if (lexer.peekKind() == TokenColon) {
        lexer.advance();
        parseExpressionList(lexer, *statement);
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Override);
    return statement;
}

// FRAME gives responseKind 1 and INFO gives 0. The expression, the colon and the value list that
// follow are all required.
std::unique_ptr<MStatement> ScriptParser::parseInfoResponse(ScriptLexer& lexer)
{
    lexer.advance();
    std::int32_t responseKind = 0;
    if (lexer.peekKind() == KwFRAME)
        responseKind = 1;
    else if (lexer.peekKind() != KwINFO)
        throw SyntaxException("Expected one of 'INFO' or 'FRAME'");
    lexer.advance();
    auto statement = std::make_unique<InfoResponseStatement>(parseExpression(lexer), responseKind);
    lexer.expect(TokenColon);
    parseExpressionList(lexer, *statement);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::InfoResponse);
    return statement;
}
