/*
 * Evaluates the list elements into one byte sequence and broadcasts it as a frame for kind 0 or a
 * message for kind 1; other kinds send nothing.
 */
#include "Script/BroadcastMessageStatement.h"

#include "Script/ProcessorInterface.h"

BroadcastMessageStatement::~BroadcastMessageStatement() = default;

std::int32_t BroadcastMessageStatement::execute(ProcessorInterface& processor)
{
    ByteSequence bytes;
    evaluateBytes(processor, bytes, 0);
    if (m_broadcastKind == 0)
        processor.broadcastFrame(bytes);
    else if (m_broadcastKind == 1)
        processor.broadcastMessage(bytes);
    return 0;
}
