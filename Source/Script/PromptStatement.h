#pragma once

#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// PROMPT and WAITUSER: a dialog that waits for the user, with an optional timeout in seconds.
class PromptStatement : public MStatement {
public:
    PromptStatement(std::string text, std::string caption, ExpressionPtr timeout)
        : m_text(std::move(text)),
          m_caption(std::move(caption)),
          m_timeout(std::move(timeout))
    {
    }
    ~PromptStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const std::string& getText() const { return m_text; }
    const std::string& getCaption() const { return m_caption; }
    const Expression* getTimeout() const { return m_timeout.get(); }

private:
    std::string m_text;
    std::string m_caption;
    ExpressionPtr m_timeout;
};
