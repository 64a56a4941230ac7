/*
 * Executing passes the stored on flag to the processor's setPolling and returns 0.
 */
#include "Script/PollStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

PollStatement::~PollStatement() = default;

std::int32_t PollStatement::execute(ProcessorInterface& processor)
{
    processor.setPolling(m_onFlag);
    return 0;
}
