/*
 * Script statement that owns a variable index and the expression assigned to it. Execution stores
 * the value, and the getters give read-only access to both parsed parts.
 */
#pragma once

#include "Script/Expression.h"
#include "Script/MStatement.h"

// @X := expression.
class AssignmentStatement : public MStatement {
public:
    // The index is not checked here; execute rejects anything outside 0-25.
    AssignmentStatement(std::int32_t variableIndex, ExpressionPtr value)
        : m_variableIndex(variableIndex),
          m_value(std::move(value))
    {
    }
    ~AssignmentStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getVariableIndex() const { return m_variableIndex; }
    const Expression* getValue() const { return m_value.get(); }

private:
    std::int32_t m_variableIndex;
    ExpressionPtr m_value;
};
