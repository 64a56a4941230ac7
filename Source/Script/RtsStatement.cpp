/*
 * Runs RTS by passing the mode fixed at construction to the processor unchanged.
 */
#include "Script/RtsStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

RtsStatement::~RtsStatement() = default;

std::int32_t RtsStatement::execute(ProcessorInterface& processor)
{
    processor.setRts(m_rtsMode);
    return 0;
}
