/*
 * Runs DISCONNECT, passing the evaluated address unmasked when present and 0 otherwise.
 */
#include "Script/DisConnectStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

DisConnectStatement::~DisConnectStatement() = default;

std::int32_t DisConnectStatement::execute(ProcessorInterface& processor)
{
    processor.disconnect(m_address ? m_address->evaluate(processor) : 0);
    return 0;
}
