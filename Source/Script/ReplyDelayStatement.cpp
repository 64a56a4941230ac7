/*
 * Runs REPLYDELAY: a given address is evaluated and must name a known device; without one, -1 goes
 * to the processor.
 */
#include "Script/ReplyDelayStatement.h"

#include "Script/DeviceCheck.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

ReplyDelayStatement::~ReplyDelayStatement() = default;

std::int32_t ReplyDelayStatement::execute(ProcessorInterface& processor)
{
    std::int32_t address = -1;
    if (m_address) {
        address = m_address->evaluate(processor);
        requireDevice(processor, address);
    }
    // The address is evaluated and checked before a missing delay is reported.
    if (!m_delay)
        throw RuntimeException("Null Reply Delay Expression");
    processor.setReplyDelay(address, m_delay->evaluate(processor));
    return 0;
}
