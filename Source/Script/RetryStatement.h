#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// RETRY: how often a simulated device lets the master repeat before it answers.
class RetryStatement : public MStatement {
public:
    RetryStatement(ExpressionPtr address, ExpressionPtr count)
        : m_address(std::move(address)),
          m_count(std::move(count))
    {
    }
    ~RetryStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    const Expression* getCount() const { return m_count.get(); }

private:
    ExpressionPtr m_address;
    ExpressionPtr m_count;
};
