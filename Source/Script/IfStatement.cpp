/*
 * Implements IF ... THEN: resolveLabels checks before the run that the target label exists, and
 * execute jumps to it when the condition is nonzero.
 */
#include "Script/IfStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

IfStatement::~IfStatement() = default;

std::int32_t IfStatement::execute(ProcessorInterface& processor)
{
    if (!m_condition)
        throw RuntimeException("Null IF Expression");
    // Any nonzero value counts as true, negatives included: -1 jumps, 0 falls through to the next
    // statement.
    if (m_condition->evaluate(processor) != 0)
        processor.jumpToLabel(m_label);
    return 0;
}

void IfStatement::resolveLabels(ProcessorInterface& processor)
{
    if (!processor.labelExists(m_label))
        throw SyntaxException("Undefined label '" + m_label + "'");
}
