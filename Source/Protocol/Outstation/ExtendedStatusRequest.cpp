/*
 * Builds or checks the one-byte EXTENDED STATUS REQUEST; describe() only validates, because the
 * message has no fields.
 */
#include "Protocol/Outstation/ExtendedStatusRequest.h"

ExtendedStatusRequest::ExtendedStatusRequest()
{
    m_bytes.assign(code);
}

ExtendedStatusRequest::ExtendedStatusRequest(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string ExtendedStatusRequest::getName() const
{
    return "EXTENDED STATUS REQUEST";
}

bool ExtendedStatusRequest::describe()
{
    return m_bytes.size() == 1 && m_bytes[0] == code;
}
