/*
 * Builds the one-byte loop status request, the code alone; describe has nothing to check.
 */
#include "Protocol/EngineersTerminal/StlLoopStatusRequest.h"

StlLoopStatusRequest::StlLoopStatusRequest()
{
    m_bytes.assign(code);
}

std::string StlLoopStatusRequest::getName() const
{
    return "STL LOOP STATUS REQUEST";
}

bool StlLoopStatusRequest::describe()
{
    return true;
}
