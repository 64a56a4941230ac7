/*
 * Runs BAUD: it evaluates the rate expression and passes it on only if it is one of the three
 * allowed serial rates.
 */
#include "Script/BaudStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

BaudStatement::~BaudStatement() = default;

std::int32_t BaudStatement::execute(ProcessorInterface& processor)
{
    if (!m_rate)
        throw RuntimeException("Null Baud Expression");
    const std::int32_t rate = m_rate->evaluate(processor);
    // Any other value throws with the value in the text, for example "Bad baud rate (1200)", and
    // the rate is left unchanged.
    if (rate != 2400 && rate != 4800 && rate != 9600)
        throw RuntimeException("Bad baud rate (" + std::to_string(rate) + ")");
    processor.setBaudRate(rate);
    return 0;
}
