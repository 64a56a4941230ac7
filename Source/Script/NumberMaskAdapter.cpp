/*
 * Lets an expression act as a CHECKRECV element: its value is the expression evaluated against the
 * processor, and its text comes from that value.
 */
#include "Script/NumberMaskAdapter.h"

#include "Script/ScriptException.h"
#include "Utility/TextHelpers.h"

NumberMaskAdapter::~NumberMaskAdapter() = default;

std::int32_t NumberMaskAdapter::value(ProcessorInterface& processor) const
{
    if (!m_expression)
        throw RuntimeException("Null Expression");
    return m_expression->evaluate(processor);
}

std::string NumberMaskAdapter::text(ProcessorInterface& processor) const
{
    const std::int32_t v = value(processor);
    // Only the low byte shows, so -1 gives "FFh" and 0x1234 gives "34h".
    return byteToHex(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu)) + "h";
}
