/*
 * Evaluates a two-operand script expression. It first evaluates the left operand, then the right,
 * and apply combines them by operator code. Arithmetic wraps at 32 bits, comparisons and logical
 * operators give 0 or 1, and division or modulo by zero throws.
 */
#include "Script/BinaryOperator.h"

#include <limits>

#include "Script/ScriptException.h"

BinaryOperator::BinaryOperator(std::uint32_t code, ExpressionPtr left, ExpressionPtr right)
    : m_code(code),
      m_left(std::move(left)),
      m_right(std::move(right))
{
    countAbove(m_left.get());
    countAbove(m_right.get());
}

BinaryOperator::~BinaryOperator() = default;

std::int32_t BinaryOperator::evaluate(ProcessorInterface& processor) const
{
    // Each null case gets its own message, so the error names the missing side.
    if (!m_left && !m_right)
        throw RuntimeException("Null Left and Right Sub-Expressions");
    if (!m_left)
        throw RuntimeException("Null Left Sub-Expression");
    if (!m_right)
        throw RuntimeException("Null Right Sub-Expression");
    // Both sides are always evaluated, left first, so logical and/or do not short-circuit.
    const std::int32_t left = m_left->evaluate(processor);
    const std::int32_t right = m_right->evaluate(processor);
    return apply(m_code, left, right);
}

std::int32_t BinaryOperator::apply(std::uint32_t code, std::int32_t left, std::int32_t right)
{
    // Wrapping arithmetic is done on unsigned values, so it never overflows a signed type.
    const std::uint32_t l = static_cast<std::uint32_t>(left);
    const std::uint32_t r = static_cast<std::uint32_t>(right);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    switch (code) {
    case BinaryAnd:
        return static_cast<std::int32_t>(l & r);
    case BinaryOr:
        return static_cast<std::int32_t>(l | r);
    case BinaryXor:
        return static_cast<std::int32_t>(l ^ r);
    case BinaryDivide:
        if (right == 0)
            throw RuntimeException("Division by zero");
        // The one quotient that does not fit wraps to itself.
        if (left == kMin && right == -1)
            return kMin;
        return left / right;
    case BinaryEqual:
        return left == right ? 1 : 0;
    case BinaryGreater:
        return left > right ? 1 : 0;
    case BinaryGreaterEqual:
        return left >= right ? 1 : 0;
    case BinaryLess:
        return left < right ? 1 : 0;
    case BinaryLessEqual:
        return left <= right ? 1 : 0;
    case BinaryLogicalAnd:
        return left != 0 && right != 0 ? 1 : 0;
    case BinaryLogicalOr:
        return left != 0 || right != 0 ? 1 : 0;
    case BinaryMinus:
        return static_cast<std::int32_t>(l - r);
    case BinaryModulo:
        if (right == 0)
            throw RuntimeException("Division by zero");
        if (left == kMin && right == -1)
            return 0;
        return left % right;
    case BinaryMultiply:
        return static_cast<std::int32_t>(l * r);
    case BinaryNotEqual:
        return left != right ? 1 : 0;
    case BinaryPlus:
        return static_cast<std::int32_t>(l + r);
    case BinaryShiftLeft:
        // The count is masked to 0-31, so 1 << 33 gives 2.
        return static_cast<std::int32_t>(l << (r & 31u));
    case BinaryShiftRight: {
        // Arithmetic shift written out, so it does not depend on the compiler.
        const std::uint32_t count = r & 31u;
        std::uint32_t shifted = l >> count;
        if (left < 0 && count != 0)
            shifted |= ~(0xFFFFFFFFu >> count);
        return static_cast<std::int32_t>(shifted);
    }
    default:
        // Any code not listed throws instead of yielding a value.
        throw RuntimeException("Unrecognised Binary Operator");
    }
}
