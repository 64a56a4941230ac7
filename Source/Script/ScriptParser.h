#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"
#include "Script/NumberMask.h"
#include "Script/ScriptCommand.h"
#include "Script/ScriptException.h"

class ExpressionListStatement;
class ScriptLexer;

// Turns the tokens of a script into statements. Program drives it in two passes: pass 1
// (parseLabelsAndMode) collects the labels and the MODE line, pass 2 (parseStatement) compiles
// one statement per call. Syntax errors are SyntaxException; pass 2 keeps them in lastError.
// Used on the GUI thread while a script loads; the MODE accessors and findLabel are read later,
// without a lock, while the parser no longer changes.
class ScriptParser {
public:
    // The MODE numbers a script can select.
    static constexpr std::int32_t kModeCount = 17;
    // The most operators an expression may nest (a sum of n terms nests n - 1): evaluating and
    // destroying a tree recurse once per level, so a deeper tree would put the thread's stack at
    // risk. Far more than any script needs, and far less than an 8 MB stack holds.
    static constexpr std::int32_t kMaxExpressionDepth = 1000;

    ScriptParser();
    virtual ~ScriptParser();
    ScriptParser(const ScriptParser&) = delete;
    ScriptParser& operator=(const ScriptParser&) = delete;

    // Forgets the loaded script: labels, MODE, pending statement, depth.
    void reset();
    // Pass 1 on one statement's tokens; true when the line carries a statement. May throw.
    bool parseLabelsAndMode(std::int32_t statementIndex, ScriptLexer& lexer);
    // Pass 2; true when a statement is now pending. Never throws SyntaxException.
    bool parseStatement(ScriptLexer& lexer);
    // The pending statement, handed over once.
    std::unique_ptr<MStatement> takeStatement();
    SyntaxException getLastError() const { return m_lastError; }
    // Throws SyntaxException "Label '<name>' not found".
    std::int32_t findLabel(const std::string& name) const;

    std::int32_t getMode() const { return m_mode; }
    std::uint8_t getModeAddress() const { return m_modeAddress; }
    bool usesConfiguration() const { return m_configurationFlag; }
    std::string getConfigurationFile() const { return m_configurationFile; }

    // ---- Used by the statement parsers.
    // Throws "Bad Command for Selected Mode" unless the script's MODE allows the command.
    void checkPermission(ScriptCommand command) const;
    bool isPermitted(std::int32_t mode, ScriptCommand command) const;
    // One expression; the caller owns it. The cursor ends on the first token after it.
    ExpressionPtr parseExpression(ScriptLexer& lexer);
    // ALL (no expression, meaning every one) or one expression.
    ExpressionPtr parseExpressionOrAll(ScriptLexer& lexer);
    // One or more comma-separated expressions, added to the statement in order.
    void parseExpressionList(ScriptLexer& lexer, ExpressionListStatement& statement);
    std::unique_ptr<MStatement> dispatchStatement(ScriptLexer& lexer);
    // The receive kind of the keyword after RECEIVE in the script's MODE.
    bool findReceiveKind(std::int32_t tokenKind, std::int32_t& receiveKind) const;
    [[noreturn]] void raiseReceiveKindError() const;
    // The MODE keyword of a mode number ("TPROS"), empty for a mode no script selects.
    static std::string modeKeyword(std::int32_t mode);
    std::int32_t getDepth() const { return m_depth; }

private:
    void buildPermissions();
    void parseLabel(std::int32_t statementIndex, ScriptLexer& lexer);
    void parseMode(ScriptLexer& lexer);

    // The twelve expression levels, loosest first.
    ExpressionPtr parseLogicalAnd(ScriptLexer& lexer);
    ExpressionPtr parseBitOr(ScriptLexer& lexer);
    ExpressionPtr parseBitXor(ScriptLexer& lexer);
    ExpressionPtr parseBitAnd(ScriptLexer& lexer);
    ExpressionPtr parseEquality(ScriptLexer& lexer);
    ExpressionPtr parseRelational(ScriptLexer& lexer);
    ExpressionPtr parseShift(ScriptLexer& lexer);
    ExpressionPtr parseAdditive(ScriptLexer& lexer);
    ExpressionPtr parseMultiplicative(ScriptLexer& lexer);
    ExpressionPtr parseUnary(ScriptLexer& lexer);
    ExpressionPtr parsePrimary(ScriptLexer& lexer);

    // Flow, timing and user statements.
    std::unique_ptr<MStatement> parseAssignment(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseInput(std::int32_t variableIndex, ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseIf(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseJump(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseWait(ScriptLexer& lexer, std::int32_t multiplier);
    std::unique_ptr<MStatement> parseTimeout(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parsePrompt(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseWaitUser(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseDisplay(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseRunScript(ScriptLexer& lexer);

    // Messaging statements.
    std::unique_ptr<MStatement> parseSend(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseSendRequest(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseSendBytes(ScriptLexer& lexer, std::int32_t sendKind,
                                               bool reply);
    std::unique_ptr<MStatement> parseBroadcast(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseReceive(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseCheckRecv(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseCheckRecvFrame(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseCheckRecvMessage(ScriptLexer& lexer);
    // A Number Mask token or an expression.
    NumberMaskPtr parseCheckElement(ScriptLexer& lexer);
    [[noreturn]] void raiseSendError() const;
    [[noreturn]] void raiseBroadcastModeError() const;

    // Link and logging statements.
    std::unique_ptr<MStatement> parseBaud(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseRts(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseConnect(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseDisconnect(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseWaitOnConnect(ScriptLexer& lexer, bool connect);
    std::unique_ptr<MStatement> parseClearBuffer(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseHdlcLog(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseLog(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseLogFile(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseLogString(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseLogStats(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseSetTransponder(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseSetOutstation(ScriptLexer& lexer);

    // Simulation control statements.
    std::unique_ptr<MStatement> parsePoll(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parsePollAdd(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseIgnore(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseRetry(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseReply(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseReplyAlert(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseReplyKind(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseReplyDelay(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseOverride(ScriptLexer& lexer);
    std::unique_ptr<MStatement> parseInfoResponse(ScriptLexer& lexer);

    std::map<std::string, std::int32_t> m_labels;
    std::unique_ptr<MStatement> m_pendingStatement;
    SyntaxException m_lastError;
    bool m_modeSeen = false;
    std::int32_t m_mode = 0;
    std::uint8_t m_modeAddress = 0;
    bool m_configurationFlag = false;
    std::string m_configurationFile;
    std::array<std::array<bool, static_cast<std::size_t>(ScriptCommand::Count)>, kModeCount>
        m_permissions{};
    std::int32_t m_depth = 0;
};
