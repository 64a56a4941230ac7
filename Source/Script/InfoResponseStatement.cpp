/*
 * Executes INFORESPONSE: the address is evaluated, then every list entry from position 0 becomes
 * one byte, and the processor stores the bytes with the response kind.
 */
#include "Script/InfoResponseStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

InfoResponseStatement::~InfoResponseStatement() = default;

std::int32_t InfoResponseStatement::execute(ProcessorInterface& processor)
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    const std::int32_t address = m_address->evaluate(processor);
    ByteSequence bytes;
    // Each entry keeps only its low byte, so 256 is sent as 0.
    evaluateBytes(processor, bytes, 0);
    processor.setInfoResponse(address, bytes, m_responseKind);
    return 0;
}
