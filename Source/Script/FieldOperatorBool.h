#pragma once

#include <string>

#include "Script/RecordFieldExpression.h"

// VEHICLE [ index ].exists (kind 0) and ALERT [ index ].exists (kind 1). The field name is kept
// but not used.
class FieldOperatorBool : public RecordFieldExpression {
public:
    FieldOperatorBool(std::int32_t kind, ExpressionPtr index, std::string fieldName)
        : RecordFieldExpression(kind, std::move(index), std::move(fieldName))
    {
    }
    ~FieldOperatorBool() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
};
