#pragma once

#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// IF condition THEN label: jumps when the condition is not 0.
class IfStatement : public MStatement {
public:
    IfStatement(ExpressionPtr condition, std::string label)
        : m_condition(std::move(condition)),
          m_label(std::move(label))
    {
    }
    ~IfStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    // SyntaxException "Undefined label '<label>'" when no LABEL line defines it.
    void resolveLabels(ProcessorInterface& processor) override;
    const Expression* getCondition() const { return m_condition.get(); }
    const std::string& getLabel() const { return m_label; }

private:
    ExpressionPtr m_condition;
    std::string m_label;
};
