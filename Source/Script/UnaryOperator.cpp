/*
 * Evaluates one unary operator over its operand. The bit, sign and logical operators work on the
 * 32-bit value. The EXISTS forms ask the processor about a device address, and RX and TX look up
 * the received and transmitted bytes.
 */
#include "Script/UnaryOperator.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

UnaryOperator::UnaryOperator(std::uint32_t code, ExpressionPtr operand)
    : m_code(code),
      m_operand(std::move(operand))
{
    countAbove(m_operand.get());
}

UnaryOperator::~UnaryOperator() = default;

std::int32_t UnaryOperator::evaluate(ProcessorInterface& processor) const
{
    if (!m_operand)
        throw RuntimeException("Null Expression Pointer");
    const std::int32_t value = m_operand->evaluate(processor);
    // The EXISTS forms give 0 for any value outside 0 to 255 without asking the processor.
    const bool isAddress = value >= 0 && value <= 255;
    switch (m_code) {
    case UnaryNot:
        // Works on the unsigned value, so the result is the plain bit pattern, e.g. ~0 is -1.
        return static_cast<std::int32_t>(~static_cast<std::uint32_t>(value));
    case UnaryExists:
        return isAddress ? processor.deviceExists(value) : 0;
    case UnaryExistsTransponder:
        return isAddress ? processor.transponderExists(value) : 0;
    case UnaryExistsOutstation:
        return isAddress ? processor.outstationExists(value) : 0;
    case UnaryMinus:
        // Negating through unsigned arithmetic wraps instead of overflowing, so negating
        // -2147483648 gives -2147483648.
        return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
    case UnaryLogicalNot:
        return value == 0 ? 1 : 0;
    case UnaryPlus:
        return value;
    case UnaryReceived:
        // RX and TX pass the value on as an index, with no range test here.
        return processor.receivedByteAt(value);
    case UnaryTransmitted:
        return processor.transmittedByteAt(value);
    default:
        throw RuntimeException("Unrecognised Unary Operator");
    }
}
