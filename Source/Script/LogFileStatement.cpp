#include "Script/LogFileStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

LogFileStatement::~LogFileStatement() = default;

std::int32_t LogFileStatement::execute(ProcessorInterface& processor)
{
    processor.openLogFile(m_fileName);
    return 0;
}
