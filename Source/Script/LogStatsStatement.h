#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// LOGSTATS: the check statistics (0) or the link statistics (1) of one device or, without an address, of every device.
class LogStatsStatement : public MStatement {
public:
    LogStatsStatement(std::int32_t statisticsKind, ExpressionPtr address)
        : m_statisticsKind(statisticsKind),
          m_address(std::move(address))
    {
    }
    ~LogStatsStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getStatisticsKind() const { return m_statisticsKind; }
    const Expression* getAddress() const { return m_address.get(); }

private:
    std::int32_t m_statisticsKind;
    ExpressionPtr m_address;
};
