#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// LOG: the rest of the line, with the old escapes, into the event log.
class LogLegacyStringStatement : public MStatement {
public:
    explicit LogLegacyStringStatement(std::string text) : m_text(std::move(text)) {}
    ~LogLegacyStringStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};
