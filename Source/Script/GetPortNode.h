/*
 * Declares the GETPORT node, which owns one address operand and sits one level above it.
 */
#pragma once

#include "Script/Expression.h"

// GETPORT ( address ).
class GetPortNode : public Expression {
public:
    explicit GetPortNode(ExpressionPtr address) : m_address(std::move(address))
    {
        // A null address leaves the depth at 0; otherwise it is the address's depth plus 1.
        countAbove(m_address.get());
    }
    ~GetPortNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    ExpressionPtr m_address;
};
