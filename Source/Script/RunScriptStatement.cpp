/*
 * Runs RUNSCRIPT by handing the file name to the processor, which decides what follows.
 */
#include "Script/RunScriptStatement.h"

#include "Script/ProcessorInterface.h"

RunScriptStatement::~RunScriptStatement() = default;

std::int32_t RunScriptStatement::execute(ProcessorInterface& processor)
{
    processor.runScript(m_fileName);
    return 0;
}
