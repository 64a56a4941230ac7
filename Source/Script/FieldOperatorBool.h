#pragma once

#include <string>

#include "Script/Expression.h"

// VEHICLE [ index ].exists (kind 0) and ALERT [ index ].exists (kind 1). The field name is kept
// but not used.
class FieldOperatorBool : public Expression {
public:
    FieldOperatorBool(std::int32_t kind, ExpressionPtr index, std::string fieldName)
        : m_kind(kind),
          m_index(std::move(index)),
          m_fieldName(std::move(fieldName))
    {
    }
    ~FieldOperatorBool() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getKind() const { return m_kind; }
    const Expression* getIndex() const { return m_index.get(); }
    const std::string& getFieldName() const { return m_fieldName; }

private:
    std::int32_t m_kind;
    ExpressionPtr m_index;
    std::string m_fieldName;
};
