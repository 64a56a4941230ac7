#pragma once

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
};

using ExpressionPtr = std::unique_ptr<Expression>;
