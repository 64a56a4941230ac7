#pragma once

#include "Script/Expression.h"
#include "Script/NumberMask.h"

// An expression as a CHECKRECV element: every bit compared.
class NumberMaskAdapter : public NumberMask {
public:
    explicit NumberMaskAdapter(ExpressionPtr expression) : m_expression(std::move(expression)) {}
    ~NumberMaskAdapter() override;
    std::int32_t value(ProcessorInterface& processor) const override;
    std::uint32_t mask() const override { return 0xFFFFFFFFu; }
    // The low 8 bits as two hexadecimal digits and "h" ("0Ah").
    std::string text(ProcessorInterface& processor) const override;
    const Expression* getExpression() const { return m_expression.get(); }

private:
    ExpressionPtr m_expression;
};
