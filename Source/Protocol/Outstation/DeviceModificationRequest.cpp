/*
 * Builds or checks the one-byte DEVICE MODIFICATION REQUEST; describe() only validates, because
 * the message has no fields to describe.
 */
#include "Protocol/Outstation/DeviceModificationRequest.h"

DeviceModificationRequest::DeviceModificationRequest()
{
    m_bytes.assign(code);
}

DeviceModificationRequest::DeviceModificationRequest(const ByteSequence& bytes)
    : VeskToOutstation(bytes)
{
}

std::string DeviceModificationRequest::getName() const
{
    return "DEVICE MODIFICATION REQUEST";
}

bool DeviceModificationRequest::describe()
{
    return m_bytes.size() == 1 && m_bytes[0] == code;
}
