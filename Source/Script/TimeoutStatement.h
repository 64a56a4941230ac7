#pragma once

#include "Script/Expression.h"
#include "Script/MStatement.h"

// TIMEOUT seconds: the limit of the waits for replies and connections, 0 to 86400.
class TimeoutStatement : public MStatement {
public:
    explicit TimeoutStatement(ExpressionPtr seconds) : m_seconds(std::move(seconds)) {}
    ~TimeoutStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getSeconds() const { return m_seconds.get(); }

private:
    ExpressionPtr m_seconds;
};
