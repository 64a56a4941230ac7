#pragma once

#include "Script/Expression.h"

// CHECKPASSED (0), CHECKFAILED (1), CHECKTIMEDOUT (2): the outcome of the last CHECKRECV.
class CheckResultNode : public Expression {
public:
    explicit CheckResultNode(std::int32_t kind) : m_kind(kind) {}
    ~CheckResultNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getKind() const { return m_kind; }

private:
    std::int32_t m_kind;
};
