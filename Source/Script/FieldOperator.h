#pragma once

#include <string>

#include "Script/Expression.h"

// VEHICLE [ index ] field (kind 0) and ALERT [ index ] field (kind 1): a field of a record the
// Engineer's Terminal script collected.
class FieldOperator : public Expression {
public:
    FieldOperator(std::int32_t kind, ExpressionPtr index, std::string fieldName)
        : m_kind(kind),
          m_index(std::move(index)),
          m_fieldName(std::move(fieldName))
    {
    }
    ~FieldOperator() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getKind() const { return m_kind; }
    const Expression* getIndex() const { return m_index.get(); }
    const std::string& getFieldName() const { return m_fieldName; }

private:
    std::int32_t m_kind;
    ExpressionPtr m_index;
    std::string m_fieldName;
};
