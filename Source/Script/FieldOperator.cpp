/*
 * Evaluates a VEHICLE or ALERT field read: the index expression is evaluated first, then the kind
 * picks which processor lookup gets the index and field name; any other kind throws.
 */
#include "Script/FieldOperator.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

FieldOperator::~FieldOperator() = default;

std::int32_t FieldOperator::evaluate(ProcessorInterface& processor) const
{
    const std::int32_t index = evaluateIndex(processor);
    switch (m_kind) {
    case 0:
        return processor.vehicleField(index, m_fieldName);
    case 1:
        return processor.alertField(index, m_fieldName);
    default:
        throw RuntimeException("Unrecognised Unary Operator");
    }
}
