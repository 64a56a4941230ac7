/*
 * At run time the processor jumps to the named label. resolveLabels checks at load time that the
 * label exists and throws a SyntaxException naming it otherwise.
 */
#include "Script/JumpStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

JumpStatement::~JumpStatement() = default;

std::int32_t JumpStatement::execute(ProcessorInterface& processor)
{
    processor.jumpToLabel(m_label);
    return 0;
}

void JumpStatement::resolveLabels(ProcessorInterface& processor)
{
    if (!processor.labelExists(m_label))
        throw SyntaxException("Undefined label '" + m_label + "'");
}
