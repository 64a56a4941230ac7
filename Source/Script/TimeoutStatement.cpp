/*
 * Runs TIMEOUT: evaluates the seconds and sets the processor's timeout. A missing expression or a
 * value outside 0 to 86400 raises a runtime error instead.
 */
#include "Script/TimeoutStatement.h"

#include <string>

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

TimeoutStatement::~TimeoutStatement() = default;

std::int32_t TimeoutStatement::execute(ProcessorInterface& processor)
{
    if (!m_seconds)
        throw RuntimeException("Null Timeout Expression");
    const std::int32_t value = m_seconds->evaluate(processor);
    // E.g. 90000 raises "Timeout 90000 out-of-range" and leaves the timeout unchanged.
    if (value < 0 || value > 86400)
        throw RuntimeException("Timeout " + std::to_string(value) + " out-of-range");
    processor.setTimeout(value);
    return 0;
}
