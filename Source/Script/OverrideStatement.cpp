/*
 * Evaluates the list's first element as the address and the rest as reply bytes, then passes them
 * with the reply kind to the processor.
 */
#include "Script/OverrideStatement.h"

#include "Script/ProcessorInterface.h"

OverrideStatement::~OverrideStatement() = default;

std::int32_t OverrideStatement::execute(ProcessorInterface& processor)
{
    const std::int32_t address = evaluateAt(processor, 0);
    ByteSequence bytes;
    evaluateBytes(processor, bytes, 1);
    processor.overrideReply(address, m_replyKind, bytes);
    return 0;
}
