#pragma once

#include <cstdint>
#include <vector>

#include "Script/Expression.h"
#include "Script/MStatement.h"
#include "Utility/ByteSequence.h"

// A statement with a list of byte expressions (an address first where the statement has one).
// Entries may be null; a null entry is reported when it is evaluated.
class ExpressionListStatement : public MStatement {
public:
    ExpressionListStatement();
    ~ExpressionListStatement() override;

    // The statement owns the expression from now on.
    void addExpression(ExpressionPtr expression);
    // 0 past the end of the list; "Null Expression at Position <n>" for a null entry.
    std::int32_t evaluateAt(ProcessorInterface& processor, std::uint32_t position) const;
    // The low 8 bits of every entry from start on; empty when start is at or past the end.
    void evaluateBytes(ProcessorInterface& processor, ByteSequence& bytes,
                       std::uint32_t start) const;
    std::size_t getExpressionCount() const { return m_expressions.size(); }
    const Expression* getExpression(std::size_t position) const;

private:
    std::vector<ExpressionPtr> m_expressions;
};
