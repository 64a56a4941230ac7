/*
 * Holds one parsed input statement: the index of the variable that receives the number, the prompt
 * text and caption, and four expressions for the minimum, maximum, default and timeout. Each
 * expression is held through an ExpressionPtr and read through a getter that returns a raw
 * pointer.
 */
#pragma once

#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// @X := INPUT: asks the user for a number between minimum and maximum.
class InputStatement : public MStatement {
public:
    // Every expression is moved in as given and may arrive empty; its getter then returns nullptr,
    // so a reader checks before evaluating it.
    InputStatement(std::int32_t variableIndex, std::string text, std::string caption,
                   ExpressionPtr minimum, ExpressionPtr maximum, ExpressionPtr defaultValue,
                   ExpressionPtr timeout)
        : m_variableIndex(variableIndex),
          m_text(std::move(text)),
          m_caption(std::move(caption)),
          m_minimum(std::move(minimum)),
          m_maximum(std::move(maximum)),
          m_default(std::move(defaultValue)),
          m_timeout(std::move(timeout))
    {
    }
    ~InputStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getVariableIndex() const { return m_variableIndex; }
    const std::string& getText() const { return m_text; }
    const std::string& getCaption() const { return m_caption; }
    // These pointers borrow from the statement and are valid only while the statement lives.
    const Expression* getMinimum() const { return m_minimum.get(); }
    const Expression* getMaximum() const { return m_maximum.get(); }
    const Expression* getDefault() const { return m_default.get(); }
    const Expression* getTimeout() const { return m_timeout.get(); }

private:
    std::int32_t m_variableIndex;
    std::string m_text;
    std::string m_caption;
    ExpressionPtr m_minimum;
    ExpressionPtr m_maximum;
    ExpressionPtr m_default;
    ExpressionPtr m_timeout;
};
