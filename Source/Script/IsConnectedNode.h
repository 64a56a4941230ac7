/*
 * Expression node that holds one address subexpression. The constructor passes the subexpression
 * to the base's countAbove, and getAddress exposes it read-only.
 */
#pragma once

#include "Script/Expression.h"

// ISCONNECTED ( address ).
class IsConnectedNode : public Expression {
public:
    explicit IsConnectedNode(ExpressionPtr address) : m_address(std::move(address))
    {
        countAbove(m_address.get());
    }
    ~IsConnectedNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    ExpressionPtr m_address;
};
