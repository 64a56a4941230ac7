#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Script/Expression.h"

// A field of the kind-th record list (0 vehicles, 1 alerts) at an index the script works out:
// what VEHICLE [ index ] ... and ALERT [ index ] ... have in common.
class RecordFieldExpression : public Expression {
public:
    ~RecordFieldExpression() override;
    std::int32_t getKind() const { return m_kind; }
    const Expression* getIndex() const { return m_index.get(); }
    const std::string& getFieldName() const { return m_fieldName; }

protected:
    RecordFieldExpression(std::int32_t kind, ExpressionPtr index, std::string fieldName)
        : m_kind(kind),
          m_index(std::move(index)),
          m_fieldName(std::move(fieldName))
    {
        countAbove(m_index.get());
    }

    // The index's value; a missing index expression is a runtime error.
    std::int32_t evaluateIndex(ProcessorInterface& processor) const;

    std::int32_t m_kind;
    ExpressionPtr m_index;
    std::string m_fieldName;
};
