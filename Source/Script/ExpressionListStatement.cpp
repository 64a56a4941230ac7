/*
 * Implements the list-of-expressions statement: entries are appended in order and read one at a
 * time through evaluateAt. evaluateBytes calls evaluateAt for each position, so past-end and null
 * entries follow one rule.
 */
#include "Script/ExpressionListStatement.h"

#include "Script/ScriptException.h"

ExpressionListStatement::ExpressionListStatement() = default;

ExpressionListStatement::~ExpressionListStatement()
{
    // Last to first, as they were added.
    while (!m_expressions.empty())
        m_expressions.pop_back();
}

void ExpressionListStatement::addExpression(ExpressionPtr expression)
{
    m_expressions.push_back(std::move(expression));
}

std::int32_t ExpressionListStatement::evaluateAt(ProcessorInterface& processor,
                                                 std::uint32_t position) const
{
    // An index past the end reads as 0, not an error; position 3 of a two-entry list gives 0.
    if (position >= m_expressions.size())
        return 0;
    const ExpressionPtr& expression = m_expressions[position];
    if (!expression)
        throw RuntimeException("Null Expression at Position " + std::to_string(position));
    return expression->evaluate(processor);
}

void ExpressionListStatement::evaluateBytes(ProcessorInterface& processor, ByteSequence& bytes,
                                            std::uint32_t start) const
{
    // The output is cleared first, so the call replaces its contents rather than appending; with
    // start at or past the end it stays empty.
    bytes.clear();
    for (std::size_t position = start; position < m_expressions.size(); ++position) {
        const std::int32_t value = evaluateAt(processor, static_cast<std::uint32_t>(position));
        // Only the low byte is kept: 300 (0x12C) becomes 0x2C, and -1 becomes 0xFF.
        bytes.append(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu));
    }
}

const Expression* ExpressionListStatement::getExpression(std::size_t position) const
{
    return position < m_expressions.size() ? m_expressions[position].get() : nullptr;
}
