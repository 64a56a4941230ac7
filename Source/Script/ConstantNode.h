/*
 * Declares a literal expression node whose signed 32-bit value is fixed at construction.
 */
#pragma once

#include "Script/Expression.h"

// A number literal.
class ConstantNode : public Expression {
public:
    explicit ConstantNode(std::int32_t value) : m_value(value) {}
    ~ConstantNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getValue() const { return m_value; }

private:
    std::int32_t m_value;
};
