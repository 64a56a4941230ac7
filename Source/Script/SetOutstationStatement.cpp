/*
 * Runs SETOS: raises a runtime error when there is no address expression, else passes its
 * evaluated value to the processor.
 */
#include "Script/SetOutstationStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

SetOutstationStatement::~SetOutstationStatement() = default;

std::int32_t SetOutstationStatement::execute(ProcessorInterface& processor)
{
    if (!m_address)
        throw RuntimeException("Null SetOS Expression");
    processor.setOutstationAddress(m_address->evaluate(processor));
    return 0;
}
