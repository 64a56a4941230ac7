/*
 * Runs a PROMPT: evaluates its optional timeout, 0 when absent, and hands text, caption and
 * timeout to the processor.
 */
#include "Script/PromptStatement.h"

#include "Script/ProcessorInterface.h"

PromptStatement::~PromptStatement() = default;

std::int32_t PromptStatement::execute(ProcessorInterface& processor)
{
    const std::int32_t timeout = m_timeout ? m_timeout->evaluate(processor) : 0;
    processor.prompt(m_text, m_caption, timeout);
    return 0;
}
