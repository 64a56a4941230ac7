#pragma once

#include "Script/Expression.h"
#include "Script/MStatement.h"

// WAITMILLI, WAITSEC, WAITMIN: the amount times the multiplier (1, 1000 or 60000) in milliseconds.
class WaitStatement : public MStatement {
public:
    WaitStatement(ExpressionPtr amount, std::int32_t multiplier)
        : m_amount(std::move(amount)),
          m_multiplier(multiplier)
    {
    }
    ~WaitStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    // The wait in milliseconds: a negative product waits 0, one beyond 32 bits the longest wait.
    static std::int32_t milliseconds(std::int32_t amount, std::int32_t multiplier);
    const Expression* getAmount() const { return m_amount.get(); }
    std::int32_t getMultiplier() const { return m_multiplier; }

private:
    ExpressionPtr m_amount;
    std::int32_t m_multiplier;
};
