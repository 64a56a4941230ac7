/*
 * Helpers for parser tests. tree prints an expression tree as compact text so a test can compare a
 * single string. LineCompiler feeds one line at a time through a lexer and parser, after an
 * optional MODE line has set the mode. modeLine and kScriptModes give the MODE line for each mode
 * number a script can select.
 */
#pragma once

#include <memory>
#include <string>

#include "Script/BinaryOperator.h"
#include "Script/CheckResultNode.h"
#include "Script/CircuitValue.h"
#include "Script/ConstantNode.h"
#include "Script/ElapsedNode.h"
#include "Script/FieldOperator.h"
#include "Script/FieldOperatorBool.h"
#include "Script/GetIpNode.h"
#include "Script/GetPortNode.h"
#include "Script/IsConnectedNode.h"
#include "Script/MStatement.h"
#include "Script/ScriptException.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptParser.h"
#include "Script/UnaryOperator.h"
#include "Script/VariableNode.h"

namespace scripttest {

// An expression tree as text: constants as numbers, variables as @X, operators by code
// ("b15(1,b13(2,3))" is 1 + 2 * 3), query nodes by name.
inline std::string tree(const Expression* e)
{
    // A node of no listed type prints "?". A variable prints as @ plus a letter taken from its
    // index, so index 2 gives @C.
    if (e == nullptr)
        return "null";
    if (auto* c = dynamic_cast<const ConstantNode*>(e))
        return std::to_string(c->getValue());
    if (auto* v = dynamic_cast<const VariableNode*>(e))
        return std::string("@") + static_cast<char>('A' + v->getIndex());
    // Left and right operands print in order inside the parentheses, so precedence shows up as
    // nesting.
    if (auto* b = dynamic_cast<const BinaryOperator*>(e))
        return "b" + std::to_string(b->getCode()) + "(" + tree(b->getLeft()) + "," +
               tree(b->getRight()) + ")";
    if (auto* u = dynamic_cast<const UnaryOperator*>(e))
        return "u" + std::to_string(u->getCode()) + "(" + tree(u->getOperand()) + ")";
    if (dynamic_cast<const ElapsedNode*>(e))
        return "ELAPSED";
    if (auto* r = dynamic_cast<const CheckResultNode*>(e))
        return "check" + std::to_string(r->getKind());
    if (auto* c = dynamic_cast<const CircuitValue*>(e))
        return "circuit" + std::to_string(c->getCircuit());
    if (auto* g = dynamic_cast<const GetIpNode*>(e))
        return "GETIP(" + tree(g->getAddress()) + "," + tree(g->getPart()) + ")";
    if (auto* g = dynamic_cast<const GetPortNode*>(e))
        return "GETPORT(" + tree(g->getAddress()) + ")";
    if (auto* i = dynamic_cast<const IsConnectedNode*>(e))
        return "ISCONNECTED(" + tree(i->getAddress()) + ")";
    // Field nodes print their kind, index expression and field name; the exists form prints with
    // the word exists instead of field.
    if (auto* f = dynamic_cast<const FieldOperator*>(e))
        return "field" + std::to_string(f->getKind()) + "(" + tree(f->getIndex()) + "," +
               f->getFieldName() + ")";
    if (auto* f = dynamic_cast<const FieldOperatorBool*>(e))
        return "exists" + std::to_string(f->getKind()) + "(" + tree(f->getIndex()) + "," +
               f->getFieldName() + ")";
    return "?";
}

// A parser whose MODE is set from a MODE line, compiling one line at a time as pass 2 does.
class LineCompiler {
public:
    explicit LineCompiler(const std::string& modeLine = std::string())
    {
        // With an empty MODE line the parser keeps its default mode.
        if (!modeLine.empty()) {
            lexer.tokeniseContinuation(modeLine);
            parser.parseLabelsAndMode(0, lexer);
        }
    }

    // The statement, or null with the error in `error`.
    std::unique_ptr<MStatement> compile(const std::string& line)
    {
        // The error is cleared on every call, so a successful compile leaves it empty.
        error.clear();
        lexer.tokeniseContinuation(line);
        if (!parser.parseStatement(lexer)) {
            error = parser.getLastError().getMessage();
            return nullptr;
        }
        // Ownership of the compiled statement passes to the caller.
        return parser.takeStatement();
    }

    // The expression tree of one line that holds an expression only, or the error.
    std::string expression(const std::string& line)
    {
        lexer.tokeniseContinuation(line);
        try {
            ExpressionPtr e = parser.parseExpression(lexer);
            // expect turns any tokens left after the expression into a SyntaxException, which
            // comes back as "error: " text.
            lexer.expect(TokenEndOfLine);
            return tree(e.get());
        } catch (const SyntaxException& e) {
            return "error: " + e.getMessage();
        }
    }

    // These members are public so tests can reach the parser and lexer directly.
    ScriptParser parser;
    ScriptLexer lexer;
    std::string error;
};

// MODE lines of the nine modes a script can select, by mode number.
inline std::string modeLine(std::int32_t mode)
{
    switch (mode) {
    case 0:
        return "MODE OFF";
    case 1:
        return "MODE TPROS 5";
    case 2:
        return "MODE LCCTPR";
    case 3:
        return "MODE OSTPR 3";
    case 4:
        return "MODE TPRLCC";
    case 6:
        return "MODE INSTATION 1";
    case 8:
        return "MODE IPINSTLCC NOCONFIG";
    case 9:
        return "MODE OUTSTATION NOCONFIG";
    case 12:
        return "MODE ENGTERM";
    // Any other number, including 5, 7, 10 and 11, gets an empty string, which the constructor
    // treats as no MODE line.
    default:
        return std::string();
    }
}

// The nine mode numbers that modeLine has text for.
const std::int32_t kScriptModes[] = {0, 1, 2, 3, 4, 6, 8, 9, 12};

}  // namespace scripttest
