/*
 * Reads the chosen modem line through the runtime at each evaluation.
 */
#include "Script/CircuitValue.h"

#include "Script/ProcessorInterface.h"

CircuitValue::~CircuitValue() = default;

std::int32_t CircuitValue::evaluate(ProcessorInterface& processor) const
{
    return processor.circuitValue(m_circuit);
}
