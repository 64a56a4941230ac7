#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

class ProcessorInterface;

// The base of every expression node. A node owns its operands; evaluating a tree twice with the
// same runtime state gives the same value. Arithmetic is on 32-bit two's complement values.
class Expression {
public:
    Expression() = default;
    virtual ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    virtual std::int32_t evaluate(ProcessorInterface& processor) const = 0;

    // Operators on the longest way from this node down to a leaf (0 for a leaf): how deep
    // evaluating and destroying the tree recurse.
    std::int32_t depth() const { return m_depth; }

protected:
    // Counts this node one level above an operand it owns.
    void countAbove(const Expression* operand)
    {
        if (operand != nullptr)
            m_depth = std::max(m_depth, operand->depth() + 1);
    }

private:
    std::int32_t m_depth = 0;
};

using ExpressionPtr = std::unique_ptr<Expression>;
