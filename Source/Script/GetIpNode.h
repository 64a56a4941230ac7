#pragma once

#include "Script/Expression.h"

// GETIP ( address , part ): one of the four numbers of the device's IP address.
class GetIpNode : public Expression {
public:
    GetIpNode(ExpressionPtr address, ExpressionPtr part)
        : m_address(std::move(address)),
          m_part(std::move(part))
    {
        countAbove(m_address.get());
        countAbove(m_part.get());
    }
    ~GetIpNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    const Expression* getAddress() const { return m_address.get(); }
    const Expression* getPart() const { return m_part.get(); }

private:
    ExpressionPtr m_address;
    ExpressionPtr m_part;
};
