#include "Script/LogLegacyStringStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

LogLegacyStringStatement::~LogLegacyStringStatement() = default;

std::int32_t LogLegacyStringStatement::execute(ProcessorInterface& processor)
{
    processor.logLegacyString(m_text);
    return 0;
}
