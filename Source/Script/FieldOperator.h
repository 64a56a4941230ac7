#pragma once

#include <string>

#include "Script/RecordFieldExpression.h"

// VEHICLE [ index ] field (kind 0) and ALERT [ index ] field (kind 1): a field of a record the
// Engineer's Terminal script collected.
class FieldOperator : public RecordFieldExpression {
public:
    FieldOperator(std::int32_t kind, ExpressionPtr index, std::string fieldName)
        : RecordFieldExpression(kind, std::move(index), std::move(fieldName))
    {
    }
    ~FieldOperator() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
};
