/*
 * Evaluates to the runtime's elapsed time, read afresh each time.
 */
#include "Script/ElapsedNode.h"

#include "Script/ProcessorInterface.h"

ElapsedNode::~ElapsedNode() = default;

std::int32_t ElapsedNode::evaluate(ProcessorInterface& processor) const
{
    return processor.elapsedTime();
}
