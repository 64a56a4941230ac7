/*
 * Runs CLEARBUFFER with the address cut to its low 8 bits, or -1 when none is given; e.g. 0x123
 * becomes 0x23.
 */
#include "Script/ClearBufferStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

ClearBufferStatement::~ClearBufferStatement() = default;

std::int32_t ClearBufferStatement::execute(ProcessorInterface& processor)
{
    std::int32_t address = -1;
    if (m_address)
        address = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_address->evaluate(processor)) & 0xFFu);
    processor.clearBuffer(address);
    return 0;
}
