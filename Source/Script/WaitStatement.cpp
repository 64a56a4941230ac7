/*
 * Evaluates the wait amount against the processor, turns it into clamped milliseconds and hands
 * that to the processor's wait.
 */
#include "Script/WaitStatement.h"

#include <cstdint>
#include <limits>

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

WaitStatement::~WaitStatement() = default;

std::int32_t WaitStatement::milliseconds(std::int32_t amount, std::int32_t multiplier)
{
    // Multiplied in 64 bits so it cannot wrap: 40000 minutes is 40000 × 60000 = 2.4e9, which
    // clamps to the 32-bit maximum; an amount of -3 gives 0.
    const std::int64_t product = static_cast<std::int64_t>(amount) * multiplier;
    if (product < 0)
        return 0;
    if (product > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(product);
}

std::int32_t WaitStatement::execute(ProcessorInterface& processor)
{
    if (!m_amount)
        throw RuntimeException("Null Wait Expression");
    processor.wait(milliseconds(m_amount->evaluate(processor), m_multiplier));
    return 0;
}
