/*
 * Declares REPLYDELAY as a statement owning an optional address expression and a required delay
 * expression, both evaluated only when it runs.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// REPLYDELAY: how long, in milliseconds, a simulated device waits before it answers.
class ReplyDelayStatement : public MStatement {
public:
    // A null delay is accepted here and only fails when execute runs.
    ReplyDelayStatement(ExpressionPtr address, ExpressionPtr delay)
        : m_address(std::move(address)),
          m_delay(std::move(delay))
    {
    }
    ~ReplyDelayStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    const Expression* getDelay() const { return m_delay.get(); }

private:
    ExpressionPtr m_address;
    ExpressionPtr m_delay;
};
