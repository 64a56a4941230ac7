/*
 * Evaluates a REPLY's optional address, rejecting values outside one byte rather than truncating
 * them: 256 throws instead of becoming 0.
 */
#include "Script/ReplyAddress.h"

#include <string>

#include "Script/Expression.h"
#include "Script/ScriptException.h"

std::int32_t replyAddress(ProcessorInterface& processor, const Expression* address)
{
    if (address == nullptr)
        return -1;
    const std::int32_t value = address->evaluate(processor);
    if (value < 0 || value > 255)
        throw RuntimeException("Address " + std::to_string(value) + " out-of-range");
    return value;
}
