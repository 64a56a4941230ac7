/*
 * Reads one script variable through the processor. Each evaluation raises "Bad Variable" for a
 * cell outside 0 to 25.
 */
#include "Script/VariableNode.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

VariableNode::~VariableNode() = default;

std::int32_t VariableNode::evaluate(ProcessorInterface& processor) const
{
    if (m_index < 0 || m_index > 25)
        throw RuntimeException("Bad Variable");
    return processor.getVariable(m_index);
}
