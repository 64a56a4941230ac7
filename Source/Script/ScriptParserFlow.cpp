// The statement parsers of ScriptParser for assignment, INPUT, IF, JUMP, the WAITs, TIMEOUT,
// PROMPT, WAITUSER, DISPLAY and RUNSCRIPT. The mode is checked after the End of Line, so that a
// syntax error on the line wins over the mode error.

#include "Script/AssignmentStatement.h"
#include "Script/DisplayStatement.h"
#include "Script/IfStatement.h"
#include "Script/InputStatement.h"
#include "Script/JumpStatement.h"
#include "Script/PromptStatement.h"
#include "Script/RunScriptStatement.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/TimeoutStatement.h"
#include "Script/Token.h"
#include "Script/WaitStatement.h"

// Called with the lexer on the variable token. Its value is read as the variable index before the
// token is consumed, because after advance the lexer sits on the next token. A right side that
// starts with INPUT is handed to parseInput, which reads the rest of the line itself.
std::unique_ptr<MStatement> ScriptParser::parseAssignment(ScriptLexer& lexer)
{
    const std::int32_t index = lexer.currentValue();
    lexer.advance();
    lexer.expect(TokenAssign);
    // peekKind reports the current token without consuming it, so parseInput starts on the INPUT
    // word and steps past it.
    if (lexer.peekKind() == KwINPUT)
        return parseInput(index, lexer);
    ExpressionPtr value = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Assignment);
    return std::make_unique<AssignmentStatement>(index, std::move(value));
}

// Reads "text", an optional "caption", then minimum, maximum, default and timeout, all comma
// separated and all required. A string right after the first comma is taken as the caption. So
// INPUT "Age", 0, 120, 30, 10 keeps the caption "INPUT", while INPUT "Age", "Form", 0, 120, 30, 10
// uses "Form".
std::unique_ptr<MStatement> ScriptParser::parseInput(std::int32_t variableIndex, ScriptLexer& lexer)
{
    std::string caption = "INPUT";
    lexer.advance();
    // The text is taken before expect, which checks that the token is a string and consumes it.
    const std::string text = lexer.currentText();
    lexer.expect(TokenString);
    lexer.expect(TokenComma);
    if (lexer.peekKind() == TokenString) {
        caption = lexer.currentText();
        lexer.advance();
        lexer.expect(TokenComma);
    }
    ExpressionPtr minimum = parseExpression(lexer);
    lexer.expect(TokenComma);
    ExpressionPtr maximum = parseExpression(lexer);
    lexer.expect(TokenComma);
    ExpressionPtr defaultValue = parseExpression(lexer);
    lexer.expect(TokenComma);
    ExpressionPtr timeout = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    return std::make_unique<InputStatement>(variableIndex, text, caption, std::move(minimum),
                                            std::move(maximum), std::move(defaultValue),
                                            std::move(timeout));
}

// IF stores only the condition and a jump target label, not a block. The label text is captured
// before expect checks its kind.
std::unique_ptr<MStatement> ScriptParser::parseIf(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr condition = parseExpression(lexer);
    lexer.expect(KwTHEN);
    const std::string label = lexer.currentText();
    lexer.expect(TokenLabel);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::If);
    return std::make_unique<IfStatement>(std::move(condition), label);
}

std::unique_ptr<MStatement> ScriptParser::parseJump(ScriptLexer& lexer)
{
    lexer.advance();
    const std::string label = lexer.currentText();
    lexer.expect(TokenLabel);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Jump);
    return std::make_unique<JumpStatement>(label);
}

// The multiplier comes from the caller and is stored beside the amount expression; the amount is
// not scaled here.
std::unique_ptr<MStatement> ScriptParser::parseWait(ScriptLexer& lexer, std::int32_t multiplier)
{
    lexer.advance();
    ExpressionPtr amount = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Wait);
    return std::make_unique<WaitStatement>(std::move(amount), multiplier);
}

std::unique_ptr<MStatement> ScriptParser::parseTimeout(ScriptLexer& lexer)
{
    lexer.advance();
    ExpressionPtr seconds = parseExpression(lexer);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Timeout);
    return std::make_unique<TimeoutStatement>(std::move(seconds));
}

// After the first comma, a string is the caption and may be followed by a second comma and a
// timeout; any other token starts the timeout. PROMPT "Go", 5 keeps the caption "PROMPT" with
// timeout 5. PROMPT "Go", "Step", 5 uses caption "Step". With no comma the timeout stays null.
std::unique_ptr<MStatement> ScriptParser::parsePrompt(ScriptLexer& lexer)
{
    std::string caption = "PROMPT";
    lexer.advance();
    const std::string text = lexer.currentText();
    lexer.expect(TokenString);
    ExpressionPtr timeout;
    if (lexer.peekKind() == TokenComma) {
        lexer.advance();
        if (lexer.peekKind() == TokenString) {
            caption = lexer.currentText();
            lexer.advance();
            if (lexer.peekKind() == TokenComma) {
                lexer.advance();
                timeout = parseExpression(lexer);
            }
        } else {
            timeout = parseExpression(lexer);
        }
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Prompt);
    return std::make_unique<PromptStatement>(text, caption, std::move(timeout));
}

// WAITUSER takes no operands and becomes a prompt with fixed text and caption and a null timeout,
// checked under the Prompt command.
std::unique_ptr<MStatement> ScriptParser::parseWaitUser(ScriptLexer& lexer)
{
    lexer.advance();
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Prompt);
    return std::make_unique<PromptStatement>("Click Continue", "WAITUSER", nullptr);
}

// The text is captured from the token after DISPLAY before its kind is known, and it is only a
// string when that token is one. A string line gives show 1 and kind 0, CHECKSTATS gives kind 1,
// and COMMSTATS gives kind 2. DISPLAY alone leaves show at 0.
std::unique_ptr<MStatement> ScriptParser::parseDisplay(ScriptLexer& lexer)
{
    std::string caption = "DISPLAY";
    lexer.advance();
    const std::string text = lexer.currentText();
    std::uint8_t show = 0;
    std::int32_t kind = 0;
    switch (lexer.peekKind()) {
    case TokenString:
        show = 1;
        lexer.advance();
        // The caption is optional and follows a comma; without one it stays "DISPLAY".
        if (lexer.peekKind() == TokenComma) {
            lexer.advance();
            caption = lexer.currentText();
            lexer.expect(TokenString);
        }
        break;
    case KwCHECKSTATS:
        show = 1;
        kind = 1;
        lexer.advance();
        break;
    case KwCOMMSTATS:
        show = 1;
        kind = 2;
        lexer.advance();
        break;
    // Any other token is left in place, so the End of Line check below rejects it.
    default:
        break;
    }
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::Display);
    return std::make_unique<DisplayStatement>(kind, text, caption, show, nullptr);
}

// RUNSCRIPT records only the file name string; the file is not opened here.
std::unique_ptr<MStatement> ScriptParser::parseRunScript(ScriptLexer& lexer)
{
    lexer.advance();
    const std::string fileName = lexer.currentText();
    lexer.expect(TokenString);
    lexer.expect(TokenEndOfLine);
    checkPermission(ScriptCommand::RunScript);
    return std::make_unique<RunScriptStatement>(fileName);
}
