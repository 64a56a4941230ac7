#include "Script/LogStringStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

LogStringStatement::~LogStringStatement() = default;

std::int32_t LogStringStatement::execute(ProcessorInterface& processor)
{
    processor.logString(m_text);
    return 0;
}
