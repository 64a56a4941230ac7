#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// LOGFILE: opens a dated copy of the event log under the name.
class LogFileStatement : public MStatement {
public:
    explicit LogFileStatement(std::string fileName) : m_fileName(std::move(fileName)) {}
    ~LogFileStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const std::string& getFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};
