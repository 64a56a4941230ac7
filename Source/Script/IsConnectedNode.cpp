/*
 * Evaluates the address expression and returns the processor's isConnected answer. A missing
 * address throws a RuntimeException.
 */
#include "Script/IsConnectedNode.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

IsConnectedNode::~IsConnectedNode() = default;

std::int32_t IsConnectedNode::evaluate(ProcessorInterface& processor) const
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    return processor.isConnected(m_address->evaluate(processor));
}
