/*
 * Runs DISPLAY by kind: kind 0 passes the stored text, caption and show flag, kind 1 needs no
 * operands, and kind 2 checks an optional address.
 */
#include "Script/DisplayStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

DisplayStatement::~DisplayStatement() = default;

std::int32_t DisplayStatement::execute(ProcessorInterface& processor)
{
    switch (m_displayKind) {
    case 0:
        processor.display(m_text, m_caption, m_show);
        return 0;
    case 1:
        processor.displayCheckStatistics();
        return 0;
    case 2: {
        std::int32_t address = -1;
        if (m_address) {
            address = m_address->evaluate(processor);
            // The value is range-checked rather than masked, so 256 throws instead of wrapping to
            // 0.
            if (address < 0 || address > 255)
                throw RuntimeException("Address out-of-range");
        }
        processor.displayCommsStatistics(address);
        return 0;
    }
    default:
        throw RuntimeException("Unrecognized DISPLAY Type");
    }
}
