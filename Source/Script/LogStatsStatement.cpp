#include "Script/LogStatsStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

LogStatsStatement::~LogStatsStatement() = default;

std::int32_t LogStatsStatement::execute(ProcessorInterface& processor)
{
    if (m_statisticsKind == 0) {
        processor.logCheckStatistics();
        return 0;
    }
    if (m_statisticsKind != 1)
        throw RuntimeException("Unrecognized LOGSTATS Type");
    std::int32_t address = -1;
    if (m_address) {
        address = m_address->evaluate(processor);
        if (address < 0 || address > 255)
            throw RuntimeException("Address " + std::to_string(address) + " out-of-range");
    }
    processor.logCommsStatistics(address);
    return 0;
}
