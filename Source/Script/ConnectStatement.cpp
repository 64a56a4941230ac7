/*
 * Runs CONNECT, passing the evaluated address unmasked when present and 0 otherwise.
 */
#include "Script/ConnectStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

ConnectStatement::~ConnectStatement() = default;

std::int32_t ConnectStatement::execute(ProcessorInterface& processor)
{
    processor.connect(m_address ? m_address->evaluate(processor) : 0);
    return 0;
}
