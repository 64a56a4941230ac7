/*
 * Evaluates GETPORT by returning the processor's port for the evaluated address; a null operand
 * throws.
 */
#include "Script/GetPortNode.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

GetPortNode::~GetPortNode() = default;

std::int32_t GetPortNode::evaluate(ProcessorInterface& processor) const
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    return processor.getPort(m_address->evaluate(processor));
}
