/*
 * Executes HDLCLOG by handing the stored flag unchanged to the processor's frame-trace switch; it
 * always returns 0.
 */
#include "Script/HdlcLogStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

HdlcLogStatement::~HdlcLogStatement() = default;

std::int32_t HdlcLogStatement::execute(ProcessorInterface& processor)
{
    processor.setHdlcLogging(m_onFlag);
    return 0;
}
