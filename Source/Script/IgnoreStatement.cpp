/*
 * Builds and runs the IGNORE statement. Each factory fixes the type number and which operand slots
 * hold expressions, leaving unused slots null. execute evaluates the address first, then switches
 * on the type and hands the remaining operands to the matching processor setter. A slot that a
 * type needs but finds null throws before anything is set.
 */
#include "Script/IgnoreStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

IgnoreStatement::IgnoreStatement(std::int32_t type, ExpressionPtr address, ExpressionPtr second,
                                 ExpressionPtr third, std::uint8_t flag)
    : m_type(type),
      m_address(std::move(address)),
      m_second(std::move(second)),
      m_third(std::move(third)),
      m_flag(flag)
{
}

IgnoreStatement::~IgnoreStatement() = default;

std::unique_ptr<IgnoreStatement> IgnoreStatement::createSnrm(ExpressionPtr address,
                                                             ExpressionPtr count)
{
    // SNRM: the second slot is the count, possibly null; the third slot is unused.
    return std::unique_ptr<IgnoreStatement>(
        new IgnoreStatement(0, std::move(address), std::move(count), nullptr, 0));
}

std::unique_ptr<IgnoreStatement> IgnoreStatement::createRr(ExpressionPtr address, std::uint8_t flag)
{
    // RR carries no expression beyond the address; its flag is fixed when the statement is built.
    return std::unique_ptr<IgnoreStatement>(
        new IgnoreStatement(1, std::move(address), nullptr, nullptr, flag));
}

std::unique_ptr<IgnoreStatement> IgnoreStatement::createAcceptIgnore(ExpressionPtr address,
                                                                     ExpressionPtr accept,
                                                                     ExpressionPtr ignore)
{
    // The accept and ignore patterns fill the second and third slots.
    return std::unique_ptr<IgnoreStatement>(
        new IgnoreStatement(2, std::move(address), std::move(accept), std::move(ignore), 0));
}

std::unique_ptr<IgnoreStatement> IgnoreStatement::createRatio(ExpressionPtr address,
                                                              ExpressionPtr ratio)
{
    return std::unique_ptr<IgnoreStatement>(
        new IgnoreStatement(3, std::move(address), std::move(ratio), nullptr, 0));
}

std::int32_t IgnoreStatement::execute(ProcessorInterface& processor)
{
    if (!m_address)
        throw RuntimeException("Null Address Expression");
    const std::int32_t address = m_address->evaluate(processor);
    switch (m_type) {
    // Address 5 with count 3 gives setIgnore(5, 3, 0); without a count, setIgnore(5, 0, 1).
    case 0:
        // Flag 1: no count was given (ALL).
        if (m_second)
            processor.setIgnore(address, m_second->evaluate(processor), 0);
        else
            processor.setIgnore(address, 0, 1);
        return 0;
    case 1:
        processor.setIgnoreRr(address, m_flag);
        return 0;
    case 2: {
        if (!m_second)
            throw RuntimeException("Null Accept Expression");
        if (!m_third)
            throw RuntimeException("Null Ignore Expression");
        // Both slots are checked before either is evaluated, so a null ignore expression stops the
        // statement before the accept expression runs.
        const std::int32_t accept = m_second->evaluate(processor);
        const std::int32_t ignore = m_third->evaluate(processor);
        processor.setIgnorePattern(address, accept, ignore);
        return 0;
    }
    case 3:
        if (!m_second)
            throw RuntimeException("Null Ratio Expression");
        processor.setIgnoreRatio(address, m_second->evaluate(processor));
        return 0;
    default:
        // Reached only by a type the four factories never give, which the protected constructor
        // allows.
        throw RuntimeException("Unrecognized IGNORE Type");
    }
}
