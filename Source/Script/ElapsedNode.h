#pragma once

#include "Script/Expression.h"

// ELAPSED: milliseconds since the run started.
class ElapsedNode : public Expression {
public:
    ElapsedNode() = default;
    ~ElapsedNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
};
