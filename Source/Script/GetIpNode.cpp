/*
 * Evaluates GETIP: each operand is checked for null and evaluated, address before part, and the
 * processor's answer for that pair is the result.
 */
#include "Script/GetIpNode.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

GetIpNode::~GetIpNode() = default;

std::int32_t GetIpNode::evaluate(ProcessorInterface& processor) const
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    const std::int32_t address = m_address->evaluate(processor);
    if (!m_part)
        throw RuntimeException("Null Part Number Expression");
    const std::int32_t part = m_part->evaluate(processor);
    return processor.getIpAddressPart(address, part);
}
