/*
 * Evaluates a literal to its stored value without consulting the runtime.
 */
#include "Script/ConstantNode.h"

ConstantNode::~ConstantNode() = default;

std::int32_t ConstantNode::evaluate(ProcessorInterface&) const
{
    return m_value;
}
