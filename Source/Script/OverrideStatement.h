#pragma once

#include <cstdint>

#include "Script/ExpressionListStatement.h"

// OVERRIDE: the bytes a simulated device answers with for one reply kind; the first list element
// is the address.
class OverrideStatement : public ExpressionListStatement {
public:
    explicit OverrideStatement(std::int32_t replyKind) : m_replyKind(replyKind) {}
    ~OverrideStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getReplyKind() const { return m_replyKind; }

private:
    std::int32_t m_replyKind;
};
