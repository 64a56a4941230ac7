#pragma once

#include <cstdint>

#include "Script/Expression.h"

// The operator codes as the parser stores them.
enum BinaryOperatorCode : std::uint32_t {
    BinaryAnd = 0,
    BinaryOr = 1,
    BinaryXor = 2,
    BinaryDivide = 3,
    BinaryEqual = 4,
    BinaryGreater = 5,
    BinaryGreaterEqual = 6,
    BinaryLess = 7,
    BinaryLessEqual = 8,
    BinaryLogicalAnd = 9,
    BinaryLogicalOr = 10,
    BinaryMinus = 11,
    BinaryModulo = 12,
    BinaryMultiply = 13,
    BinaryNotEqual = 14,
    BinaryPlus = 15,
    BinaryShiftLeft = 16,
    BinaryShiftRight = 17,
};

// A binary operator over two owned operands. Both operands are always evaluated, left first.
class BinaryOperator : public Expression {
public:
    BinaryOperator(std::uint32_t code, ExpressionPtr left, ExpressionPtr right);
    ~BinaryOperator() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;

    // The operator alone, on values already evaluated (for the tests of the arithmetic too).
    static std::int32_t apply(std::uint32_t code, std::int32_t left, std::int32_t right);

    std::uint32_t getCode() const { return m_code; }
    const Expression* getLeft() const { return m_left.get(); }
    const Expression* getRight() const { return m_right.get(); }

private:
    std::uint32_t m_code;
    ExpressionPtr m_left;
    ExpressionPtr m_right;
};
