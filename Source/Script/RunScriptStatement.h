#pragma once

#include <string>

#include "Script/MStatement.h"

// RUNSCRIPT "file": ends this run and starts the named script.
class RunScriptStatement : public MStatement {
public:
    explicit RunScriptStatement(std::string fileName) : m_fileName(std::move(fileName)) {}
    ~RunScriptStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const std::string& getFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};
