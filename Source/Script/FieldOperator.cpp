#include "Script/FieldOperator.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

FieldOperator::~FieldOperator() = default;

std::int32_t FieldOperator::evaluate(ProcessorInterface& processor) const
{
    if (!m_index)
        throw RuntimeException("Null Expression Pointer");
    const std::int32_t index = m_index->evaluate(processor);
    switch (m_kind) {
    case 0:
        return processor.vehicleField(index, m_fieldName);
    case 1:
        return processor.alertField(index, m_fieldName);
    default:
        throw RuntimeException("Unrecognised Unary Operator");
    }
}
