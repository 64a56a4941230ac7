/*
 * Runs BROADCAST TIME by passing it straight to the runtime, always returning 0.
 */
#include "Script/BroadcastTimeStatement.h"

#include "Script/ProcessorInterface.h"

BroadcastTimeStatement::~BroadcastTimeStatement() = default;

std::int32_t BroadcastTimeStatement::execute(ProcessorInterface& processor)
{
    processor.broadcastTime();
    return 0;
}
