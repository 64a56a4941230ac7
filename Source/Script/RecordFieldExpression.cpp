/*
 * Evaluates the record index for derived field expressions, raising a runtime error when no index
 * expression was given.
 */
#include "Script/RecordFieldExpression.h"

#include "Script/ScriptException.h"

RecordFieldExpression::~RecordFieldExpression() = default;

std::int32_t RecordFieldExpression::evaluateIndex(ProcessorInterface& processor) const
{
    if (!m_index)
        throw RuntimeException("Null Expression Pointer");
    return m_index->evaluate(processor);
}
