/*
 * Evaluates the .exists test on a vehicle or alert record: the index is evaluated, the kind
 * chooses the processor's existence query, and any other kind throws.
 */
#include "Script/FieldOperatorBool.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

FieldOperatorBool::~FieldOperatorBool() = default;

std::int32_t FieldOperatorBool::evaluate(ProcessorInterface& processor) const
{
    const std::int32_t index = evaluateIndex(processor);
    std::int32_t result = 0;
    switch (m_kind) {
    case 0:
        result = processor.vehicleExists(index);
        break;
    case 1:
        result = processor.alertExists(index);
        break;
    default:
        throw RuntimeException("Unrecognised Unary Operator");
    }
    // Only the low byte of the answer survives, so 1 stays 1 but 256 would read as 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(result) & 0xFFu);
}
