/*
 * Builds the one-byte station status request to send; describe() has nothing to check.
 */
#include "Protocol/EngineersTerminal/StationStatusRequest.h"

StationStatusRequest::StationStatusRequest()
{
    m_bytes.assign(code);
}

std::string StationStatusRequest::getName() const
{
    return "STATION STATUS REQUEST";
}

bool StationStatusRequest::describe()
{
    return true;
}
