#pragma once

#include <cstdint>

#include "Script/ExpressionListStatement.h"

// BROADCAST FRAME (0) and BROADCAST MESSAGE (1): every list element is a byte.
class BroadcastMessageStatement : public ExpressionListStatement {
public:
    explicit BroadcastMessageStatement(std::int32_t broadcastKind) : m_broadcastKind(broadcastKind)
    {
    }
    ~BroadcastMessageStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getBroadcastKind() const { return m_broadcastKind; }

private:
    std::int32_t m_broadcastKind;
};
