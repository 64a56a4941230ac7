/*
 * Runs a script assignment: it evaluates the statement's expression and stores the value in one of
 * the processor's variables, numbered 0 to 25.
 */
#include "Script/AssignmentStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

AssignmentStatement::~AssignmentStatement() = default;

std::int32_t AssignmentStatement::execute(ProcessorInterface& processor)
{
    if (!m_value)
        throw RuntimeException("Null Assignment Expression");
    // Checked only at execution, so a bad index built by the parser fails when run, not when
    // parsed.
    if (m_variableIndex < 0 || m_variableIndex > 25)
        throw RuntimeException("Bad Variable");
    processor.setVariable(m_variableIndex, m_value->evaluate(processor));
    return 0;
}
