/*
 * Runs RETRY: address and count expressions are both required, and the address reaches the
 * processor without a device or range check.
 */
#include "Script/RetryStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

RetryStatement::~RetryStatement() = default;

std::int32_t RetryStatement::execute(ProcessorInterface& processor)
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    const std::int32_t address = m_address->evaluate(processor);
    if (!m_count)
        throw RuntimeException("Null Retry Expression");
    processor.setRetry(address, m_count->evaluate(processor));
    return 0;
}
