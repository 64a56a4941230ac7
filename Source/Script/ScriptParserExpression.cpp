// The expression grammar of ScriptParser: twelve levels, loosest first. Each level holds one
// ParserProtector while it runs, so nesting is bounded; a level that fails destroys what it built.
// The tree itself is bounded too: a long chain of operators (a sum continued over many lines)
// fails as soon as it grows too deep, before anything recurses through it.

#include <string>

#include "Script/BinaryOperator.h"
#include "Script/CheckResultNode.h"
#include "Script/CircuitValue.h"
#include "Script/ConstantNode.h"
#include "Script/ElapsedNode.h"
#include "Script/ExpressionListStatement.h"
#include "Script/FieldOperator.h"
#include "Script/FieldOperatorBool.h"
#include "Script/FieldTable.h"
#include "Script/GetIpNode.h"
#include "Script/GetPortNode.h"
#include "Script/IsConnectedNode.h"
#include "Script/ParserProtector.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/Token.h"
#include "Script/UnaryOperator.h"
#include "Script/VariableNode.h"

namespace {

// The node, unless it nests more operators than any expression may.
ExpressionPtr limitDepth(ExpressionPtr node)
{
    // depth() is checked each time a new operator node is built. The limit therefore stops a long
    // chain at the first operator past it, before later code walks the tree. For example, a sum of
    // 1002 terms fails when its 1001st addition is built. The throw destroys the parameter, and
    // with it the tree built so far.
    if (node->depth() > ScriptParser::kMaxExpressionDepth)
        throw SyntaxException("Expression Too Deep (more than " +
                              std::to_string(ScriptParser::kMaxExpressionDepth) +
                              " nested operators)");
    return node;
}

// Pairs a lexer token with the operator code stored in the BinaryOperator node built for it.
struct BinaryToken {
    std::int32_t token;
    std::uint32_t code;
};

// One left-associative binary level: operands of the next tighter level joined by the level's
// operators.
template <typename Next, std::size_t N>
ExpressionPtr binaryLevel(ScriptLexer& lexer, std::int32_t& depth, const BinaryToken (&ops)[N],
                          Next next)
{
    // The protector lives for the whole level, including the loop. A long chain at one level
    // counts as one nesting step, not one per operator.
    ParserProtector protector(depth);
    ExpressionPtr left = next();
    // The loop builds left-associative trees: "a - b - c" becomes (a - b) - c. Each new node takes
    // the previous tree as its left operand.
    for (;;) {
        const std::int32_t kind = lexer.peekKind();
        const BinaryToken* found = nullptr;
        // The token kinds within one table are distinct, so at most one entry matches and table
        // order does not matter.
        for (const BinaryToken& op : ops) {
            if (op.token == kind)
                found = &op;
        }
        // A token that belongs to no operator of this level ends the level. The caller's level
        // then looks at the same token.
        if (found == nullptr)
            return left;
        lexer.advance();
        // If next() throws, left is still owned here and is destroyed during unwinding. No
        // half-built node survives.
        ExpressionPtr right = next();
        left = limitDepth(
            std::make_unique<BinaryOperator>(found->code, std::move(left), std::move(right)));
    }
}

// One table per precedence level, from loosest (logical or) to tightest (multiplicative). Each
// level function below pairs a table with the next tighter level.
const BinaryToken kLogicalOr[] = {{TokenLogicalOr, BinaryLogicalOr}};
const BinaryToken kLogicalAnd[] = {{TokenLogicalAnd, BinaryLogicalAnd}};
const BinaryToken kBitOr[] = {{TokenBar, BinaryOr}};
const BinaryToken kBitXor[] = {{TokenXor, BinaryXor}};
const BinaryToken kBitAnd[] = {{TokenAnd, BinaryAnd}};
const BinaryToken kEquality[] = {{TokenEqual, BinaryEqual}, {TokenNotEqual, BinaryNotEqual}};
const BinaryToken kRelational[] = {{TokenGreaterEqual, BinaryGreaterEqual},
                                   {TokenGreater, BinaryGreater},
                                   {TokenLessEqual, BinaryLessEqual},
                                   {TokenLess, BinaryLess}};
const BinaryToken kShift[] = {{TokenShiftLeft, BinaryShiftLeft},
                              {TokenShiftRight, BinaryShiftRight}};
const BinaryToken kAdditive[] = {{TokenMinus, BinaryMinus}, {TokenPlus, BinaryPlus}};
const BinaryToken kMultiplicative[] = {
    {TokenSlash, BinaryDivide}, {TokenPercent, BinaryModulo}, {TokenStar, BinaryMultiply}};

}  // namespace

