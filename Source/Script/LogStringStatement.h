#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// LOGSTRING: a text with variable escapes into the event log.
class LogStringStatement : public MStatement {
public:
    explicit LogStringStatement(std::string text) : m_text(std::move(text)) {}
    ~LogStringStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};
