/*
 * Executes INPUT: it checks the variable index, evaluates minimum, maximum, default and timeout in
 * that order, validates the range and timeout, then asks the processor to prompt for the variable.
 */
#include "Script/InputStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

InputStatement::~InputStatement() = default;

std::int32_t InputStatement::execute(ProcessorInterface& processor)
{
    // Only indices 0 to 25 are accepted; 26 or -1 throws before any expression is evaluated.
    if (m_variableIndex < 0 || m_variableIndex > 25)
        throw RuntimeException("Bad variable");
    if (!m_minimum)
        throw RuntimeException("Null Min Expression");
    const std::int32_t minimum = m_minimum->evaluate(processor);
    if (!m_maximum)
        throw RuntimeException("Null Max Expression");
    const std::int32_t maximum = m_maximum->evaluate(processor);
    if (!m_default)
        throw RuntimeException("Null Default Expression");
    const std::int32_t defaultValue = m_default->evaluate(processor);
    if (!m_timeout)
        throw RuntimeException("Null Timeout Expression");
    const std::int32_t timeout = m_timeout->evaluate(processor);
    // Equal bounds pass; minimum 10 with maximum 5 throws a message naming both.
    if (minimum > maximum)
        throw RuntimeException("Minimum input " + std::to_string(minimum) +
                               " is greater than maximum input " + std::to_string(maximum));
    // A timeout of 0 is accepted; only negatives are refused. The default is not checked against
    // the range here.
    if (timeout < 0)
        throw RuntimeException("Input timeout " + std::to_string(timeout) + " out-of-range");
    processor.requestInput(m_variableIndex, m_text, m_caption, minimum, maximum, defaultValue,
                           timeout);
    return 0;
}
