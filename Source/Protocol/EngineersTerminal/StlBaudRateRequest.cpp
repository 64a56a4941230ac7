/*
 * Builds the one-byte STL baud rate request to send; describe() has nothing to check.
 */
#include "Protocol/EngineersTerminal/StlBaudRateRequest.h"

StlBaudRateRequest::StlBaudRateRequest()
{
    m_bytes.assign(code);
}

std::string StlBaudRateRequest::getName() const
{
    return "STL BAUD RATE REQUEST";
}

bool StlBaudRateRequest::describe()
{
    return true;
}
