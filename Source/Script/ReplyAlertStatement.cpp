/*
 * Runs REPLY ALERT: replyAddress resolves the address first, so an out-of-range one throws before
 * the alert kind is evaluated. The kind is 0 when absent.
 */
#include "Script/ReplyAlertStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ReplyAddress.h"
#include "Script/ScriptException.h"

ReplyAlertStatement::~ReplyAlertStatement() = default;

std::int32_t ReplyAlertStatement::execute(ProcessorInterface& processor)
{
    const std::int32_t address = replyAddress(processor, m_address.get());
    const std::int32_t kind = m_alertKind ? m_alertKind->evaluate(processor) : 0;
    processor.replyAlert(address, kind, m_enableFlag);
    return 0;
}
