/*
 * Runs SETTPR: raises a runtime error when there is no address expression, else passes its
 * evaluated value to the processor.
 */
#include "Script/SetTransponderStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

SetTransponderStatement::~SetTransponderStatement() = default;

std::int32_t SetTransponderStatement::execute(ProcessorInterface& processor)
{
    if (!m_address)
        throw RuntimeException("Null SetOS Expression");
    processor.setTransponderAddress(m_address->evaluate(processor));
    return 0;
}
