#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// BAUD: the line rate of the serial link, 2400, 4800 or 9600.
class BaudStatement : public MStatement {
public:
    explicit BaudStatement(ExpressionPtr rate) : m_rate(std::move(rate)) {}
    ~BaudStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getRate() const { return m_rate.get(); }

private:
    ExpressionPtr m_rate;
};
