/*
 * Builds the expected byte sequence for CHECKRECV and passes it to the runtime with the check kind
 * and address. A given address is cut to its low 8 bits, so -1 is left to mean no address. For
 * kind 1 only, the address also becomes the first expected unit with an exact 0xFF mask; e.g.
 * address 0x11A gives value 26 and text "1Ah".
 */
#include "Script/CheckRecvStatement.h"

#include "Script/CheckSequence.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"
#include "Utility/TextHelpers.h"

CheckRecvStatement::~CheckRecvStatement() = default;

void CheckRecvStatement::addMask(NumberMaskPtr mask)
{
    m_masks.push_back(std::move(mask));
}

void CheckRecvStatement::addUnits(ProcessorInterface& processor, CheckSequence& sequence) const
{
    for (std::size_t position = 0; position < m_masks.size(); ++position) {
        const NumberMaskPtr& mask = m_masks[position];
        // A missing element throws with its zero-based position instead of being skipped, so no
        // unit is silently lost.
        if (!mask)
            throw RuntimeException("Null Number Mask/Expression at Position " +
                                   std::to_string(position));
        const std::int32_t value = mask->value(processor);
        const std::uint32_t care = mask->mask();
        sequence.addUnit(value, care, mask->text(processor));
    }
}

std::int32_t CheckRecvStatement::execute(ProcessorInterface& processor)
{
    std::int32_t address = -1;
    if (m_address)
        address = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_address->evaluate(processor)) & 0xFFu);
    CheckSequence sequence;
    // The first byte of a frame is its address.
    if (m_checkKind == 1 && address != -1)
        sequence.addUnit(address, 0xFFu, byteToHex(static_cast<std::uint8_t>(address)) + "h");
    addUnits(processor, sequence);
    processor.checkReceive(m_checkKind, address, sequence);
    return 0;
}