ExpressionPtr ScriptParser::parseExpression(ScriptLexer& lexer)
{
    // Entry point of the grammar: logical or is the loosest level, and it calls down through every
    // tighter level.
    return binaryLevel(lexer, m_depth, kLogicalOr, [&] { return parseLogicalAnd(lexer); });
}

ExpressionPtr ScriptParser::parseExpressionOrAll(ScriptLexer& lexer)
{
    // ALL is reported as a null expression, so callers must treat nullptr as "every one" rather
    // than as a failure.
    if (lexer.peekKind() == KwALL) {
        lexer.advance();
        return nullptr;
    }
    return parseExpression(lexer);
}

void ScriptParser::parseExpressionList(ScriptLexer& lexer, ExpressionListStatement& statement)
{
    // At least one expression is required. The list ends at the first token after an expression
    // that is not a comma.
    statement.addExpression(parseExpression(lexer));
    while (lexer.peekKind() == TokenComma) {
        lexer.advance();
        statement.addExpression(parseExpression(lexer));
    }
}

ExpressionPtr ScriptParser::parseLogicalAnd(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kLogicalAnd, [&] { return parseBitOr(lexer); });
}

ExpressionPtr ScriptParser::parseBitOr(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kBitOr, [&] { return parseBitXor(lexer); });
}

ExpressionPtr ScriptParser::parseBitXor(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kBitXor, [&] { return parseBitAnd(lexer); });
}

ExpressionPtr ScriptParser::parseBitAnd(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kBitAnd, [&] { return parseEquality(lexer); });
}

ExpressionPtr ScriptParser::parseEquality(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kEquality, [&] { return parseRelational(lexer); });
}

ExpressionPtr ScriptParser::parseRelational(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kRelational, [&] { return parseShift(lexer); });
}

ExpressionPtr ScriptParser::parseShift(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kShift, [&] { return parseAdditive(lexer); });
}

ExpressionPtr ScriptParser::parseAdditive(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kAdditive, [&] { return parseMultiplicative(lexer); });
}

ExpressionPtr ScriptParser::parseMultiplicative(ScriptLexer& lexer)
{
    return binaryLevel(lexer, m_depth, kMultiplicative, [&] { return parseUnary(lexer); });
}

ExpressionPtr ScriptParser::parseUnary(ScriptLexer& lexer)
{
    // Chained prefix operators recurse once per operator, and every level holds a protector.
    // Nesting is therefore bounded even for a string like "- - - x".
    ParserProtector protector(m_depth);
    std::uint32_t code = 0;
    switch (lexer.peekKind()) {
    case TokenTilde:
        code = UnaryNot;
        break;
    case TokenMinus:
        code = UnaryMinus;
        break;
    case TokenNot:
        code = UnaryLogicalNot;
        break;
    case KwEXISTS:
        code = UnaryExists;
        break;
    case KwEXISTSTPR:
        code = UnaryExistsTransponder;
        break;
    case KwEXISTSOS:
        code = UnaryExistsOutstation;
        break;
    // Unary plus builds no node: "+5" parses to the same tree as "5".
    case TokenPlus:
        lexer.advance();
        return parseUnary(lexer);
    // GETIP takes two comma-separated arguments. The permission is checked only after both parse,
    // so a syntax error inside the arguments is reported ahead of a mode error.
    case KwGETIP: {
        lexer.advance();
        lexer.expect(TokenOpenParen);
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenComma);
        ExpressionPtr part = parseExpression(lexer);
        lexer.expect(TokenCloseParen);
        checkPermission(ScriptCommand::GetIp);
        return std::make_unique<GetIpNode>(std::move(address), std::move(part));
    }
    case KwGETPORT: {
        lexer.advance();
        lexer.expect(TokenOpenParen);
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenCloseParen);
        checkPermission(ScriptCommand::GetPort);
        return std::make_unique<GetPortNode>(std::move(address));
    }
    // Unlike GETIP and GETPORT, ISCONNECTED is accepted in every mode.
    case KwISCONNECTED: {
        lexer.advance();
        lexer.expect(TokenOpenParen);
        ExpressionPtr address = parseExpression(lexer);
        lexer.expect(TokenCloseParen);
        return std::make_unique<IsConnectedNode>(std::move(address));
    }
    default:
        return parsePrimary(lexer);
    }
    // Reached only by the operator cases that break out of the switch. This call consumes the
    // operator token, and its operand is another unary, so "~-x" becomes Not(Minus(x)).
    lexer.advance();
    return limitDepth(std::make_unique<UnaryOperator>(code, parseUnary(lexer)));
}

