/*
 * Runs REPLY by passing the resolved address (-1 without one, out-of-range throws), the reply kind
 * and the flag to the processor.
 */
#include "Script/ReplyStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ReplyAddress.h"
#include "Script/ScriptException.h"

ReplyStatement::~ReplyStatement() = default;

std::int32_t ReplyStatement::execute(ProcessorInterface& processor)
{
    processor.reply(replyAddress(processor, m_address.get()), m_replyKind, m_enableFlag);
    return 0;
}
