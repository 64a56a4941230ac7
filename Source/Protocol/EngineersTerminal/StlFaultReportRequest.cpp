/*
 * Builds the one-byte fault report request, the code alone; describe has nothing to check.
 */
#include "Protocol/EngineersTerminal/StlFaultReportRequest.h"

StlFaultReportRequest::StlFaultReportRequest()
{
    m_bytes.assign(code);
}

std::string StlFaultReportRequest::getName() const
{
    return "STL FAULT REPORT REQUEST";
}

bool StlFaultReportRequest::describe()
{
    return true;
}