ExpressionPtr ScriptParser::parsePrimary(ScriptLexer& lexer)
{
    ParserProtector protector(m_depth);
    const std::int32_t kind = lexer.peekKind();
    ExpressionPtr node;
    switch (kind) {
    case TokenNumber:
        node = std::make_unique<ConstantNode>(lexer.currentValue());
        lexer.advance();
        return node;
    case TokenVariable:
        node = std::make_unique<VariableNode>(lexer.currentValue());
        lexer.advance();
        return node;
    case TokenOpenParen:
        lexer.advance();
        // A parenthesised expression restarts at the loosest level. Parentheses therefore nest
        // through every level, and each level runs under its own protector.
        node = parseExpression(lexer);
        lexer.expect(TokenCloseParen);
        return node;
    case KwELAPSED:
        lexer.advance();
        return std::make_unique<ElapsedNode>();
    case KwCHECKPASSED:
    case KwCHECKFAILED:
    case KwCHECKTIMEDOUT:
        lexer.advance();
        // The result codes are 0 for CHECKPASSED, 1 for CHECKFAILED and 2 for CHECKTIMEDOUT.
        return std::make_unique<CheckResultNode>(kind == KwCHECKPASSED   ? 0
                                                 : kind == KwCHECKFAILED ? 1
                                                                         : 2);
    case KwCTS:
    case KwDSR:
        lexer.advance();
        // 0 selects CTS and 1 selects DSR.
        return std::make_unique<CircuitValue>(kind == KwCTS ? 0 : 1);
    case KwRX:
    case KwTX:
        lexer.advance();
        lexer.expect(TokenOpenBracket);
        node = parseExpression(lexer);
        lexer.expect(TokenCloseBracket);
        // The bracketed index becomes the single operand of a received or transmitted lookup node.
        return std::make_unique<UnaryOperator>(kind == KwRX ? UnaryReceived : UnaryTransmitted,
                                               std::move(node));
    case KwVEHICLE:
    case KwALERT: {
        const std::int32_t table =
            kind == KwVEHICLE ? FieldTable::kVehicleTable : FieldTable::kAlertTable;
        lexer.advance();
        lexer.expect(TokenOpenBracket);
        node = parseExpression(lexer);
        lexer.expect(TokenCloseBracket);
        // The field name is read before expect consumes the field token. After this the name is
        // checked against the table chosen by VEHICLE or ALERT.
        const std::string name = lexer.currentText();
        lexer.expect(TokenField);
        if (!FieldTable::findField(name, table))
            throw SyntaxException("Invalid field");
        if (FieldTable::findVehicleField(name) == 0)
            return std::make_unique<FieldOperatorBool>(table, std::move(node), name);
        return std::make_unique<FieldOperator>(table, std::move(node), name);
    }
    default:
        throw SyntaxException("Unexpected " + lexer.currentDescription());
    }
}
