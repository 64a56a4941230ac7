#pragma once

#include "Script/Expression.h"

// A variable @A to @Z by its cell; any other cell raises "Bad Variable".
class VariableNode : public Expression {
public:
    explicit VariableNode(std::int32_t index) : m_index(index) {}
    ~VariableNode() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getIndex() const { return m_index; }

private:
    std::int32_t m_index;
};
