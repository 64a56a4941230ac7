/*
 * Declares the operand-free statement whose only action is the runtime's time broadcast.
 */
#pragma once

#include "Script/MStatement.h"

// BROADCAST TIME.
class BroadcastTimeStatement : public MStatement {
public:
    BroadcastTimeStatement() = default;
    ~BroadcastTimeStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
};
